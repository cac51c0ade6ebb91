#include "server/ServerForms.h"

#include "core/Win1251.h"
#include "server/WireText.h"

#include <cstdio>
#include <map>

namespace qdm::server {
namespace {

const std::string kDot = "\xB7";

std::string Line(std::string_view win)
{
    return Dos(win) + "\r\n";
}

std::string FirstArg(const std::vector<std::string> &args)
{
    return args.empty() ? std::string() : Trim(args[0]);
}

// Box-drawn table in code page 866: every row holds one cell per width;
// cells are Windows-1251, numbers right-aligned when `right` says so.
class BoxTable {
public:
    BoxTable(std::vector<std::size_t> widths, std::vector<bool> right)
        : m_widths(std::move(widths)), m_right(std::move(right))
    {
    }

    void Rule(char left, char mid, char rightEnd)
    {
        std::string s(1, left);
        for (std::size_t i = 0; i < m_widths.size(); ++i) {
            s += std::string(m_widths[i] + 2, box::kH);
            s += i + 1 < m_widths.size() ? mid : rightEnd;
        }
        m_text += s + "\r\n";
    }
    void Top() { Rule(box::kTopLeft, box::kTopMid, box::kTopRight); }
    void Middle() { Rule(box::kMidLeft, box::kCross, box::kMidRight); }
    void Bottom() { Rule(box::kBottomLeft, box::kBottomMid, box::kBottomRight); }

    void Row(const std::vector<std::string> &cells, bool heading = false)
    {
        std::string s(1, box::kV);
        for (std::size_t i = 0; i < m_widths.size(); ++i) {
            const std::string cell = i < cells.size() ? cells[i] : std::string();
            const bool right = !heading && m_right[i];
            s += " " + Dos(Pad(cell, m_widths[i], !right)) + " " + box::kV;
        }
        m_text += s + "\r\n";
    }

    const std::string &Text() const { return m_text; }

private:
    std::vector<std::size_t> m_widths;
    std::vector<bool> m_right;
    std::string m_text;
};

struct Turnover {
    double debit = 0;
    double credit = 0;
};

// Debit and credit turnover per account over the operations that `keep`
// accepts; the first field of an operation is its debit account, the
// second its credit account.
template <typename Keep> std::map<std::string, Turnover> Turnovers(const BookData &books, Keep keep)
{
    std::map<std::string, Turnover> t;
    for (const auto &op : books.operations) {
        if (!keep(op) || op.fields.size() < 2)
            continue;
        t[op.fields[0]].debit += op.amount;
        t[op.fields[1]].credit += op.amount;
    }
    return t;
}

std::string TurnoverTable(const BookData &books, const std::map<std::string, Turnover> &t,
                          bool withIdle)
{
    BoxTable table({5, 28, 12, 12, 12}, {false, false, true, true, true});
    table.Top();
    table.Row({"Счет"_w, "Наименование"_w, "Оборот Дт"_w, "Оборот Кт"_w, "Сальдо"_w}, true);
    table.Middle();
    Turnover total;
    for (const auto &a : books.accounts) {
        const auto it = t.find(a.code);
        if (it == t.end() && !withIdle)
            continue;
        const Turnover v = it == t.end() ? Turnover{} : it->second;
        total.debit += v.debit;
        total.credit += v.credit;
        table.Row({a.code, a.title, FormatAmount(v.debit), FormatAmount(v.credit),
                   FormatAmount(v.debit - v.credit)});
    }
    table.Middle();
    table.Row({"", "Итого"_w, FormatAmount(total.debit), FormatAmount(total.credit),
               FormatAmount(total.debit - total.credit)});
    table.Bottom();
    return table.Text();
}

std::string PlanForm(const BookData &books)
{
    std::string out = Line("План счетов"_w);
    for (const auto &a : books.accounts) {
        out += Line("N:ENTER:E [n2 "_w + a.code + "]");
        out += Line("N:F2:R KARTA"_w + kDot + a.code + kDot);
        out += Line(Pad(a.code, 9) + a.title + (a.active ? "" : " *"));
    }
    return out;
}

std::string BalanceForm(const BookData &books)
{
    std::string out =
        Line("Оборотно-сальдовая ведомость за "_w + std::to_string(books.year) + " год"_w);
    out += TurnoverTable(books, Turnovers(books, [](const Operation &) { return true; }), false);
    return out;
}

const char *const kMonths[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                 "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

std::string TurnoverForm(const BookData &books, const std::vector<std::string> &args)
{
    const std::string arg = FirstArg(args);
    const int choice = std::atoi(arg.c_str());
    if (choice < 1 || choice > 12) {
        // The client offers the items from the last field before the two
        // closing ones down to the second, and answers the chosen item's
        // position: 1 is December, 12 is January.
        std::string q = "Q-M:"_w + "Месяц"_w;
        for (const char *m : kMonths)
            q += kDot + Utf8ToWin(m);
        q += kDot + kDot;
        return Line(q);
    }
    const int month = 13 - choice;
    std::string out = Line("Обороты за "_w + Utf8ToWin(kMonths[month - 1]) + " " +
                           std::to_string(books.year) + " года"_w);
    out += TurnoverTable(
        books, Turnovers(books, [month](const Operation &o) { return o.month == month; }), false);
    return out;
}

std::string RestsForm(const BookData &books, const std::vector<std::string> &args)
{
    const std::string arg = FirstArg(args);
    if (arg != "0" && arg != "1")
        return Line("Q-Y: Показывать счета без движения?"_w);
    std::string out = Line("Остатки по счетам"_w);
    out +=
        TurnoverTable(books, Turnovers(books, [](const Operation &) { return true; }), arg == "1");
    return out;
}

std::string CardForm(const BookData &books, const std::vector<std::string> &args)
{
    const std::string code = FirstArg(args);
    if (code.empty())
        return Line("Q-R: "_w + kDot + "Счет"_w + kDot + "50" + kDot);
    const Account *account = books.FindAccount(code);
    if (!account)
        return Line("E-12: Счет не найден: "_w + code.substr(0, 12));
    std::string out = Line("Карточка счета "_w + account->code + " " + account->title);
    BoxTable table({5, 8, 12, 12, 30}, {false, false, true, true, false});
    table.Top();
    table.Row({"Дата"_w, "Штамп"_w, "Дебет"_w, "Кредит"_w, "Комментарий"_w}, true);
    table.Middle();
    double saldo = 0;
    for (const auto &op : books.operations) {
        if (op.fields.size() < 2 || (op.fields[0] != code && op.fields[1] != code))
            continue;
        char date[8];
        std::snprintf(date, sizeof date, "%02d.%02d", op.day % 100, op.month % 100);
        const bool debit = op.fields[0] == code;
        saldo += debit ? op.amount : -op.amount;
        table.Row({date, op.key, debit ? FormatAmount(op.amount) : "",
                   debit ? "" : FormatAmount(op.amount), op.comment});
    }
    table.Middle();
    table.Row({"", "Сальдо"_w, "", "", FormatAmount(saldo)});
    table.Bottom();
    return out + table.Text();
}

} // namespace

std::string FormatAmount(double amount)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    return buf;
}

std::string BuildForm(const BookData &books, const Form &form, const std::vector<std::string> &args)
{
    if (form.kind == "plan")
        return PlanForm(books);
    if (form.kind == "balance")
        return BalanceForm(books);
    if (form.kind == "turnover")
        return TurnoverForm(books, args);
    if (form.kind == "rests")
        return RestsForm(books, args);
    if (form.kind == "card")
        return CardForm(books, args);
    std::string out = Utf8ToDos(form.bodyUtf8);
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

} // namespace qdm::server
