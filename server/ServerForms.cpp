/*
 * Builds the server forms answered to "R <name>". A dispatch on the form's kind picks a builder.
 * The builder answers its question line when the answers in the context are missing or unusable,
 * and otherwise reads the books into text or a box table. Text is composed in Windows-1251 and
 * turned into code page 866 line by line through FormLine, or all at once for the plan. A kind
 * without a builder answers the form's stored body.
 */
#include "server/ServerForms.h"

#include "core/Win1251.h"
#include "server/BoxTable.h"
#include "server/WireText.h"

#include <cstdio>
#include <map>

namespace qdm::server {
namespace {

std::string Line(std::string_view win)
{
    return FormLine(win);
}

std::string FirstArg(const std::vector<std::string> &args)
{
    return args.empty() ? std::string() : Trim(args[0]);
}

std::string PeriodText(const FormContext &c)
{
    char buf[48];
    // Each part is taken modulo 100 so it always fits two digits; the whole year prints "01.01 -
    // 31.12".
    std::snprintf(buf, sizeof buf, "%02d.%02d - %02d.%02d", c.fromDay % 100, c.fromMonth % 100,
                  c.toDay % 100, c.toMonth % 100);
    return buf;
}

bool WholeYear(const FormContext &c)
{
    // Any end day of 31 or more counts, and 31 is the header's default end day.
    return c.fromMonth == 1 && c.fromDay == 1 && c.toMonth == 12 && c.toDay >= 31;
}

// A month number of the mode key's field, 0 when it is none.
int ModeMonth(const std::string &field)
{
    // atoi gives 0 for an empty or non-numeric field, and 0 falls outside 1..12, so it means no
    // month.
    const int m = std::atoi(field.c_str());
    return m >= 1 && m <= 12 ? m : 0;
}

// Written in Windows-1251 and turned into code page 866 at once: the code
// page maps byte by byte, and the plan is asked for often.
std::string PlanForm(const BookData &books)
{
    std::string win = "План счетов\r\n"_w;
    // Reserves about 96 bytes per account so a long plan is not regrown line by line.
    win.reserve(64 + books.accounts.size() * 96);
    for (const auto &a : books.accounts) {
        // Each account takes three lines: two command lines naming its code, then the code padded
        // to 9 columns followed by the title.
        win += "N:ENTER:E [n2 ";
        win += a.code;
        win += "]\r\nN:F2:R KARTA" + kDot;
        win += a.code;
        win += kDot + "\r\n";
        win += Pad(a.code, 9);
        win += a.title;
        // An inactive account's title is marked with a trailing " *".
        win += a.active ? "\r\n" : " *\r\n";
    }
    return Dos(win);
}

// The turnover sheet of the reporting period of the request's header.
std::string BalanceForm(const BookData &books, const FormContext &c)
{
    // The title names the year when the period is the whole year, and the period's dates
    // otherwise.
    std::string out =
        Line("Оборотно-сальдовая ведомость за "_w +
             (WholeYear(c) ? std::to_string(books.year) + " год"_w : "период "_w + PeriodText(c)));
    out += TurnoverTable(books, Turnovers(books, [&](const Operation &o) { return c.InPeriod(o); }),
                         false);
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
    // For example, choice 3 gives month 10, the tenth name in kMonths.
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
    // Any other answer, or none, returns the Q-Y question line; "1" includes the accounts without
    // turnover.
    if (arg != "0" && arg != "1")
        return Line("Q-Y: Показывать счета без движения?"_w);
    std::string out = Line("Остатки по счетам"_w);
    out +=
        TurnoverTable(books, Turnovers(books, [](const Operation &) { return true; }), arg == "1");
    return out;
}

// The card of the account asked for: its postings over the months of the
// mode key (first field from, second to) or else the header's period.
std::string CardForm(const BookData &books, const FormContext &c)
{
    const std::string code = FirstArg(c.args);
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
    // A mode month overrides the header period: a first field of 3 with no second field selects
    // months 3 to 12.
    const int from = ModeMonth(c.mode1), to = ModeMonth(c.mode2);
    for (const auto &op : books.operations) {
        if (op->debit != code && op->credit != code)
            continue;
        if (from ? op->month < from || op->month > (to ? to : 12) : !c.InPeriod(*op))
            continue;
        char date[8];
        std::snprintf(date, sizeof date, "%02d.%02d", op->day % 100, op->month % 100);
        const bool debit = op->debit == code;
        // The balance runs as debit minus credit over the shown postings only, starting from zero.
        saldo += debit ? op->amount : -op->amount;
        table.Row({date, op->key, debit ? FormatAmount(op->amount) : "",
                   debit ? "" : FormatAmount(op->amount), op->comment});
    }
    table.Middle();
    table.Row({"", "Сальдо"_w, "", "", FormatAmount(saldo)});
    table.Bottom();
    return out + table.Text();
}

} // namespace

std::string FormLine(std::string_view win)
{
    return Dos(win) + "\r\n";
}

std::string TurnoverTable(const BookData &books, const std::map<std::string, Turnover> &t,
                          bool withIdle, const std::string &prefix)
{
    BoxTable table({5, 28, 12, 12, 12}, {false, false, true, true, true});
    table.Top();
    table.Row({"Счет"_w, "Наименование"_w, "Оборот Дт"_w, "Оборот Кт"_w, "Сальдо"_w}, true);
    table.Middle();
    Turnover total;
    for (const auto &a : books.accounts) {
        // An empty prefix compares zero characters and so matches every account.
        if (a.code.compare(0, prefix.size(), prefix) != 0)
            continue;
        const auto it = t.find(a.code);
        if (it == t.end() && !withIdle)
            continue;
        // An idle account shown because of withIdle gets zero turnovers.
        const Turnover v = it == t.end() ? Turnover{} : it->second;
        total.debit += v.debit;
        total.credit += v.credit;
        // The balance column is debit minus credit, so a negative value is a credit balance.
        table.Row({a.code, a.title, FormatAmount(v.debit), FormatAmount(v.credit),
                   FormatAmount(v.debit - v.credit)});
    }
    // The totals sum only the rows shown, after the prefix and idle filters.
    table.Middle();
    table.Row({"", "Итого"_w, FormatAmount(total.debit), FormatAmount(total.credit),
               FormatAmount(total.debit - total.credit)});
    table.Bottom();
    return table.Text();
}

std::string FormatAmount(double amount)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    return buf;
}

std::string BuildForm(const BookData &books, const Form &form, const std::vector<std::string> &args)
{
    FormContext c;
    c.args = args;
    // The default FormContext covers the whole year and has no mode key or grid record.
    return BuildForm(books, form, c);
}

std::string BuildForm(const BookData &books, const Form &form, const FormContext &c)
{
    const std::string &k = form.kind;
    if (k == "plan")
        return PlanForm(books);
    if (k == "balance")
        return BalanceForm(books, c);
    if (k == "turnover")
        return TurnoverForm(books, c.args);
    if (k == "rests")
        return RestsForm(books, c.args);
    if (k == "card")
        return CardForm(books, c);
    if (k == "period")
        return PeriodForm(books, c);
    if (k == "analysis")
        return AnalysisForm(books, c);
    if (k == "search")
        return SearchForm(books, c);
    if (k == "check")
        return CheckForm(books);
    if (k == "commands")
        return CommandsForm(books);
    if (k == "accounts")
        return AccountsLookup(books, form, c);
    if (k == "catalog")
        return CatalogLookup(books, form, c);
    std::string out = Utf8ToDos(form.bodyUtf8);
    // A body without a final CR LF gets one, so this answer also ends with CR LF.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

} // namespace qdm::server
