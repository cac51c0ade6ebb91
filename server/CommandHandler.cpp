#include "server/CommandHandler.h"

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "server/AccountCommands.h"
#include "server/BooksFile.h"
#include "server/Journal.h"
#include "server/OperationDetails.h"
#include "server/Registration.h"
#include "server/RequestBudget.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace qdm::server {
namespace {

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

// Adds the answer of one line to those before it, with a line break
// between them when the earlier ones lack one.
void Append(std::string &answer, std::string part)
{
    if (answer.empty()) {
        answer = std::move(part); // a large answer is mostly one line's
        return;
    }
    if (answer.compare(answer.size() - 2, 2, "\r\n") != 0)
        answer += "\r\n";
    answer += part;
}

// More "·" in one line than any command holds (an operation line has a few
// dozen); a longer line is refused before it is taken apart.
constexpr std::size_t kMaxFields = 1000;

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
    Books &writable;
    const std::string &header; // the options header field of the line
    std::size_t budget;        // bytes the answer may still grow by
    ChosenLines &chosen;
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
    for (const auto &line : TreeTextLines(c.books.tree))
        out += Line(line);
    return out;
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
        out += Line(Pad(f.name, std::max<std::size_t>(8, f.name.size() + 1)) + f.caption);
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

// In a form's command, the first word of the line the user last chose.
constexpr const char *kChosenLineWord = "#1";

// Upper-cased; "#1" itself when the user has chosen no line yet, so that the
// answer names what was asked for.
std::string FirstWordOfChosenLine(const Context &c)
{
    const std::string line = Trim(c.chosen.LineOf(c.user.name));
    const std::string word = UpperWin(line.substr(0, line.find(' ')));
    return word.empty() ? kChosenLineWord : word;
}

std::string FormAnswer(const Context &c, const std::string &cmd,
                       const std::vector<std::string> &args)
{
    // "R NAME" and the aliased shape "R  NAME ": the name is the first word.
    std::string name = UpperWin(Trim(cmd.substr(1)));
    name = name.substr(0, name.find(' '));
    if (name == kChosenLineWord)
        name = FirstWordOfChosenLine(c);
    if (name.empty())
        return ErrorAnswer("E-11", "Не указано имя формы"_w);
    if (name == "USERS")
        return DefinitionsAnswer(c);
    if (name == "__SYS000")
        return PostingsAnswer(c.books, Trim(args.empty() ? std::string() : args[0]));
    const Form *form = c.books.FindForm(name);
    if (!form)
        return ErrorAnswer("E-11", "Форма не найдена: "_w + Word(name));
    FormContext context;
    context.args = args;
    context.ReadHeader(c.header);
    return BuildForm(c.books, *form, context);
}

// "[SED 'station', 'USERъline']": the client reports the line its user chose
// in a form. Only the user's own reports count.
void RememberChosenLine(const Context &c, const std::vector<std::string> &reported)
{
    if (reported.size() < 2)
        return;
    const std::string &text = reported[1];
    const std::string mark = "ъ"_w;
    const std::size_t at = text.find(mark);
    if (at == std::string::npos || UpperWin(Trim(text.substr(0, at))) != c.user.name)
        return;
    c.chosen.Remember(c.user.name, text.substr(at + mark.size()));
}

std::string ExpressionCommand(const Context &c, const std::string &raw)
{
    const std::string expr = Trim(raw.substr(1));
    if (UpperWin(expr) == "YC")
        return YearAnswer(c);
    std::vector<std::string> reported;
    const std::string answer = ExpressionAnswer(c.writable, expr, &reported);
    RememberChosenLine(c, reported);
    return Dos(answer);
}

std::string GAnswer(const Context &c, const std::string &text)
{
    if (text.find("#План"_w) != std::string::npos)
        return PlanScriptAnswer(c);
    return ErrorAnswer("E-10", "Сценарий формы не поддерживается"_w);
}

// `cmd` is the command up to its first "·", `raw` all of it.
std::string Dispatch(const Context &c, const std::string &cmd, const std::string &raw,
                     const std::vector<std::string> &args, const std::string &gText)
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
            return ExpressionCommand(c, Trim(raw));
        break;
    case 'I':
        if (up == "I")
            return InfoAnswer(c);
        break;
    case 'R':
        if (up.size() == 1 || up[1] == ' ') {
            RequestBudget::Charge(c.books.operations.size());
            return FormAnswer(c, t, args);
        }
        break;
    case 'T':
        if (up.size() == 1 || up[1] == ' ')
            return TreeAnswer(c);
        break;
    case 'J':
        if (up.rfind("J O ", 0) == 0 || up == "J O") {
            RequestBudget::Charge(c.books.operations.size());
            // Megabytes for a year: turned into code page 866 where it is.
            std::string journal = JournalAnswer(c.books, Trim(raw).substr(3), c.budget);
            WinToDosInto(journal, 255, journal);
            return journal;
        }
        break;
    case 'L':
        if (up.size() > 2 && up[1] == ' ') {
            RequestBudget::Charge(c.books.operations.size());
            return DocumentAnswer(c.books, Trim(up.substr(2)).substr(0, 8));
        }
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

namespace {

// One line of a request, its credentials taken apart. The parts after the
// command are split only once the credentials have passed
// (`CommandArguments`), never more than `kMaxArguments` of them.
struct RequestLine {
    std::string user, password, header;
    std::string cmd;       // the command up to its first "·"
    std::string raw;       // the whole command
    std::size_t cmdAt = 0; // where the command starts in the line
    bool wellFormed = false;
};

// More than any form asks for; the rest of a longer line is not read.
constexpr std::size_t kMaxArguments = 64;

// The "·"-separated parts after the command.
std::vector<std::string> CommandArguments(const RequestLine &r)
{
    std::vector<std::string> args;
    std::string_view rest(r.raw);
    if (rest.size() == r.cmd.size())
        return args;
    rest.remove_prefix(r.cmd.size() + kDot.size());
    while (args.size() < kMaxArguments) {
        const std::size_t dot = rest.find(kDot);
        args.emplace_back(rest.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + kDot.size());
    }
    return args;
}

RequestLine ReadRequestLine(const std::string &line)
{
    RequestLine r;
    std::size_t at = 0;
    std::string *fields[] = {&r.user, &r.password, &r.header};
    for (std::string *f : fields) {
        const std::size_t dot = line.find(kDot, at);
        if (dot == std::string::npos)
            return r;
        *f = line.substr(at, dot - at);
        at = dot + 1;
    }
    r.cmdAt = at;
    r.raw = line.substr(at);
    r.cmd = r.raw.substr(0, r.raw.find(kDot));
    r.user = UpperWin(Trim(r.user));
    r.password = UpperWin(Trim(r.password));
    r.wellFormed = true;
    return r;
}

std::string Letter(const RequestLine &r)
{
    const std::string t = UpperWin(Trim(r.cmd));
    return t.size() >= 2 && t[1] == ' ' ? t.substr(0, 1) : t;
}

std::string ControlCharacterAnswer(const char *code)
{
    return ErrorAnswer(code, "в тексте команды управляющий символ; такой текст не записывается"_w);
}

// A user whom the books deny access learns only that: the year, the "I"
// answer that says "NO", and the bare "E" that separates the login's
// commands. Everything else, reading included, is refused.
bool AllowedWithoutAccess(const RequestLine &r)
{
    const std::string up = UpperWin(Trim(r.cmd));
    return up == "E" || up == "I" || up == "E YC";
}

// The lines of the commands that write to the books may hold no control
// character: what is stored must read back as it was written, and a line
// break inside a stored text would split a journal line in two.
bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::size_t CountLines(std::string_view text)
{
    std::size_t n = 1;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string_view::npos; at += 2)
        ++n;
    return n;
}

} // namespace

std::string CommandHandler::Handle(std::string_view request866, RequestSummary *summary,
                                   const std::string &requestId,
                                   std::chrono::steady_clock::time_point deadline,
                                   const AnswerPreparation &prepare) const
{
    if (CountLines(request866) > kMaxRequestLines)
        return ErrorAnswer("E-01", "Слишком много строк в запросе"_w);
    // Every change of the request is committed at its end, in one go; a
    // request refused whole (an E-08 below) keeps none of them.
    Books::RequestTransaction transaction(m_books);
    const auto books = m_books.Data();
    const std::string request = DosToWin(request866);
    const std::vector<std::string> lines = SplitAll(request, "\r\n");
    if (std::any_of(lines.begin(), lines.end(), [](const std::string &line) {
            return static_cast<std::size_t>(std::count(line.begin(), line.end(), kDot[0])) >
                   kMaxFields;
        }))
        return ErrorAnswer("E-01", "Слишком много полей в строке запроса"_w);
    const RequestBudget work(
        std::max(kRequestUnits, kRequestUnitsPerOperation * books->operations.size()), deadline);
    std::string answer;
    try {
        if (!AnswerLines(*books, lines, summary, requestId, answer))
            return answer; // refused whole: nothing of it is kept
    } catch (const RequestTooCostly &e) {
        // Nothing the request changed before it stopped is kept either.
        return e.PastDeadline()
                   ? ErrorAnswer("E-14", "Время на запрос истекло; разбейте запрос на части"_w)
                   : ErrorAnswer("E-14",
                                 "Запрос требует слишком много работы; разбейте его на части"_w);
    }
    const auto prepareAnswer = [&] { prepare(answer, transaction.PendingVersion()); };
    if (!transaction.Commit(prepare ? std::function<void()>(prepareAnswer) : nullptr))
        return ErrorAnswer("E-09", "ошибка записи в базу данных"_w);
    return answer;
}

bool CommandHandler::AnswerLines(const BookData &books, const std::vector<std::string> &lines,
                                 RequestSummary *summary, const std::string &requestId,
                                 std::string &answer) const
{
    auto append = [&](std::string part) { Append(answer, std::move(part)); };
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (Trim(line).empty())
            continue;
        const RequestLine r = ReadRequestLine(line);
        if (!r.wellFormed) {
            append(ErrorAnswer("E-01", "Строка запроса без имени пользователя и пароля"_w));
            continue;
        }
        if (first && summary) {
            summary->user = r.user;
            const std::string t = Trim(r.cmd);
            summary->letter = t.empty() ? '?' : t[0];
            if (t.size() > 2 && (t[0] == 'R' || t[0] == 'r') && t[1] == ' ')
                summary->form = UpperWin(Trim(t.substr(2)));
        }
        first = false;
        if (r.password.empty()) {
            append(ErrorAnswer("E-06", "Не указан пароль. Зарегистрируйтесь снова"_w));
            continue;
        }
        const User *user = books.FindUser(r.user);
        if (!user || user->password != r.password) {
            append(ErrorAnswer("E-03", "Неверное имя пользователя или пароль"_w));
            continue;
        }
        if (user->access == "NO" && !AllowedWithoutAccess(r)) {
            append(ErrorAnswer("E-05", "Доступ запрещен"_w));
            continue;
        }
        const std::size_t budget =
            kMaxAnswerBytes > answer.size() ? kMaxAnswerBytes - answer.size() : 0;
        const Context c{books, *user, m_hasNewYear, m_books, r.header, budget, m_chosen};
        const std::string letter = Letter(r);
        // A line with credentials and no command: what the client's composer
        // leaves after a text that ends with a line break (a lookup question
        // names its form up to the end of the answer's line). It is answered
        // only when the request holds nothing else.
        if (Trim(r.raw).empty())
            continue;
        RequestBudget::Charge(1);
        const std::string id =
            requestId.empty() ? std::string() : requestId + "#" + std::to_string(i);
        // The lines that go with this one: the same user's following lines
        // of the same command, trimmed; Unsafe tells whether any of them,
        // as received, holds a control character (one at an end too: it
        // would otherwise be trimmed off and the clean command carried out).
        bool unsafe = false;
        auto following = [&](const char *what) {
            std::vector<std::string> texts{Trim(r.raw)};
            unsafe = HasControlCharacter(r.raw);
            while (i + 1 < lines.size()) {
                const RequestLine n = ReadRequestLine(lines[i + 1]);
                if (!n.wellFormed || n.user != r.user || n.password != r.password ||
                    Letter(n) != what)
                    break;
                texts.push_back(Trim(n.raw));
                unsafe = unsafe || HasControlCharacter(n.raw);
                ++i;
            }
            return texts;
        };
        if (letter == "O") {
            const std::vector<std::string> texts = following("O");
            RequestBudget::Charge(texts.size() + kWriteUnits);
            if (unsafe)
                append(ControlCharacterAnswer("E-20"));
            else
                append(Dos(Register(m_books, texts, user->name, id)));
        } else if (letter == "D") {
            std::vector<std::string> keys;
            for (const auto &t : following("D"))
                keys.push_back(Trim(t.substr(1)).substr(0, 8));
            RequestBudget::Charge(2 * keys.size() * books.operations.size() + kWriteUnits);
            if (unsafe)
                append(ControlCharacterAnswer("E-20"));
            else
                append(Dos(DeleteOperations(m_books, keys, id)));
        } else if (letter == "K") {
            RequestBudget::Charge(2 * books.operations.size() + kWriteUnits);
            const std::string code = Trim(Trim(r.raw).substr(1));
            const RequestLine next =
                i + 1 < lines.size() ? ReadRequestLine(lines[i + 1]) : RequestLine{};
            const auto parts =
                next.wellFormed ? SplitAll(Trim(next.raw), kDot) : std::vector<std::string>{};
            if (Letter(next) == "A" && next.user == r.user && parts.size() > 2 &&
                Trim(parts[2]) == code) {
                ++i;
                if (HasControlCharacter(r.raw) || HasControlCharacter(next.raw))
                    append(ControlCharacterAnswer("E-33"));
                else
                    append(Dos(RenameAccount(m_books, code, {parts.begin() + 1, parts.end()}, id)));
            } else if (HasControlCharacter(r.raw)) {
                append(ControlCharacterAnswer("E-33"));
            } else {
                append(Dos(DeleteAccount(m_books, code, id)));
            }
        } else if (letter == "A") {
            RequestBudget::Charge(kWriteUnits);
            const auto parts = SplitAll(Trim(r.raw), kDot);
            if (HasControlCharacter(r.raw))
                append(ControlCharacterAnswer("E-33"));
            else
                append(Dos(CreateAccount(m_books, {parts.begin() + 1, parts.end()}, id)));
        } else if (letter == "G") {
            // A form text follows the "G" line unchanged, "·" included.
            std::string gText = line.substr(r.cmdAt);
            for (std::size_t k = i + 1; k < lines.size(); ++k)
                gText += "\r\n" + lines[k];
            append(Dispatch(c, r.cmd, r.raw, {}, gText));
            break;
        } else {
            const std::string part = Dispatch(c, r.cmd, r.raw, CommandArguments(r), {});
            if (part.rfind("E-08", 0) == 0) { // this line alone would pass the cap
                answer = part;
                return false;
            }
            append(part);
        }
        if (answer.size() > kMaxAnswerBytes) {
            answer = ErrorAnswer("E-08", "Ответ слишком велик; разбейте запрос на части"_w);
            return false;
        }
    }
    if (answer.empty())
        answer = first ? ErrorAnswer("E-01", "Пустой запрос"_w)
                       : ErrorAnswer("E-10", "Пустая команда"_w);
    return true;
}

} // namespace qdm::server
