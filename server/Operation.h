// One operation of the books, as the server keeps it in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qdm::server {

// The members of a group share the group's key and stand in the order of
// `seq`.
struct Operation {
    std::string key; // four letters, "-", three digits
    int seq = 0;
    int groupSize = 1;
    int month = 1;
    int day = 1;
    int position = 0; // -1, 0 or 1
    double amount = 0;
    bool hasAmount = true;
    std::string path;                // levels joined by "·", question pairs as "·Q·A"
    std::vector<std::string> fields; // field values in the kind's order
    std::string comment;             // line breaks written "&D&A"
    std::string op;                  // the operator
    std::string stamp;               // ddmmhhmmss
    std::string debit, credit; // the values of the fields ДЕБЕТ and КРЕДИТ, '' when none
};
using OperationPtr = std::shared_ptr<const Operation>;

// The journal order: date, position in the day, key, member.
bool OperationBefore(const Operation &a, const Operation &b);
inline bool OperationBefore(const OperationPtr &a, const OperationPtr &b)
{
    return OperationBefore(*a, *b);
}

} // namespace qdm::server
