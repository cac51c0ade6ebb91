/*
 * Stateless text logic for the dispatcher. `RouteAnswer` maps a command letter and context to a
 * route, and `ReduceCommand` strips the credentials and header from the sent command.
 * `NeedsErrorFrame` decides whether a server error is framed, and `FrameServerError` builds that
 * frame around the reduced command. `AccountFromAnswer` and `ParseUsersList` read the two answers
 * whose text the dispatcher needs, and the caption functions give the fixed page names.
 */
#include "pages/AnswerRouting.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {
namespace {

// Only ASCII a to z are raised; every other byte, Cyrillic included, passes unchanged, so only
// Latin letters match without regard to case.
char UpperLatin(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Drops the text up to and including the first "·"; '' when there is none.
std::string AfterDot(const std::string &s)
{
    const std::size_t p = s.find('\xB7');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

} // namespace

AnswerRoute RouteAnswer(char Letter, const std::string &Context)
{
    // Digits and '%' have no case and pass through as they are; any letter not listed, in either
    // case, falls to UnhandledPage.
    switch (UpperLatin(Letter)) {
    case 'A':
        return Context == "AUTO" ? AnswerRoute::Nothing : AnswerRoute::AccountCreated;
    case 'B':
    case 'E':
    case 'S':
    case 'V':
    case 'W':
    case '%':
        return AnswerRoute::CommandLinePage;
    case 'U':
        return Context == "U:" ? AnswerRoute::UserList : AnswerRoute::CommandLinePage;
    case 'C':
    case '0':
    case 'P':
        return AnswerRoute::Nothing;
    case 'O':
        return AnswerRoute::JournalReload;
    case 'D':
        return AnswerRoute::DeleteAnswer;
    case 'J':
        return Context == "J" ? AnswerRoute::JournalGrid : AnswerRoute::JournalTextPage;
    case 'N':
        return AnswerRoute::BuiltInFormsPage;
    case 'F':
    case 'G':
    case 'R':
        // Only these two exact contexts put the answer on a form page; any other context, the
        // empty one included, sends it to a pop-up.
        return Context == "TabSheet" || Context == "AUTO:#CLOSE" ? AnswerRoute::FormPage
                                                                 : AnswerRoute::PopupWindow;
    case 'T':
        return Context == "T" ? AnswerRoute::OperationTree : AnswerRoute::TreeTextPage;
    default:
        return AnswerRoute::UnhandledPage;
    }
}

std::string ReduceCommand(const std::string &Cmd, bool HasSender)
{
    // Each AfterDot removes one field and its dot; a command with fewer than two dots reduces to
    // an empty string here.
    std::string s = AfterDot(AfterDot(Cmd)); // user name, then password
    // Example: s "12345678·R BALANS" (an 8-character header) gives "·R BALANS"; an s of 8
    // characters or fewer gives ''.
    if (!HasSender)
        return TrimCopy(s.size() > 8 ? s.substr(8) : std::string());
    // Cutting at the dot fits any header length, the 32-character one included; an s without a dot
    // yields "·" alone.
    return "·"_w + AfterDot(s);
}

bool NeedsErrorFrame(const std::string &Answer, const std::string &Context)
{
    // An answer shorter than two characters never compares equal, so it is never framed; "U:" is
    // left out so that ParseUsersList sees the error as it came.
    return Answer.compare(0, 2, "E-") == 0 && Context != "U:";
}

std::string FrameServerError(const std::string &ReducedCommand, const std::string &Answer,
                             bool LoggedIn)
{
    std::string framed = "следующая команда породила ошибку "_w + ReducedCommand + "\r\n" +
                         "\r\n***************************************\r\n"
                         "* Возникла ошибка, описание см. ниже. *\r\n"
                         "***************************************\r\n"_w +
                         "\r\n" + Answer;
    // The hint goes after the server's own text, on a line of its own.
    if (!LoggedIn)
        framed += "\r\n"_w + "возможная причина"_w + ":" + "\r\n" +
                  "вы были отключены от системы вследствие долгого периода неактивности и "
                  "надо снова зарегистрироваться"_w +
                  ".";
    return framed;
}

std::string AccountFromAnswer(const std::string &Answer)
{
    const std::string head = "субсчет "_w;
    const std::size_t p = Answer.find(head);
    if (p == std::string::npos)
        return {};
    // Example: "субсчет 12 создан" gives "12"; only the first occurrence of each marker counts.
    const std::string rest = Answer.substr(p + head.size());
    const std::size_t e = rest.find(" создан"_w);
    return e == std::string::npos ? rest : rest.substr(0, e);
}

std::vector<std::string> ParseUsersList(const std::string &Answer, bool &IsError)
{
    std::vector<std::string> names;
    // Only the first character is tested, so any answer starting with 'E' is an error; an empty
    // answer is not one and yields no names.
    IsError = !Answer.empty() && Answer[0] == 'E';
    if (IsError)
        return names;
    const std::size_t header = Answer.find("\r\n");
    // Without a line end there is nothing after the header line, and no names come back.
    std::string s = header == std::string::npos ? std::string() : Answer.substr(header + 2);
    const std::size_t end = s.find("\r\n\r\n");
    if (end != std::string::npos)
        s.erase(end);
    std::size_t pos = 0;
    // The loop stops when one character or none is left, so a line end after the last name adds no
    // empty name. Example: "HDR\r\nivan\r\npetr\r\n\r\nmore" gives ivan, petr.
    while (s.size() - pos > 1) {
        const std::size_t e = s.find("\r\n", pos);
        if (e == std::string::npos) {
            names.push_back(s.substr(pos));
            break;
        }
        names.push_back(s.substr(pos, e - pos));
        pos = e + 2;
    }
    return names;
}

// The same caption is what OpenPages::CurrentCaption returns for the journal and what
// ActivateByCaption matches it by.
std::string JournalPageCaption()
{
    return "* Журнал операций *"_w;
}

std::string CommandLinePageCaption()
{
    return "Командная строка"_w;
}

std::string BuiltInFormsPageCaption()
{
    return "Прикомпилированные формы"_w;
}

std::string TreeTextPageCaption()
{
    return "Дерево видов операций ™"_w;
}

std::string UnhandledPageCaption()
{
    return "Запрос еще не обрабатывается"_w;
}

} // namespace qdm
