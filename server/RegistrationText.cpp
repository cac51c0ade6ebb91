/*
 * Reads a registration text line by line into operations and checks each against the books.
 * ReadLine splits a line into its parts without looking at the books. ReadOperation then checks
 * the date, walks the kind tree with ReadPath, checks the field values with ReadFields, and checks
 * the amount. ReadRegistration collects the results into units, with brace lines opening and
 * closing groups. The first problem stops everything with one error line.
 */
#include "server/RegistrationText.h"

#include "core/Win1251.h"
#include "server/WireText.h"

#include <cmath>
#include <cstdlib>

namespace qdm::server {
namespace {

constexpr char kFieldMark = '\x7F';
constexpr std::size_t kMaxComment = 250;
constexpr int kMaxGroup = 1000;
const std::string kAccountFields[] = {"ДЕБЕТ"_w, "КРЕДИТ"_w};

std::string Error(const char *code, const std::string &text)
{
    return std::string(code) + ": " + text + "\r\n";
}

// What one line says, before it is checked against the books.
struct LineParts {
    int position = 0, day = 0, month = 0;
    std::string amount;              // the amount word, '' when none
    std::vector<std::string> tokens; // the path, field values included
    std::string comment;
};

// The integer after `marker` in `head` (leading zeros and a sign allowed);
// false when the marker or the number is missing.
bool MarkerValue(const std::string &head, const char *marker, int *value)
{
    const std::size_t at = head.find(marker);
    if (at == std::string::npos)
        return false;
    // Skips the three characters of the marker; every marker used here is three characters long.
    const char *p = head.c_str() + at + 3;
    char *end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // Only -99 to 99 are accepted; strtol skips leading spaces, so "DC= 5" reads 5.
    if (end == p || v < -99 || v > 99)
        return false;
    *value = static_cast<int>(v);
    return true;
}

std::string ReadLine(const std::string &line, LineParts *out)
{
    const std::string bad = "непpавильная строка опеpации: "_w + line.substr(0, 40);
    if (line.rfind("O ", 0) != 0)
        return Error("E-20", bad);
    const std::size_t dot = line.find(kDot);
    const std::size_t tail = line.find(kDot + kDot + kDot);
    if (dot == std::string::npos || tail == std::string::npos || tail < dot)
        return Error("E-20", bad);
    const std::string head = line.substr(0, dot);
    // Markers are looked for only before the first dot, so "DC=" inside a value or comment is
    // never taken as a date.
    if (!MarkerValue(head, "DC=", &out->day) || !MarkerValue(head, "MC=", &out->month))
        return Error("E-22", "в строке опеpации нет даты (DC=, MC=)"_w);
    // PD= is optional, and without it the position stays 0; if PD= is present but unreadable, the
    // line is refused.
    if (head.find("PD=") != std::string::npos && !MarkerValue(head, "PD=", &out->position))
        return Error("E-20", bad);
    const std::string trimmed = Trim(head);
    // The amount word is the last word of the head, and a word containing '=' is a marker, meaning
    // no amount. For example, "O DC=5 MC=3 12,50" gives "12,50", while "O DC=5 MC=3" gives none.
    const std::string word = trimmed.substr(trimmed.rfind(' ') + 1);
    if (word.find('=') == std::string::npos)
        out->amount = word;
    // The tokens lie between the first dot and the three dots before the comment; because the path
    // starts with a dot, the first token is the first level.
    out->tokens = SplitAll(line.substr(dot + 1, tail - dot - 1), kDot);
    const std::string rest = line.substr(tail + 3);
    out->comment = rest.substr(0, rest.find(kDot));
    return {};
}

// The catalog a question or field is answered from: the list form named by
// its "·R" directive or by the field's name, when that form is a list.
std::string CatalogOf(const BookData &books, const std::string &formName)
{
    // The form name is trimmed and upper-cased before lookup; a form of any kind other than
    // "catalog" gives an empty list, and then the value goes unchecked.
    const Form *form = books.FindForm(UpperWin(Trim(formName)));
    if (form && form->kind == "catalog")
        return Utf8ToWin(form->bodyUtf8);
    return {};
}

std::string QuestionCatalog(const BookData &books, const KindNode &node)
{
    // The first directive longer than two characters that starts with the dot and R or X names the
    // list form by the rest of its text.
    for (const auto &directive : node.directives)
        if (directive.size() > 2 &&
            (directive.compare(0, 2, kDot + "R") == 0 || directive.compare(0, 2, kDot + "X") == 0))
            return CatalogOf(books, directive.substr(2));
    return {};
}

bool ReadAmount(std::string word, double *amount)
{
    // A decimal comma is read as a point, so "12,5" reads 12.5.
    for (char &c : word)
        if (c == ',')
            c = '.';
    char *end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // The whole word must be the number: an empty word, trailing text, infinity or NaN is refused.
    // The value is then rounded to cents, so 3.141 becomes 3.14.
    if (word.empty() || *end != '\0' || !std::isfinite(v))
        return false;
    *amount = std::round(v * 100) / 100;
    return true;
}

// Walks the levels and question pairs; fills the path and the answers.
std::string ReadPath(const BookData &books, const LineParts &p, Operation *o, int *kind,
                     std::size_t *fieldsAt)
{
    const KindTree &tree = books.kinds;
    int node = 0;
    std::size_t i = 0;
    // The walk stops at the first field value; an empty token opens a triple of empty level,
    // question and answer.
    for (; i < p.tokens.size() && (p.tokens[i].empty() || p.tokens[i][0] != kFieldMark); ++i) {
        const std::string &t = p.tokens[i];
        if (!t.empty()) {
            node = tree.Child(node, t);
            if (node < 0 || tree.Node(node).IsQuestion())
                return Error("E-21", "непpавильно указан вид опеpации: "_w + t.substr(0, 40));
            o->path += (o->path.empty() ? "" : kDot) + t;
            continue;
        }
        // A question needs both its question token and its answer token after the empty one.
        if (i + 2 >= p.tokens.size())
            return Error("E-21", "вопрос без ответа в пути опеpации"_w);
        const std::string &question = p.tokens[i + 1];
        const std::string answer = Trim(p.tokens[i + 2]);
        node = tree.Child(node, question);
        if (node < 0 || !tree.Node(node).IsQuestion())
            return Error("E-21", "непpавильно указан вопрос: "_w + question.substr(0, 40));
        if (answer.empty() || answer.find(' ') != std::string::npos)
            return Error("E-26", "нет ответа на вопрос "_w + question.substr(0, 40));
        const std::string list = QuestionCatalog(books, tree.Node(node));
        if (!list.empty() && !books.FindItem(list, answer))
            return Error("E-26", "ответа "_w + answer.substr(0, 20) + " нет в списке "_w + list);
        o->path += (o->path.empty() ? "" : kDot) + kDot + question + kDot + answer;
        i += 2;
    }
    const KindNode &k = tree.Node(node);
    // Node 0 is the root, which an empty path leaves unchanged; the brace captions mark groups and
    // are never kinds.
    if (node == 0 || !k.IsLeaf() || k.caption == "{" || k.caption == "}")
        return Error("E-21", "путь не ведет к виду опеpации"_w);
    *kind = node;
    *fieldsAt = i;
    return {};
}

std::string ReadFields(const BookData &books, const KindNode &kind, const LineParts &p,
                       std::size_t at, Operation *o)
{
    // The line must carry exactly one token for each field of the kind after the path.
    if (p.tokens.size() - at != kind.fields.size())
        return Error("E-24", "у вида опеpации "_w + kind.caption.substr(0, 40) + " полей: "_w +
                                 std::to_string(kind.fields.size()));
    for (std::size_t f = 0; f < kind.fields.size(); ++f) {
        const std::string &t = p.tokens[at + f];
        // A token without the field mark gives an empty value and so the missing-field error.
        const std::string value =
            t.empty() || t[0] != kFieldMark ? std::string() : Trim(t.substr(1));
        const std::string &name = kind.fields[f];
        if (value.empty())
            return Error("E-24", "не заполнено поле "_w + name);
        // The debit and credit fields must name an open account and also fill the operation's
        // debit or credit.
        if (name == kAccountFields[0] || name == kAccountFields[1]) {
            const Account *a = books.FindAccount(value);
            if (!a || !a->active)
                return Error("E-24",
                             "поле "_w + name + ": нет открытого счета "_w + value.substr(0, 12));
            (name == kAccountFields[0] ? o->debit : o->credit) = value;
        } else if (const std::string list = CatalogOf(books, name);
                   !list.empty() && !books.FindItem(list, value)) {
            return Error("E-24",
                         "поле "_w + name + ": "_w + value.substr(0, 20) + " нет в списке"_w);
        }
        o->fields.push_back(value);
    }
    return {};
}

// One operation line checked against the books.
std::string ReadOperation(const BookData &books, const LineParts &p, const std::string &user,
                          Operation *o)
{
    // The date must exist in the books' year; for example, 29.2 is accepted only in a leap year.
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysInMonth(p.month, books.year))
        return Error("E-22", "дата "_w + std::to_string(p.day) + "." + std::to_string(p.month) +
                                 " вне рабочего года "_w + std::to_string(books.year));
    if (p.position < -1 || p.position > 1)
        return Error("E-20", "положение в течение дня: -1, 0 или 1"_w);
    int kind = 0;
    std::size_t fieldsAt = 0;
    if (std::string e = ReadPath(books, p, o, &kind, &fieldsAt); !e.empty())
        return e;
    const KindNode &k = books.kinds->Node(kind);
    if (std::string e = ReadFields(books, k, p, fieldsAt, o); !e.empty())
        return e;
    o->hasAmount = k.amount;
    double amount = 0;
    // A kind with an amount needs 0 < amount < 1e13 after rounding, so "0,004" rounds to 0 and is
    // refused.
    if (k.amount && (!ReadAmount(p.amount, &amount) || amount <= 0 || amount >= 1e13))
        return Error("E-23", "неверная сумма: "_w + p.amount.substr(0, 20));
    // A kind without an amount still accepts an amount word that reads as zero, such as "0,00".
    if (!k.amount && !p.amount.empty() && (!ReadAmount(p.amount, &amount) || amount != 0))
        return Error("E-23", "у вида опеpации "_w + k.caption.substr(0, 40) + " нет суммы"_w);
    if (p.comment.size() > kMaxComment)
        return Error("E-20", "слишком длинный комментарий"_w);
    o->amount = amount;
    o->month = p.month;
    o->day = p.day;
    o->position = p.position;
    o->comment = p.comment;
    // The operation carries the user and the current stamp; its key is left for the insert.
    o->op = user;
    o->stamp = StampNow();
    return {};
}

bool IsBrace(const LineParts &p, const char *brace)
{
    return p.tokens.size() == 1 && p.tokens[0] == brace;
}

} // namespace

int DaysInMonth(int month, int year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // Gregorian leap rule: 2024 and 2000 are leap years, and 1900 is not.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string ReadRegistration(const BookData &books, const std::vector<std::string> &lines,
                             const std::string &user, std::vector<std::vector<Operation>> *units)
{
    std::vector<Operation> group;
    int declared = -1; // the open group's row count; -1 outside a group
    LineParts opening;
    for (const std::string &line : lines) {
        LineParts p;
        // Every line, brace lines included, must pass ReadLine, so brace lines also need DC= and
        // MC=.
        if (std::string e = ReadLine(line, &p); !e.empty())
            return e;
        if (IsBrace(p, "{")) {
            if (declared >= 0)
                return Error("E-20", "группа внутри группы"_w);
            // The opening line's amount word is its row count; atoi gives 0 for a missing or
            // non-numeric word, and 0 fails the range check.
            declared = std::atoi(p.amount.c_str());
            if (declared < 1 || declared > kMaxGroup)
                return Error("E-20", "неверное число строк группы"_w);
            opening = p;
            continue;
        }
        if (IsBrace(p, "}")) {
            if (declared < 0 || group.empty())
                return Error("E-20", "закрывающая строка без группы"_w);
            // A group with fewer members than declared is accepted; one with more is refused.
            if (static_cast<int>(group.size()) > declared)
                return Error("E-20", "в группе больше операций, чем объявлено"_w);
            units->push_back(std::move(group));
            group.clear();
            declared = -1;
            continue;
        }
        Operation o;
        if (std::string e = ReadOperation(books, p, user, &o); !e.empty())
            return e;
        if (declared < 0) {
            units->push_back({std::move(o)});
            continue;
        }
        if (p.day != opening.day || p.month != opening.month)
            return Error("E-22", "даты операций группы различаются"_w);
        group.push_back(std::move(o));
    }
    // An error can leave earlier units in `units`; Register then returns the error without
    // inserting any of them.
    if (declared >= 0)
        return Error("E-20", "группа без закрывающей строки"_w);
    if (units->empty())
        return Error("E-20", "нет строк опеpаций"_w);
    return {};
}

} // namespace qdm::server
