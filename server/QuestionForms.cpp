// Forms that ask before they answer, and the forms of soft commands.
//
// OBPER asks the first month ("Q-S:", defaulting to the header's period),
// then the last month, and answers the turnover sheet of those months; the
// mode key's first field, when set, keeps only the accounts whose code begins
// with it. ANALIZ asks an account through a lookup ("Q-A:" on the list
// ДЕБЕТ) and answers its turnover by correspondent account over the header's
// period. POISK asks a text ("Q-?:") and lists the operations whose key,
// comment or kind holds it, each with Enter for a journal jump, F2 for its
// postings and F3 for its document. PROVERKA follows the cash account day by
// day and, when it ever goes below zero, ends with the error phrase and the
// key of the operation (the F20 search of the client). KOMANDY carries one
// soft command of every shape the client handles: journal jumps with and
// without " O ", an operation opened in the editor, a directory, a mail
// target, a harmless program, a form request, an expression and #CLOSE.
#include "core/Win1251.h"
#include "server/BoxTable.h"
#include "server/Journal.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <cstdio>
#include <cstdlib>

namespace qdm::server {
namespace {

constexpr std::size_t kMaxFound = 200;

std::string Line(std::string_view win)
{
    return FormLine(win);
}

int MonthArg(const FormContext &c, std::size_t i)
{
    if (i >= c.args.size())
        return 0;
    const int m = std::atoi(Trim(c.args[i]).c_str());
    return m >= 1 && m <= 12 ? m : 0;
}

std::string Date(const Operation &o)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d.%02d", o.day % 100, o.month % 100);
    return buf;
}

} // namespace

std::string PeriodForm(const BookData &books, const FormContext &c)
{
    int from = MonthArg(c, 0), to = MonthArg(c, 1);
    if (!from)
        return Line("Q-S: "_w + kDot + "С месяца"_w + kDot + std::to_string(c.fromMonth) + kDot +
                    "2" + kDot);
    if (!to)
        return Line("Q-S: "_w + kDot + "По месяц"_w + kDot + std::to_string(c.toMonth) + kDot +
                    "2" + kDot);
    if (from > to)
        std::swap(from, to);
    std::string out = Line("Обороты за месяцы с "_w + std::to_string(from) + " по "_w +
                           std::to_string(to) + " " + std::to_string(books.year) + " года"_w +
                           (c.mode1.empty() ? "" : ", счета "_w + c.mode1 + "*"));
    out += TurnoverTable(
        books,
        Turnovers(books, [&](const Operation &o) { return o.month >= from && o.month <= to; }),
        false, c.mode1);
    return out;
}

std::string AnalysisForm(const BookData &books, const FormContext &c)
{
    const std::string code = c.args.empty() ? std::string() : Trim(c.args[0]);
    if (code.empty())
        return Line("Q-A:"_w + kDot + "Счет"_w + kDot + "ДЕБЕТ"_w);
    const Account *a = books.FindAccount(code);
    if (!a)
        return Line("E-12: Счет не найден: "_w + code.substr(0, 12));
    std::map<std::string, Turnover> corr;
    for (const auto &o : books.operations) {
        if (!c.InPeriod(*o))
            continue;
        if (o->debit == code)
            corr[o->credit].debit += o->amount;
        else if (o->credit == code)
            corr[o->debit].credit += o->amount;
    }
    std::string out = Line("Анализ счета "_w + code + " " + a->title);
    BoxTable table({9, 14, 14}, {false, true, true});
    table.Top();
    table.Row({"Корр.счет"_w, "Дебет"_w, "Кредит"_w}, true);
    table.Middle();
    Turnover total;
    for (const auto &[other, t] : corr) {
        table.Row({other, FormatAmount(t.debit), FormatAmount(t.credit)});
        total.debit += t.debit;
        total.credit += t.credit;
    }
    table.Middle();
    table.Row({"Итого"_w, FormatAmount(total.debit), FormatAmount(total.credit)});
    table.Bottom();
    return out + table.Text();
}

std::string SearchForm(const BookData &books, const FormContext &c)
{
    const std::string text = c.args.empty() ? std::string() : UpperWin(Trim(c.args[0]));
    if (text.empty())
        return Line("Q-?:Текст для поиска: ключ, комментарий или вид операции"_w);
    std::string body;
    std::size_t found = 0;
    std::string lastKey;
    for (const auto &o : books.operations) {
        if (o->key == lastKey)
            continue;
        if (o->key != text && UpperWin(o->comment).find(text) == std::string::npos &&
            UpperWin(o->path).find(text) == std::string::npos)
            continue;
        lastKey = o->key;
        if (++found > kMaxFound)
            break;
        body += Line("N:ENTER:J O KEY="_w + o->key);
        body += Line("N:F2:R __SYS000 "_w + kDot + o->key + kDot);
        body += Line("N:F3:L "_w + o->key);
        body += Line(Date(*o) + " " + o->key + " " + Pad(FormatAmount(o->amount), 12, false) +
                     "  " + o->path.substr(0, 60) + "  " + o->comment);
    }
    std::string head = Line("Найдено операций: "_w + std::to_string(std::min(found, kMaxFound)) +
                            (found > kMaxFound ? " (показаны первые)"_w : ""));
    head += Line("Enter - операция в журнале, F2 - проводки, F3 - документ"_w);
    return head + body;
}

std::string CheckForm(const BookData &books)
{
    std::string out = Line("Проверка базы: остаток кассы (счет 50) по дням"_w);
    double cash = 0;
    for (const auto &o : books.operations) {
        if (o->debit == "50")
            cash += o->amount;
        if (o->credit == "50")
            cash -= o->amount;
        if (cash < -0.005)
            return out + Line("Остаток кассы после "_w + Date(*o) + ": " + FormatAmount(cash)) +
                   Line("Ошибка постpоения баланса: касса ушла в минус в опеpации "_w + o->key +
                        ".");
    }
    return out + Line("Остаток кассы на конец года: "_w + FormatAmount(cash)) +
           Line("Ошибок не найдено."_w);
}

std::string CommandsForm(const BookData &books)
{
    std::string out = Line("Команды функциональных клавиш"_w);
    std::string key = books.operations.empty() ? "ZZZZ-999" : books.operations.front()->key;
    for (const auto &o : books.operations)
        if (o->key == "ABAA-006")
            key = o->key;
    struct Command {
        std::string line, help;
    };
    const Command commands[] = {
        {"N:F2:J O KEY="_w + key, "F2  - операция "_w + key + " в журнале"_w},
        {"N:F3:J KEY="_w + key, "F3  - то же, команда без \" O \""_w},
        {books.operations.empty() ? std::string()
                                  : "N:F4:" + OperationLine(*books.operations.front()),
         "F4  - первая операция журнала в редакторе"_w},
        {"N:F5:DIR "_w + Utf8ToWin(books.docsDir), "F5  - папка документов"_w},
        {"N:F6:EML mailto:buh@example.ru?subject=QDM"_w, "F6  - письмо бухгалтеру"_w},
        {"N:F9:EXE /bin/true qdm"_w, "F9  - программа, которая ничего не делает"_w},
        {"N:F10:R SPRAV"_w, "F10 - справка о базе"_w},
        {"N:F11:E [n2 50]"_w, "F11 - название счета 50"_w},
        {"N:ENTER:#CLOSE"_w, "Enter - закрыть эту страницу"_w},
        {"N:C:R KURS"_w, ""},
    };
    for (const Command &c : commands)
        if (!c.line.empty())
            out += Line(c.line);
    for (const Command &c : commands)
        if (!c.line.empty() && !c.help.empty())
            out += Line(c.help);
    return out;
}

} // namespace qdm::server
