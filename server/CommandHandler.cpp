#include "server/CommandHandler.h"

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace qdm::server {
namespace {

const std::string kDot = "\xB7";

std::string Line(std::string_view win)
{
    return Dos(win) + "\r\n";
}

// Error answers. None of them repeats the whole command, so that no answer
// but the bare "E" can ever hold the batch separator.
std::string ErrorAnswer(std::string_view code, std::string_view text)
{
    return Line(std::string(code) + ": " + std::string(text));
}

// The first word of a text, at most 12 characters.
std::string Word(std::string_view text)
{
    const std::string t = Trim(text);
    return t.substr(0, std::min<std::size_t>(t.find(' '), 12));
}

struct Context {
    const BookData &books;
    const User &user;
    bool hasNewYear;
};

std::string YearAnswer(const Context &c)
{
    return Line(std::to_string(c.books.year) + ".01");
}

std::string InfoAnswer(const Context &c)
{
    std::string mark = c.books.serverLine;
    if (c.hasNewYear)
        mark += " (Old: " + std::to_string(c.books.year) + ")";
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char today[48];
    std::snprintf(today, sizeof today, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900);
    std::string out;
    out += Line(c.user.access);
    out += Line(mark);
    out += Line(std::to_string(c.books.year));
    out += Line(c.user.fullName);
    out += Line(today);
    out += Line("Операций в базе: "_w + std::to_string(c.books.operations.size()));
    out += Line("Счетов: "_w + std::to_string(c.books.accounts.size()));
    out += Line("Форм: "_w + std::to_string(c.books.forms.size()));
    out += Line("qdm-server 1.0");
    out += Line("T");
    return out;
}

std::string DefinitionsAnswer(const Context &c)
{
    std::string out;
    for (const auto &[user, line] : c.books.definitions)
        if (user == c.user.name)
            out += Line(line);
    if (out.empty())
        out = Line("F=F");
    return out;
}

std::string TreeAnswer(const Context &c)
{
    std::string out;
    for (const auto &t : c.books.tree) {
        std::string line(static_cast<std::size_t>(std::max(t.depth, 0)), '\x11');
        if (t.kind == "amount")
            line += "\x10$";
        else if (t.kind == "field")
            line += "\x10" + t.text;
        else if (t.kind == "hotkey")
            line += "\x10\x10" + t.text;
        else
            line += t.text;
        out += Line(line);
    }
    return out;
}

std::string OperationLine(const Operation &o)
{
    std::string line = "O PD=" + std::to_string(o.position) + " DC=" + std::to_string(o.day) +
                       " MC=" + std::to_string(o.month) + " " + FormatAmount(o.amount) + kDot +
                       o.path;
    for (const auto &f : o.fields)
        line += kDot + "\x7F" + f;
    line += kDot + kDot + kDot + o.comment + kDot + o.op + kDot + o.stamp + kDot + o.key;
    return line;
}

// "fm,tm fd,td": four numbers of at most two digits each (so that no
// arithmetic on them can overflow); a longer number refuses the query.
bool ReadPeriod(const char *text, int &fm, int &tm, int &fd, int &td)
{
    char next = 0;
    const int n = std::sscanf(text, "%2d,%2d %2d,%2d%c", &fm, &tm, &fd, &td, &next);
    return n == 4 || (n == 5 && (next < '0' || next > '9'));
}

// "J O MC=fm,tm fd,td USER=A,B" (or ALL), or "J O KEY=XXXX-000".
std::string JournalAnswer(const Context &c, const std::string &cmd)
{
    const std::string up = UpperWin(cmd);
    int fm = 1, tm = 12, fd = 1, td = 31;
    bool ok = true;
    std::string key;
    std::vector<std::string> users;
    if (const auto p = up.find("MC="); p != std::string::npos)
        ok = ReadPeriod(up.c_str() + p + 3, fm, tm, fd, td);
    else if (const auto k = up.find("KEY="); k != std::string::npos)
        key = Trim(up.substr(k + 4, 8));
    else
        ok = false;
    if (!ok)
        return ErrorAnswer("E-13", "Неверный запрос журнала"_w);
    if (const auto u = up.find("USER="); u != std::string::npos) {
        const std::string list = up.substr(u + 5, up.find(' ', u) - (u + 5));
        users = SplitAll(list, ",");
    }
    if (std::find(users.begin(), users.end(), "ALL") != users.end() ||
        (users.empty() && up.find(" ALL") != std::string::npos))
        users.clear(); // every operator
    std::string body;
    std::size_t count = 0;
    for (const auto &o : c.books.operations) {
        if (!key.empty()) {
            if (o.key != key)
                continue;
        } else {
            const int at = o.month * 100 + o.day;
            if (at < fm * 100 + fd || at > tm * 100 + td)
                continue;
            if (!users.empty() && std::find(users.begin(), users.end(), o.op) == users.end())
                continue;
        }
        body += Line(OperationLine(o));
        ++count;
    }
    char period[64];
    std::snprintf(period, sizeof period, " %02d.%02d - %02d.%02d", fd, fm, td, tm);
    const std::string status = key.empty()
                                   ? "Операций за период"_w + period + ": " + std::to_string(count)
                                   : "Операция "_w + key + ": " + std::to_string(count);
    return Line(status) + body;
}

std::string UsersAnswer(const Context &c)
{
    std::string out = Line("Пользователи базы"_w);
    for (const auto &u : c.books.users)
        out += Line(u.name);
    return out;
}

std::string FormsListAnswer(const Context &c)
{
    std::string out = Line(c.books.formsTitle);
    std::string group;
    bool first = true;
    for (const auto &f : c.books.forms) {
        if (first || f.group != group) {
            out += Line("     " + f.group);
            group = f.group;
            first = false;
        }
        out += Line(Pad(f.name, 8) + f.caption);
    }
    if (c.books.forms.empty())
        out += Line("     Формы отсутствуют"_w);
    return out;
}

// The chart-of-accounts script of the login: every open account, its code
// in 9 characters and its title cut to 25.
std::string PlanScriptAnswer(const Context &c)
{
    std::string out;
    for (const auto &a : c.books.accounts) {
        if (!a.active)
            continue;
        out += Line(Trim(Pad(a.code, 9) + a.title.substr(0, 25)));
    }
    return out;
}

std::string FormAnswer(const Context &c, const std::string &cmd,
                       const std::vector<std::string> &args)
{
    // "R NAME" and the aliased shape "R  NAME ": the name is the first word.
    std::string name = UpperWin(Trim(cmd.substr(1)));
    name = name.substr(0, name.find(' '));
    if (name.empty())
        return ErrorAnswer("E-11", "Не указано имя формы"_w);
    if (name == "USERS")
        return DefinitionsAnswer(c);
    const Form *form = c.books.FindForm(name);
    if (!form)
        return ErrorAnswer("E-11", "Форма не найдена: "_w + Word(name));
    return BuildForm(c.books, *form, args);
}

// "E [n2 CODE]": the account's title.
std::string ExpressionAnswer(const Context &c, const std::string &cmd)
{
    const std::string expr = Trim(cmd.substr(1));
    if (UpperWin(expr) == "YC")
        return YearAnswer(c);
    const std::string up = UpperWin(expr);
    if (up.rfind("[N2 ", 0) == 0 && up.back() == ']') {
        const std::string code = Trim(expr.substr(4, expr.size() - 5));
        if (const Account *a = c.books.FindAccount(code))
            return Line(a->title);
        return ErrorAnswer("E-12", "Счет не найден: "_w + Word(code));
    }
    return ErrorAnswer("E-10", "Выражение не поддерживается"_w);
}

std::string GAnswer(const Context &c, const std::string &text)
{
    if (text.find("#План"_w) != std::string::npos)
        return PlanScriptAnswer(c);
    return ErrorAnswer("E-10", "Сценарий формы не поддерживается"_w);
}

std::string Dispatch(const Context &c, const std::string &cmd, const std::vector<std::string> &args,
                     const std::string &gText)
{
    const std::string t = Trim(cmd);
    const std::string up = UpperWin(t);
    if (up.empty())
        return ErrorAnswer("E-10", "Пустая команда"_w);
    switch (up[0]) {
    case 'E':
        if (up == "E")
            return Dos(BareEAnswer());
        if (up[1] == ' ')
            return ExpressionAnswer(c, t);
        break;
    case 'I':
        if (up == "I")
            return InfoAnswer(c);
        break;
    case 'R':
        if (up.size() == 1 || up[1] == ' ')
            return FormAnswer(c, t, args);
        break;
    case 'T':
        if (up.size() == 1 || up[1] == ' ')
            return TreeAnswer(c);
        break;
    case 'J':
        if (up.rfind("J O ", 0) == 0)
            return JournalAnswer(c, t);
        break;
    case 'U':
        if (up == "U" || up.rfind("U:", 0) == 0)
            return UsersAnswer(c);
        break;
    case 'F':
        if (up == "F")
            return FormsListAnswer(c);
        break;
    case 'G':
        if (up.size() > 1 && up[1] == ' ')
            return GAnswer(c, gText);
        break;
    }
    return ErrorAnswer("E-10", "Команда не поддерживается: "_w + Word(t));
}

} // namespace

std::string BareEAnswer()
{
    return "E-04: непpавильная команда\r\n"_w;
}

std::string CommandHandler::Handle(std::string_view request866, RequestSummary *summary) const
{
    const auto books = m_books.Data();
    const std::string request = DosToWin(request866);
    const std::vector<std::string> lines = SplitAll(request, "\r\n");
    std::string answer;
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (Trim(line).empty())
            continue;
        std::vector<std::string> f = SplitAll(line, kDot);
        if (f.size() < 4) {
            answer += ErrorAnswer("E-01", "Строка запроса без имени пользователя и пароля"_w);
            continue;
        }
        const std::string userName = UpperWin(Trim(f[0]));
        const std::string password = UpperWin(Trim(f[1]));
        std::string cmd = f[3];
        const std::vector<std::string> args(f.begin() + 4, f.end());
        if (first && summary) {
            summary->user = userName;
            const std::string t = Trim(cmd);
            summary->letter = t.empty() ? '?' : t[0];
            if (t.size() > 2 && (t[0] == 'R' || t[0] == 'r') && t[1] == ' ')
                summary->form = UpperWin(Trim(t.substr(2)));
        }
        first = false;
        if (password.empty()) {
            answer += ErrorAnswer("E-06", "Не указан пароль. Зарегистрируйтесь снова"_w);
            continue;
        }
        const User *user = books->FindUser(userName);
        if (!user || user->password != password) {
            answer += ErrorAnswer("E-03", "Неверное имя пользователя или пароль"_w);
            continue;
        }
        const Context c{*books, *user, m_hasNewYear};
        const std::string t = UpperWin(Trim(cmd));
        if (t.size() > 1 && t[0] == 'G' && t[1] == ' ') {
            // A form text follows the "G" line unchanged, "·" included.
            const std::size_t cmdAt = f[0].size() + f[1].size() + f[2].size() + 3;
            std::string gText = line.substr(cmdAt);
            for (std::size_t k = i + 1; k < lines.size(); ++k)
                gText += "\r\n" + lines[k];
            answer += Dispatch(c, cmd, {}, gText);
            break;
        }
        answer += Dispatch(c, cmd, args, {});
    }
    if (answer.empty())
        answer = ErrorAnswer("E-01", "Пустой запрос"_w);
    return answer;
}

} // namespace qdm::server
