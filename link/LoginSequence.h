// The login: what the login dialog's button "Регистрация" runs
// (`TRegDlg.Button1Click`). It checks the link, builds `Credentials`, asks
// the server for the session's data in two batches, fills the login state
// (years, exchange directories, `Aliases`, `FormsRegistry`), saves the
// connection to "qdm.ini", builds the server-forms tree and runs the start
// commands.
//
// It talks to the server only through the installed request sender
// (`SetRequestSender`) and to windows only through `LoginHooks`; what the
// dialog must do afterwards comes back as a `LoginResult`. The link's own
// state (`TcpMode`, the bridge address, `IdleFlag`, the idle timer) it sets
// through link/LinkState.h and link/LinkHooks.h. Texts are Windows-1251.
#pragma once

#include "core/FontInfo.h"

#include <QDate>
#include <string>
#include <vector>

namespace qdm {

// What the dialog holds when the button is pressed. The login changes it as
// the dialog would show it: the directory field shows `ExchangeDir`, the user
// field is upper-cased, the password emptied, the histories extended.
struct LoginDialogFields {
    bool TcpChecked = true;  // "TCP/IP"; the link runs over the bridge
    bool BoxChecked = false; // "BOX"; the exchange directory
    std::string HostPort;
    std::vector<std::string> HostPortItems;
    std::string Dir;
    std::vector<std::string> DirItems;
    std::string User;
    std::vector<std::string> UserItems;
    std::string Password;
    bool BoundIPChecked = false;
    std::string BoundIP;
};

// The dialog's fields as "qdm.ini" holds them (the dialog's creation), with
// the defaults for what is missing.
LoginDialogFields ReadConnectionSettings();
// The host:port shown when "qdm.ini" has none.
inline const std::string DefaultHostPort = "192.168.0.10:3000";

// One node of the server-forms tree. A form node's text holds the form's
// name in its first 8 characters, then its caption.
struct ServerFormsNode {
    std::string Text;
    bool IsForm = false;
    int ImageIndex = -1; // 20 for forms
    std::vector<ServerFormsNode> Children;
};

// The tree built from a forms-list answer: line 1 is the root; a line that
// holds "отсутствуют" is passed over; a line beginning with five blanks is a
// group under the root (its text trimmed); any other non-empty line is a
// form under the current group, or under the root before the first group.
ServerFormsNode BuildServerFormsTree(const std::string &Answer);

// Where the dialog puts the focus when it is shown again.
enum class DialogField { None, HostPort, Directory, User };

enum class LoginOutcome {
    LoggedIn,    // every step done
    DialogAgain, // the dialog is shown again, focus in `Focus`
    EndedHidden, // the login stopped; the dialog stays hidden
    ProgramEnds, // fatal: the program quits at once, without the end-of-run
                 // saving (open forms, position), so nothing saved is lost
};

struct LoginResult {
    LoginOutcome Outcome = LoginOutcome::EndedHidden;
    DialogField Focus = DialogField::None;
    std::string MainCaption;                // the main window's caption
    std::vector<std::string> StartCommands; // the "N:" commands, in order
    ServerFormsNode ServerForms;            // the server-forms tree
};

// The window side of the login. Every call does nothing by default; the main
// window overrides what it shows.
class LoginHooks {
public:
    virtual ~LoginHooks() = default;
    // The compression library's version (`qddllver`), which the bridge's
    // banner must name.
    virtual std::string LibraryVersion();
    // The dialog is hidden (step 2; the login may show boxes after it).
    virtual void HideDialog() {}
    // Exchange directory mode: whether Dir (as `ExchangeDir` spells it) is a
    // directory. The default finds it on this file system (`LocalDirPath`).
    virtual bool DirectoryExists(const std::string &Dir);
    // Around batch 1 the active form page is hidden, and shown again after a
    // good answer. (The idle timer goes through the link's hooks.)
    virtual void HideActivePage() {}
    virtual void ShowActivePage() {}
    virtual void SetMainCaption(const std::string &Caption) {}
    // The main window's canvas and controls take the form font.
    virtual void ApplyFormFont(const FontInfo &Font) {}
    // The tree of operation kinds: `TreeView1` with its splitter and trace
    // button shown (width 200) when Enabled, hidden (width 0) when not.
    virtual void ShowOperationTree(bool Enabled) {}
    // The options window's user list `CheckListBoxUsers` is emptied.
    virtual void ClearUserList() {}
    // The client-forms tree: emptied, filled from Dir (adding registry rows
    // with `AppendFormsRegistryRow`), sorted. `ClientFormsEdit` shows Dir.
    virtual void ScanClientForms(const std::string &Dir) {}
    virtual void ApplyJournalView(bool Traditional, bool Table) {}
    virtual void ShowServerForms(const ServerFormsNode &Root) {}
    // The answer dispatcher: the tree (Kind 'T', Context "T"), the users
    // ('U', "U:") and the start commands (their first letter, "TabSheet").
    virtual void ProcessServerAnswer(const std::string &Command, const std::string &Answer,
                                     char Kind, const std::string &Context)
    {
    }
    // The per-user file at Path: regimes (they update
    // `CurrentHeaderRegimes`), open forms, sounds.
    virtual void LoadRegimes(const std::string &Path) {}
    virtual void RestoreOpenForms(const std::string &Path) {}
    virtual void LoadSounds(const std::string &Path) {}
};

// Appends (Name, Caption) at row `FormsCount` of `FormsRegistry` and counts
// it; false, and nothing written, when the table is full.
bool AppendFormsRegistryRow(const std::string &Name, const std::string &Caption);

// Refuses a user name that cannot name the per-user file or travel as a
// protocol field: "/", "\", "..", "·" or control characters (CR, LF).
// Why gets the message for the user.
bool AcceptableUserName(const std::string &Name, std::string &Why);

// The library version the client was built for, and the bridge's banner.
inline const std::string RequiredLibraryVersion = "v. 1.8 Crypt";
inline const std::string BridgeBanner = "ZRK-IP Bridge v.1.9U, DLL: ";

// The dialog's start check: false (after the error box) when the library's
// version is not the required one; the program then ends.
bool CheckLibraryVersion(const std::string &Version);

// The login. Today is the computer's date (its year decides the year change).
LoginResult RunLoginSequence(LoginDialogFields &Fields, LoginHooks &Hooks,
                             const QDate &Today = QDate::currentDate());

// The two batches, as sent.
std::string LoginBatch1();
std::string LoginBatch2();

} // namespace qdm
