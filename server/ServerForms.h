// The server forms: the text of "R <name>" for every form of the books.
// Answers are code page 866 text lines joined by CR LF, ending with CR LF.
//
// What a form may depend on besides the books, all carried by the page's
// request: the answers to its questions (the "·"-separated parts after the
// name), the reporting period of the options header, the mode key of the
// pressed argument button and the entry grid's record (FormArgs).
#pragma once

#include "server/Books.h"

#include <map>
#include <string>
#include <vector>

namespace qdm::server {

struct FormContext {
    std::vector<std::string> args; // the question answers, in the order asked
    int fromMonth = 1, toMonth = 12, fromDay = 1, toDay = 31; // the reporting period
    std::string mode1, mode2;                                 // the mode key's two fields, trimmed
    // The entry grid's record: its date (0 when none) and its key/value pairs.
    int argsMonth = 0, argsDay = 0;
    std::map<std::string, std::string> values;

    // Reads the options header field of a request line: the 8-character
    // header (or the 32-character start header), the mode key and FormArgs.
    void ReadHeader(const std::string &headerField);
    bool InPeriod(const Operation &o) const;
};

// The answer to "R <name>". Null form: the caller answers the error.
std::string BuildForm(const BookData &books, const Form &form, const FormContext &context);
// The same with question answers only (the whole year, no mode key).
std::string BuildForm(const BookData &books, const Form &form,
                      const std::vector<std::string> &args);

// Amount as the forms and the journal write it: "1250.50".
std::string FormatAmount(double amount);

// ---- pieces the forms share -------------------------------------------------

// A Windows-1251 line in code page 866 with its CR LF.
std::string FormLine(std::string_view win);

struct Turnover {
    double debit = 0;
    double credit = 0;
};
// Debit and credit turnover per account over the operations `keep` accepts.
template <typename Keep> std::map<std::string, Turnover> Turnovers(const BookData &books, Keep keep)
{
    std::map<std::string, Turnover> t;
    for (const auto &op : books.operations) {
        if (!keep(*op) || op->debit.empty())
            continue;
        t[op->debit].debit += op->amount;
        t[op->credit].credit += op->amount;
    }
    return t;
}
// The box-drawn turnover table of the accounts (those without turnover
// too when `withIdle`; only those whose code begins with `prefix`).
std::string TurnoverTable(const BookData &books, const std::map<std::string, Turnover> &t,
                          bool withIdle, const std::string &prefix = {});

// The forms of QuestionForms.cpp and LookupForms.cpp.
std::string PeriodForm(const BookData &books, const FormContext &c);
std::string AnalysisForm(const BookData &books, const FormContext &c);
std::string SearchForm(const BookData &books, const FormContext &c);
std::string CheckForm(const BookData &books);
std::string CommandsForm(const BookData &books);
std::string AccountsLookup(const BookData &books, const Form &form, const FormContext &c);
std::string CatalogLookup(const BookData &books, const Form &form, const FormContext &c);

} // namespace qdm::server
