// The logic of the answer dispatcher: reducing the command that was sent,
// choosing where an answer goes by its command letter and display context,
// framing server errors, and reading the texts of the account-created and
// user-list answers. The dispatcher (pages/AnswerDispatcher.h) applies the
// results to the pages and announces the rest.
//
// All texts are Windows-1251.
#pragma once

#include <string>
#include <vector>

namespace qdm {

// Where an answer goes.
enum class AnswerRoute {
    Nothing,          // A with "AUTO"; C, 0, P
    AccountCreated,   // A with any other context
    CommandLinePage,  // B, E, S, V, W, %; U without "U:"
    UserList,         // U with "U:"
    JournalReload,    // O
    DeleteAnswer,     // D: reload when "удалено", else an error box
    JournalGrid,      // J with "J"
    JournalTextPage,  // J with any other context
    BuiltInFormsPage, // N
    FormPage,         // F, G, R with "TabSheet" or "AUTO:#CLOSE"
    PopupWindow,      // F, G, R with any other context (the window's caption)
    OperationTree,    // T with "T"
    TreeTextPage,     // T with any other context
    UnhandledPage,    // any other letter
};

// Letters are matched without regard to case.
AnswerRoute RouteAnswer(char Letter, const std::string &Context);

// The command as sent (credentials, options header, "·", command) reduced
// to "·" + command. Without a sender the header is cut by its usual length
// (8); with one, by its "·".
std::string ReduceCommand(const std::string &Cmd, bool HasSender);

// The framed text of a server error answer; with `LoggedIn` false the
// inactivity hint is added.
std::string FrameServerError(const std::string &ReducedCommand, const std::string &Answer,
                             bool LoggedIn);
// True when the answer is framed: "E-" (capital E) at the start and a
// context other than "U:".
bool NeedsErrorFrame(const std::string &Answer, const std::string &Context);

// The account named in an account-created answer: the text between
// "субсчет " and " создан"; '' without the first, the whole rest without
// the second.
std::string AccountFromAnswer(const std::string &Answer);

// The user list of a users answer: the header line skipped, one name a
// line up to the first empty line. An answer beginning with "E" carries no
// list (empty result, `IsError` true).
std::vector<std::string> ParseUsersList(const std::string &Answer, bool &IsError);

// The caption of the journal page, page 0 of `PageControl1`.
std::string JournalPageCaption(); // "* Журнал операций *"
// Text page captions of the dispatcher.
std::string CommandLinePageCaption();  // "Командная строка"
std::string BuiltInFormsPageCaption(); // "Прикомпилированные формы"
std::string TreeTextPageCaption();     // "Дерево видов операций ™"
std::string UnhandledPageCaption();    // "Запрос еще не обрабатывается"

} // namespace qdm
