#include "server/Journal.h"

#include "core/Win1251.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace qdm::server {
namespace {

struct Query {
    int fromMonth = 1, toMonth = 12, fromDay = 1, toDay = 31;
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
    std::vector<int> out;
    const char *p = s.c_str() + at;
    while (*p && static_cast<int>(out.size()) < n) {
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            int value = 0;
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
    if (const std::size_t u = up.find("USER="); u != std::string::npos)
        for (const auto &name : SplitAll(WordAfter(up, u + 5), ","))
            if (!Trim(name).empty() && Trim(name) != "ALL")
                q->users.push_back(Trim(name));
    if (const std::size_t s = up.find("SUM="); s != std::string::npos) {
        const auto bounds = SplitAll(WordAfter(up, s + 4), ",");
        q->low = Number(bounds[0]);
        if (bounds.size() > 1)
            q->high = Number(bounds[1]);
        if (q->low && q->high && *q->low > *q->high)
            std::swap(q->low, q->high);
    }
    if (const std::size_t w = up.find("WORD=" + kDot); w != std::string::npos) {
        const std::size_t end = up.find(kDot, w + 6);
        q->word =
            Trim(up.substr(w + 6, end == std::string::npos ? std::string::npos : end - w - 6));
    }
    if (const std::size_t p = cmd.find("PATH=" + kDot); p != std::string::npos)
        for (std::string level : SplitAll(cmd.substr(p + 6), kDot)) {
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

std::string Head(const Operation &o)
{
    return "O PD=" + std::to_string(o.position) + " DC=" + std::to_string(o.day) +
           " MC=" + std::to_string(o.month) + " ";
}

std::string Tail(const Operation &o)
{
    return o.op + kDot + o.stamp + kDot + o.key;
}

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
    std::string line = Head(o);
    if (o.hasAmount) {
        line.pop_back();
        line += " " + FormatAmount(o.amount);
    }
    line += kDot + o.path;
    for (const auto &f : o.fields)
        line += kDot + "\x7F" + f;
    return line + kDot + kDot + kDot + o.comment + kDot + Tail(o);
}

std::string NoOperationAnswer(const std::string &key)
{
    return "E-25: нет опеpации с ключом "_w + key.substr(0, 12) + "\r\n";
}

std::string JournalAnswer(const BookData &books, const std::string &command, std::size_t maxBytes)
{
    const std::string up = UpperWin(command);
    if (const std::size_t k = up.find("KEY=");
        k != std::string::npos && up.find("MC=") == std::string::npos)
        return KeyAnswer(books, Trim(up.substr(k + 4, 8)));
    Query q;
    if (!ReadQuery(command, &q))
        return "E-13: Неверный запрос журнала"_w + "\r\n";
    std::string body;
    std::size_t count = 0;
    const Operation *open = nullptr; // the group whose "{" line is out
    auto close = [&] {
        if (open)
            body += Head(*open) + "0.00" + kDot + "}" + kDot + kDot + kDot + kDot + Tail(*open) +
                    "\r\n";
        open = nullptr;
    };
    for (const auto &op : books.operations) {
        const Operation &o = *op;
        if (!Keep(q, o))
            continue;
        if (open && open->key != o.key)
            close();
        if (o.groupSize > 1 && !open) {
            body += Head(o) + std::to_string(o.groupSize) + kDot + "{" + kDot + kDot + kDot + kDot +
                    Tail(o) + "\r\n";
            open = &o;
        }
        body += OperationLine(o) + "\r\n";
        ++count;
        if (body.size() > maxBytes)
            return TooLong();
    }
    close();
    char period[64];
    std::snprintf(period, sizeof period, " %02d.%02d - %02d.%02d", q.fromDay % 100,
                  q.fromMonth % 100, q.toDay % 100, q.toMonth % 100);
    return "Операций за период"_w + period + ": " + std::to_string(count) + "\r\n" + body;
}

} // namespace qdm::server
