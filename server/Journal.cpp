/*
 * Answers journal commands by filtering the stored operations and writing them as wire lines.
 * JournalAnswer passes a bare KEY= request to KeyAnswer; otherwise ReadQuery parses the period and
 * filters, and the operations are walked in stored order, each one Keep accepts being appended to
 * a single buffer. Group members are recognised by equal keys of consecutive kept operations and
 * get brace lines built from the first kept member. The buffer is measured against maxBytes after
 * every line, and the counting status line is inserted in front only once the walk is over.
 */
#include "server/Journal.h"

#include "core/Win1251.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace qdm::server {
namespace {

struct Query {
    // The defaults cover the whole year; ReadQuery always overwrites all four from the command.
    int fromMonth = 1, toMonth = 12, fromDay = 1, toDay = 31;
    // Names are taken from the upper-cased command, so they are upper case.
    std::vector<std::string> users; // empty: every operator
    std::optional<double> low, high;
    std::string word;              // upper case
    std::vector<std::string> path; // level captions from level 1
};

// Up to `n` integers from `s` on, separated by blanks and commas, leading
// zeros allowed (a journal jump sends them zero-padded). A number above 99
// (no month or day) ends the list, so that no date arithmetic on it can
// overflow and the query is refused.
std::vector<int> Integers(const std::string &s, std::size_t at, int n)
{
    // "01,10 05,20" gives 1, 10, 5, 20. Any character other than a digit, comma or blank ends the
    // list.
    std::vector<int> out;
    const char *p = s.c_str() + at;
    while (*p && static_cast<int>(out.size()) < n) {
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            int value = 0;
            // The loop stops once the value passes 99, so "100" reads as 10, then 100, and the
            // break below drops it.
            for (; std::isdigit(static_cast<unsigned char>(*p)) && value <= 99; ++p)
                value = value * 10 + (*p - '0');
            if (value > 99)
                break;
            out.push_back(value);
        } else if (*p == ',' || *p == ' ') {
            ++p;
        } else {
            break;
        }
    }
    return out;
}

// A comma counts as the decimal point, so "12,50" reads as 12.5; empty text or any trailing
// character gives no value, and ReadQuery then leaves that bound open.
std::optional<double> Number(std::string s)
{
    s = Trim(s);
    std::replace(s.begin(), s.end(), ',', '.');
    char *end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0')
        return std::nullopt;
    return v;
}

// The text after `marker` up to the next blank (all of it when none).
std::string WordAfter(const std::string &s, std::size_t at)
{
    const std::size_t end = s.find(' ', at);
    return s.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// MC= must be followed by exactly four numbers, in the order from month, to month, from day, to
// day; without them the command is refused. USER, SUM and WORD are read from the upper-cased copy,
// PATH from the original so that captions keep their case.
bool ReadQuery(const std::string &cmd, Query *q)
{
    const std::string up = UpperWin(cmd);
    const std::size_t mc = up.find("MC=");
    if (mc == std::string::npos)
        return false;
    const auto n = Integers(up, mc + 3, 4);
    if (n.size() != 4)
        return false;
    q->fromMonth = n[0], q->toMonth = n[1], q->fromDay = n[2], q->toDay = n[3];
    // "ALL" and empty names are skipped, so "USER=ALL" leaves the list empty and every operator
    // passes.
    if (const std::size_t u = up.find("USER="); u != std::string::npos)
        for (const auto &name : SplitAll(WordAfter(up, u + 5), ","))
            if (!Trim(name).empty() && Trim(name) != "ALL")
                q->users.push_back(Trim(name));
    if (const std::size_t s = up.find("SUM="); s != std::string::npos) {
        const auto bounds = SplitAll(WordAfter(up, s + 4), ",");
        q->low = Number(bounds[0]);
        if (bounds.size() > 1)
            q->high = Number(bounds[1]);
        // Reversed bounds are swapped: SUM=500,100 keeps 100 to 500.
        if (q->low && q->high && *q->low > *q->high)
            std::swap(q->low, q->high);
    }
    if (const std::size_t w = up.find("WORD=" + kDot); w != std::string::npos) {
        // The offset 6 skips "WORD=" and its dot; the word runs to the next dot or to the end.
        const std::size_t end = up.find(kDot, w + 6);
        q->word =
            Trim(up.substr(w + 6, end == std::string::npos ? std::string::npos : end - w - 6));
    }
    if (const std::size_t p = cmd.find("PATH=" + kDot); p != std::string::npos)
        for (std::string level : SplitAll(cmd.substr(p + 6), kDot)) {
            // Each "&&" is reduced to one "&", so "A&&B" matches the stored caption "A&B".
            for (std::size_t a; (a = level.find("&&")) != std::string::npos;)
                level.erase(a, 1);
            if (!Trim(level).empty())
                q->path.push_back(Trim(level));
        }
    return true;
}

// The levels of a stored path, question pairs left out.
std::vector<std::string> Levels(const std::string &path)
{
    // An empty token opens a question pair, and it is skipped with the question and the answer
    // after it: "Касса··Подотчетное лицо [СОТР]·X·Выдача под отчет" yields Касса and Выдача под
    // отчет.
    std::vector<std::string> levels;
    const auto tokens = SplitAll(path, kDot);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].empty()) {
            i += 2;
            continue;
        }
        levels.push_back(tokens[i]);
    }
    return levels;
}

// Dates compare as month * 100 + day, so 15 March is 315. Amount bounds allow half a cent either
// way, the word matches anywhere in the upper-cased comment, and PATH must match the leading
// levels exactly.
bool Keep(const Query &q, const Operation &o)
{
    const int at = o.month * 100 + o.day;
    if (at < q.fromMonth * 100 + q.fromDay || at > q.toMonth * 100 + q.toDay)
        return false;
    if (!q.users.empty() && std::find(q.users.begin(), q.users.end(), o.op) == q.users.end())
        return false;
    if ((q.low && o.amount < *q.low - 0.005) || (q.high && o.amount > *q.high + 0.005))
        return false;
    if (!q.word.empty() && UpperWin(o.comment).find(q.word) == std::string::npos)
        return false;
    if (!q.path.empty()) {
        const auto levels = Levels(o.path);
        if (levels.size() < q.path.size() ||
            !std::equal(q.path.begin(), q.path.end(), levels.begin()))
            return false;
    }
    return true;
}

void AppendNumber(std::string &out, long long n)
{
    char buf[24];
    // 24 bytes hold any long long, sign included.
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

// "O PD=p DC=d MC=m " into `out`.
void AppendHead(std::string &out, const Operation &o)
{
    out += "O PD=";
    AppendNumber(out, o.position);
    out += " DC=";
    AppendNumber(out, o.day);
    out += " MC=";
    AppendNumber(out, o.month);
    out += ' ';
}

// "operator·stamp·key" into `out`.
void AppendTail(std::string &out, const Operation &o)
{
    out += o.op;
    out += kDot;
    out += o.stamp;
    out += kDot;
    out += o.key;
}

// The operation's line into `out`, without its line break.
void AppendOperationLine(std::string &out, const Operation &o)
{
    AppendHead(out, o);
    if (o.hasAmount) {
        char buf[48];
        // Formats as "%.2f" does, without the locale and the format string.
        const auto r = std::to_chars(buf, buf + sizeof buf, o.amount, std::chars_format::fixed, 2);
        out.append(buf, r.ptr);
    }
    out += kDot;
    out += o.path;
    for (const auto &f : o.fields) {
        out += kDot;
        out += '\x7F';
        out += f;
    }
    out += kDot;
    out += kDot;
    out += kDot;
    out += o.comment;
    out += kDot;
    AppendTail(out, o);
}

// A group's brace line ("{" with the member count, or "}") into `out`.
void AppendBrace(std::string &out, const Operation &first, bool opening)
{
    // Position, date, operator, stamp and key of a brace line come from the group's first kept
    // member.
    AppendHead(out, first);
    if (opening)
        AppendNumber(out, first.groupSize);
    else
        out += "0.00";
    out += kDot;
    out += opening ? "{" : "}";
    for (int i = 0; i < 4; ++i)
        out += kDot;
    AppendTail(out, first);
    out += "\r\n";
}

// The key is compared against every operation in turn; the first match answers with its line and
// no line break after it.
std::string KeyAnswer(const BookData &books, const std::string &key)
{
    const std::string status = "OK операция "_w + key;
    if (key == "AAAA-000" || key == "ZZZZ-999")
        return status + "\r\n";
    for (const auto &o : books.operations)
        if (o->key == key)
            return status + "\r\n" + OperationLine(*o);
    return NoOperationAnswer(key);
}

std::string TooLong()
{
    return "E-08: журнал слишком велик для одного ответа, сузьте период или фильтр\r\n"_w;
}

} // namespace

std::string OperationLine(const Operation &o)
{
    std::string line;
    AppendOperationLine(line, o);
    return line;
}

std::string NoOperationAnswer(const std::string &key)
{
    return "E-25: нет опеpации с ключом "_w + key.substr(0, 12) + "\r\n";
}

std::string JournalAnswer(const BookData &books, const std::string &command, std::size_t maxBytes)
{
    // KEY= alone is a key request only when there is no MC=, so a period query that happens to
    // contain "KEY=" is still read as a query.
    const std::string up = UpperWin(command);
    if (const std::size_t k = up.find("KEY=");
        k != std::string::npos && up.find("MC=") == std::string::npos)
        return KeyAnswer(books, Trim(up.substr(k + 4, 8)));
    Query q;
    if (!ReadQuery(command, &q))
        return "E-13: Неверный запрос журнала"_w + "\r\n";
    // The lines go straight into the answer; the status line, which counts
    // them, is put in front at the end.
    std::string out;
    // About 128 bytes per operation, never more than maxBytes, plus room for the status line.
    out.reserve(std::min<std::size_t>(maxBytes, books.operations.size() * 128) + 64);
    std::size_t count = 0;
    const Operation *open = nullptr; // the group whose "{" line is out
    for (const auto &op : books.operations) {
        const Operation &o = *op;
        if (!Keep(q, o))
            continue;
        // A kept operation with another key closes the open group, so a group's lines stay
        // together only while its members are adjacent in books.operations.
        if (open && open->key != o.key) {
            AppendBrace(out, *open, false);
            open = nullptr;
        }
        if (o.groupSize > 1 && !open) {
            // The opening line carries the stored groupSize, however many members pass the filter.
            AppendBrace(out, o, true);
            open = &o;
        }
        AppendOperationLine(out, o);
        out += "\r\n";
        // Only operation lines are counted, not brace lines.
        ++count;
        // The status line and a final closing brace are not part of this check; past the limit
        // everything built so far is dropped.
        if (out.size() > maxBytes)
            return TooLong();
    }
    if (open)
        AppendBrace(out, *open, false);
    char period[64];
    // The period is written day.month, e.g. " 01.03 - 31.05".
    std::snprintf(period, sizeof period, " %02d.%02d - %02d.%02d", q.fromDay % 100,
                  q.fromMonth % 100, q.toDay % 100, q.toMonth % 100);
    out.insert(0, "Операций за период"_w + period + ": " + std::to_string(count) + "\r\n");
    return out;
}

} // namespace qdm::server
