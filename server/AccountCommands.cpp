/*
 * Serves the account commands and an expression language over the books. `CreateAccount`,
 * `RenameAccount` and `DeleteAccount` each work inside `books.Write`: a request id that already
 * has a recorded answer gets that answer again, otherwise the input is checked, the change made,
 * and only a success recorded. `ExpressionAnswer` parses with `Evaluator` by recursive descent
 * (`Sum` → `Term` → `Call` → `Apply`). A `Refusal` exception carries the whole answer line out of
 * any depth, and `Format` renders a result. `RequestBudget` is charged per term, per scan of the
 * operations and per write.
 */
#include "server/AccountCommands.h"

#include "core/Win1251.h"
#include "server/RequestBudget.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>

namespace qdm::server {
namespace {

std::string Error(const char *code, const std::string &text)
{
    // Every error answer is one line: "code: text" followed by CR LF.
    return std::string(code) + ": " + text + "\r\n";
}

// The first word of a text, at most 12 characters (errors never echo more).
std::string Word(const std::string &text)
{
    const std::string t = Trim(text);
    // Without a blank, `find` gives npos and the cut is just 12; "  60.1 extra" gives "60.1".
    return t.substr(0, std::min<std::size_t>(t.find(' '), 12));
}

std::string Field(const std::vector<std::string> &parts, std::size_t i)
{
    // A missing field reads as empty, so the callers' checks see it as a blank value.
    return i < parts.size() ? Trim(parts[i]) : std::string();
}

bool SubAccountOf(const std::string &code, const std::string &parent)
{
    // Needs the parent, a dot and at least one more character: for parent "60", "60.1" passes
    // while "60." and "601" fail.
    return code.size() > parent.size() + 1 && code.compare(0, parent.size(), parent) == 0 &&
           code[parent.size()] == '.';
}

std::string LastSubAccount(const BookData &books, const std::string &parent)
{
    std::string last;
    // Only direct children count, and the last in the accounts' order wins; empty means none,
    // which `DeleteAccount` takes as "no sub-accounts".
    for (const auto &a : books.accounts)
        if (a.parent == parent)
            last = a.code;
    return last;
}

bool HasPostings(const BookData &books, const std::string &code)
{
    for (const auto &o : books.operations)
        if (o->debit == code || o->credit == code)
            return true;
    return false;
}

// ---- expressions ---------------------------------------------------------

struct Value {
    // A number comes from a numeric bare word or a function; a text keeps its source in `s`.
    bool number = false;
    bool flag = false;   // 0 or 1, written without decimals
    bool quoted = false; // a text written between apostrophes
    double n = 0;
    std::string s;
};

struct Refusal {
    // Thrown to stop evaluation anywhere; its text becomes the reply as is.
    std::string answer; // the whole answer line
};

class Evaluator {
public:
    // `m_t` is a reference, so the text must outlive the evaluator, as it does in
    // `ExpressionAnswer`.
    Evaluator(Books &books, const std::string &text) : m_books(books), m_t(text) {}

    const std::vector<std::string> &Reported() const { return m_reported; }

    Value Run()
    {
        Blanks();
        // The top level must start with a call or a quoted text; a bare number or word alone is
        // refused.
        if (m_at >= m_t.size() || (m_t[m_at] != '[' && m_t[m_at] != '\''))
            throw Refusal{Error("E-10", "Выражение не поддерживается"_w)};
        Value v = Sum();
        Blanks();
        // Anything left after the expression, such as a stray ']', refuses the whole expression.
        if (m_at != m_t.size())
            throw Refusal{Error("E-10", "Выражение не поддерживается"_w)};
        return v;
    }

private:
    void Blanks()
    {
        while (m_at < m_t.size() && m_t[m_at] == ' ')
            ++m_at;
    }
    bool Take(char c)
    {
        Blanks();
        if (m_at < m_t.size() && m_t[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    Value Sum()
    {
        Value v = Term();
        while (Take('+')) {
            const Value w = Term();
            // Only numbers add, and the sum loses its flag: [AS 60]+[AS 61] with both active
            // prints "2.00".
            if (!v.number || !w.number)
                throw Refusal{Error("E-10", "Сложение не чисел"_w)};
            v.n += w.n;
            v.flag = false;
        }
        return v;
    }

    Value Term()
    {
        // Every term, nested or not, costs one unit; depth counts terms open at once through
        // calls, so more than 16 nested levels are refused.
        RequestBudget::Charge(1);
        if (++m_depth > 16)
            throw Refusal{Error("E-10", "Выражение слишком глубокое"_w)};
        Value v;
        Blanks();
        if (Take('[')) {
            v = Call();
        } else if (Take('\'')) {
            v.s = QuotedText();
        } else {
            const std::size_t start = m_at;
            // A bare word ends at a blank, comma, plus, bracket or apostrophe.
            while (m_at < m_t.size() && std::string(" ,+[]'").find(m_t[m_at]) == std::string::npos)
                ++m_at;
            v.s = m_t.substr(start, m_at - start);
            char *end = nullptr;
            const double n = std::strtod(v.s.c_str(), &end);
            // It is a number only when `strtod` consumes all of it. The text stays in `s` either
            // way, so a code like "60.1" still names an account.
            v.number = !v.s.empty() && *end == '\0';
            v.n = n;
        }
        --m_depth;
        return v;
    }

    // The rest of a text begun with an apostrophe; two apostrophes in a row
    // stand for one inside it.
    std::string QuotedText()
    {
        std::string text;
        for (;;) {
            // 'it''s' yields it's; a text with no closing apostrophe is refused.
            const std::size_t end = m_t.find('\'', m_at);
            if (end == std::string::npos)
                throw Refusal{Error("E-10", "Нет закрывающего апострофа"_w)};
            text += m_t.substr(m_at, end - m_at);
            m_at = end + 1;
            if (m_at >= m_t.size() || m_t[m_at] != '\'')
                return text;
            text += '\'';
            ++m_at;
        }
    }

    Value Call()
    {
        Blanks();
        const std::size_t start = m_at;
        while (m_at < m_t.size() && m_t[m_at] != ' ' && m_t[m_at] != ']')
            ++m_at;
        // Names are upper-cased, so [pa 60] and [PA 60] are the same call.
        const std::string name = UpperWin(m_t.substr(start, m_at - start));
        std::vector<Value> args;
        Blanks();
        // "[NAME]" has no arguments; otherwise the arguments are comma-separated sums.
        if (!Take(']')) {
            do
                args.push_back(Sum());
            while (Take(','));
            if (!Take(']'))
                throw Refusal{Error("E-10", "Нет закрывающей скобки"_w)};
        }
        return Apply(name, args);
    }

    const Account *AccountArg(const std::vector<Value> &args)
    {
        // The account is the first argument's text. A number returned by a call has an empty text,
        // so [PA [AS 60]] gets E-12.
        if (args.empty() || Trim(args[0].s).empty())
            throw Refusal{Error("E-12", "Не указан счет"_w)};
        return m_books.Data()->FindAccount(Trim(args[0].s));
    }

    Value Apply(const std::string &name, const std::vector<Value> &args);

    Books &m_books;
    const std::string &m_t;
    std::size_t m_at = 0;
    int m_depth = 0;
    std::vector<std::string> m_reported; // the arguments of the last SED
};

Value Text(const std::string &s, bool quoted)
{
    Value v;
    v.s = s;
    v.quoted = quoted;
    return v;
}

Value Number(double n, bool flag = false)
{
    Value v;
    v.number = true;
    v.flag = flag;
    v.n = n;
    return v;
}

Value Evaluator::Apply(const std::string &name, const std::vector<Value> &args)
{
    if (name == "SED") {
        // Each call replaces the recorded arguments, so only the last SED evaluated is reported;
        // the result prints "1".
        m_reported.clear();
        for (const Value &a : args)
            m_reported.push_back(a.s);
        return Number(1, true);
    }
    if (name == "CP") {
        const std::string s = args.empty() ? std::string() : args[0].s;
        // Position is 1-based and the length defaults to 0, so without a length the result is an
        // empty text. [CP 'abcdef',2,3] gives 'bcd', and a length past the end stops at the end.
        const long from = args.size() > 1 ? std::lround(args[1].n) : 1;
        const long len = args.size() > 2 ? std::lround(args[2].n) : 0;
        if (from < 1 || len <= 0 || static_cast<std::size_t>(from) > s.size())
            return Text("", true);
        return Text(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(len)),
                    true);
    }
    static const std::string kAccountFunctions[] = {"PA", "N2", "NA", "BA", "OD", "OK", "AS", "SA"};
    // Unknown names are refused before any account lookup.
    if (std::find(std::begin(kAccountFunctions), std::end(kAccountFunctions), name) ==
        std::end(kAccountFunctions))
        throw Refusal{Error("E-10", "Выражение не поддерживается"_w)};
    const Account *a = AccountArg(args);
    const std::string code = Trim(args[0].s);
    const auto data = m_books.Data();
    if (name == "PA") {
        if (!a)
            throw Refusal{"счет "_w + Word(code) + " отсутствует\r\n"_w};
        // A top-level account answers its own code between blanks, any other its parent; a missing
        // account's answer carries no error code.
        return a->parent.empty() ? Text(" " + a->code + " ", true) : Text(a->parent, true);
    }
    if (name == "N2") {
        if (!a)
            throw Refusal{Error("E-12", "Счет не найден: "_w + Word(code))};
        return Text(a->title, false);
    }
    // NA never refuses: a missing account answers its code's first word.
    if (name == "NA")
        return Text(a ? a->title : Word(code), true);
    if (!a)
        throw Refusal{Error("E-12", "счет "_w + Word(code) + " отсутствует"_w)};
    if (name == "BA")
        return Number(0);
    if (name == "OD" || name == "OK") {
        // Charged by the number of operations, since the sum scans them all; only exact code
        // matches count, not those of sub-accounts.
        RequestBudget::Charge(data->operations.size());
        double sum = 0;
        for (const auto &o : data->operations)
            if ((name == "OD" ? o->debit : o->credit) == code)
                sum += o->amount;
        return Number(sum);
    }
    if (name == "AS")
        return Number(a->active ? 1 : 0, true);
    if (name == "SA") {
        // A missing second argument means inactive; the books are written only when the state
        // changes.
        const bool active = args.size() > 1 && std::lround(args[1].n) != 0;
        if (active != a->active) {
            RequestBudget::Charge(kWriteUnits);
            const std::string answer = m_books.Write([&](BooksWriter &w) {
                Account changed = *a;
                changed.active = active;
                w.PutAccount(changed);
                return std::string("1");
            });
            // An answer from the write that starts with "E-" becomes the reply.
            if (answer.rfind("E-", 0) == 0)
                throw Refusal{answer};
        }
        return Number(active ? 1 : 0, true);
    }
    throw Refusal{Error("E-10", "Выражение не поддерживается"_w)};
}

std::string Format(const Value &v)
{
    if (v.number) {
        char buf[48];
        // Flags print without decimals and other numbers with two: 1 gives "1", while 2.5 gives
        // "2.50".
        std::snprintf(buf, sizeof buf, v.flag ? "%.0f" : "%.2f", v.n);
        return buf;
    }
    return v.quoted ? "'" + v.s + "'" : v.s;
}

} // namespace

std::string CreateAccount(Books &books, const std::vector<std::string> &parts,
                          const std::string &requestId)
{
    const std::string parent = Field(parts, 0), code = Field(parts, 1), title = Field(parts, 2);
    return books.Write([&](BooksWriter &w) {
        // A repeated request id gets its recorded answer with no checks and no change.
        if (!requestId.empty())
            if (std::string done = w.RecordedAnswer(requestId); !done.empty())
                return done;
        const BookData &d = w.data();
        const Account *p = d.FindAccount(parent);
        // Checks run in order: open parent, new code, code shape, title. A failing request records
        // no answer, so its retry is checked again.
        if (!p || !p->active)
            return Error("E-32", "нет открытого счета "_w + Word(parent));
        if (d.FindAccount(code))
            return Error("E-31", "субсчет "_w + Word(code) +
                                     " уже есть, последний субсчет счета "_w + Word(parent) +
                                     ": "_w + LastSubAccount(d, parent));
        // The code must be the parent, a dot and more, at most 9 characters in all and without
        // blanks; 9 and 90 count bytes.
        if (!SubAccountOf(code, parent) || code.size() > 9 || code.find(' ') != std::string::npos)
            return Error("E-33", "код субсчета: счет "_w + Word(parent) +
                                     ", точка и номер, не длиннее 9 знаков"_w);
        if (title.empty() || title.size() > 90)
            return Error("E-33", "наименование субсчета: от 1 до 90 знаков"_w);
        w.PutAccount({code, title, true, parent});
        const std::string answer = "субсчет "_w + code + " создан\r\n"_w;
        if (!requestId.empty())
            w.RecordAnswer(requestId, answer);
        return answer;
    });
}

std::string RenameAccount(Books &books, const std::string &code,
                          const std::vector<std::string> &parts, const std::string &requestId)
{
    const std::string title = Field(parts, 2);
    return books.Write([&](BooksWriter &w) {
        if (!requestId.empty())
            if (std::string done = w.RecordedAnswer(requestId); !done.empty())
                return done;
        const Account *a = w.data().FindAccount(code);
        if (!a)
            return Error("E-12", "Счет не найден: "_w + Word(code));
        // The parts must repeat the account's current code and parent; only the title may change.
        if (Field(parts, 1) != code || Field(parts, 0) != a->parent)
            return Error("E-33", "при переименовании код и счет субсчета не меняются"_w);
        if (title.empty() || title.size() > 90)
            return Error("E-33", "наименование субсчета: от 1 до 90 знаков"_w);
        Account renamed = *a;
        renamed.title = title;
        w.PutAccount(renamed);
        const std::string answer = "счет "_w + code + " переименован: "_w + title + "\r\n";
        if (!requestId.empty())
            w.RecordAnswer(requestId, answer);
        return answer;
    });
}

std::string DeleteAccount(Books &books, const std::string &argument, const std::string &requestId)
{
    const std::string t = Trim(argument);
    // The code is the argument's last blank-separated word: "x 60.1" gives "60.1".
    const std::string code = t.substr(t.rfind(' ') == std::string::npos ? 0 : t.rfind(' ') + 1);
    return books.Write([&](BooksWriter &w) {
        if (!requestId.empty())
            if (std::string done = w.RecordedAnswer(requestId); !done.empty())
                return done;
        const BookData &d = w.data();
        if (!d.FindAccount(code))
            return Error("E-12", "Счет не найден: "_w + Word(code));
        if (!LastSubAccount(d, code).empty())
            return Error("E-33", "у счета "_w + Word(code) + " есть субсчета"_w);
        // A balance below half a cent either way counts as zero.
        if (HasPostings(d, code) || std::fabs(d.Balance(code)) >= 0.005)
            return Error("E-33", "счет "_w + Word(code) +
                                     " нельзя удалить: по нему есть проводки или остатки"_w);
        w.DeleteAccount(code);
        const std::string answer = "счет "_w + code + " удален\r\n"_w;
        if (!requestId.empty())
            w.RecordAnswer(requestId, answer);
        return answer;
    });
}

std::string ExpressionAnswer(Books &books, const std::string &expression,
                             std::vector<std::string> *reported)
{
    Evaluator evaluator(books, expression);
    std::string answer;
    try {
        answer = Format(evaluator.Run()) + "\r\n";
    } catch (const Refusal &r) {
        answer = r.answer;
    }
    // The reported arguments are filled even on a refusal, from a SED evaluated before it.
    if (reported)
        *reported = evaluator.Reported();
    return answer;
}

} // namespace qdm::server
