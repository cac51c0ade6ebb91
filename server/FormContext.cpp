#include "server/ServerForms.h"
#include "server/WireText.h"

#include <cstdlib>

namespace qdm::server {
namespace {

// A month or day coded as the character 64 + n; `none` for "@" and for
// anything out of range.
int Coded(char c, int none, int max)
{
    const int n = static_cast<unsigned char>(c) - 64;
    return n >= 1 && n <= max ? n : none;
}

} // namespace

void FormContext::ReadHeader(const std::string &field)
{
    const std::size_t record = field.find("MODOKEY");
    const std::string head = field.substr(0, record);
    if (head.size() >= 8) {
        fromMonth = Coded(head[3], 1, 12);
        toMonth = Coded(head[5], 12, 12);
        fromDay = Coded(head[6], 1, 31);
        toDay = Coded(head[7], 31, 31);
    }
    // The start header is 32 characters; after the login it is 8. The mode
    // key follows it, the two together cut to 56 characters.
    const std::size_t modeAt = head.size() >= 56 ? 32 : 8;
    if (head.size() >= modeAt + 24) {
        mode1 = Trim(head.substr(modeAt, 12));
        mode2 = Trim(head.substr(modeAt + 12, 12));
    }
    if (record == std::string::npos)
        return;
    const std::string r = field.substr(record);
    if (r.size() >= 20) {
        argsMonth = std::atoi(r.substr(10, 2).c_str());
        argsDay = std::atoi(r.substr(12, 2).c_str());
    }
    for (std::size_t at = 20; at + 10 <= r.size(); at += 20) {
        const std::string key = Trim(r.substr(at, 10));
        const std::string value = at + 10 < r.size() ? Trim(r.substr(at + 10, 10)) : std::string();
        if (!key.empty())
            values[key] = value.substr(0, value.find(' '));
    }
}

bool FormContext::InPeriod(const Operation &o) const
{
    const int at = o.month * 100 + o.day;
    return at >= fromMonth * 100 + fromDay && at <= toMonth * 100 + toDay;
}

} // namespace qdm::server
