// The login: what the login dialog's button "Регистрация" runs
// (`TRegDlg.Button1Click`). It checks the link, builds `Credentials`, asks
// the server for the session's data in two batches, fills the session
// (years, exchange directories, `Aliases`, `FormsRegistry`), saves the
// connection to "qdm.ini", builds the server-forms tree and runs the start
// commands.
//
// It talks to the server only through the `RequestLink` it is given and to
// the main window only through `LoginHooks`; the dialog that runs it hides
// itself when told (`HideDialog`). What the dialog must do afterwards, the
// boxes it must show first included, comes back as a `LoginResult`.
// Texts are Windows-1251.
#pragma once

#include "core/FontInfo.h"
#include "core/UserMessage.h"
#include "link/ConnectionSettings.h"
#include "link/RequestLink.h"
#include "link/ServerFormsTree.h"

#include <QDate>
#include <functional>
#include <string>
#include <vector>

namespace qdm {

class Session;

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
    // What the login has to tell the user, in order: why it stopped (the
    // link's failure, the server's refusal ...), or a date of the period the
    // options window's pickers refused. The dialog shows them before it
    // acts on `Outcome`.
    UserMessages Messages;
};

// The window side of the login. Every call does nothing by default; the main
// window overrides what it shows (mainwindow/ui/LoginWindowSide.h).
class LoginHooks {
public:
    virtual ~LoginHooks() = default;
    // The compression library's version (`qddllver`), which the bridge's
    // banner must name.
    virtual std::string LibraryVersion();
    // Exchange directory mode: whether Dir (as `ExchangeDir` spells it) is a
    // directory. The default finds it on this file system (`LocalDirPath`).
    virtual bool DirectoryExists(const std::string &Dir);
    // Around batch 1 the active form page is hidden, and shown again after a
    // good answer.
    virtual void HideActivePage() {}
    virtual void ShowActivePage() {}
    // The main window's `TimeOutTimer`: stopped after batch 1, started again
    // (a fresh interval) when the user is logged in, stopped when a later
    // step refuses the login.
    virtual void StopTimeOutTimer() {}
    virtual void StartTimeOutTimer() {}
    virtual void SetMainCaption(const std::string &Caption) {}
    // The main window's canvas and controls take the form font.
    virtual void ApplyFormFont(const FontInfo &Font) {}
    // The server accepted the login of the user whose per-user file is
    // UserFile (batch 1 answered, access not refused), before anything of
    // his is shown, his caption included: another user's pages and typing
    // must not pass to him.
    virtual void BeginUserSession(const std::string &UserFile) {}
    // The tree of operation kinds: `TreeView1` with its splitter and trace
    // button shown (width 200) when Enabled, hidden (width 0) when not.
    virtual void ShowOperationTree(bool Enabled) {}
    // The options window's user list `CheckListBoxUsers` is emptied.
    virtual void ClearUserList() {}
    // The client-forms tree: emptied, filled from Dir (adding registry rows
    // with `Session::AppendFormsRegistryRow`), sorted. `ClientFormsEdit`
    // shows Dir.
    virtual void ScanClientForms(const std::string &Dir) {}
    virtual void ApplyJournalView(bool Traditional, bool Table) {}
    virtual void ShowServerForms(const ServerFormsNode &Root) {}
    // The answer dispatcher: the tree (Kind 'T', Context "T"), the users
    // ('U', "U:") and the start commands (their first letter, "TabSheet").
    virtual void ProcessServerAnswer(const LinkReply &Reply, char Kind, const std::string &Context)
    {
    }
    // The per-user file at Path: regimes (they update the session's
    // `CurrentHeaderRegimes` and `Regimes`), open forms, sounds.
    virtual void LoadRegimes(const std::string &Path) {}
    virtual void RestoreOpenForms(const std::string &Path) {}
    virtual void LoadSounds(const std::string &Path) {}
};

// The error box that refuses a user name that cannot name the per-user
// file or travel as a protocol field ("/", "\", "..", "·" or control
// characters, CR and LF among them); nothing for a name that can.
[[nodiscard]] MaybeMessage UserNameRefusal(const std::string &Name);

// The library version the client was built for, and the bridge's banner.
inline const std::string RequiredLibraryVersion = "v. 1.8 Crypt";
inline const std::string BridgeBanner = "ZRK-IP Bridge v.1.9U, DLL: ";

// The dialog's start check: the error box when the library's version is not
// the required one (the program then ends); nothing when it is.
[[nodiscard]] MaybeMessage LibraryVersionRefusal(const std::string &Version);

// The login. Today is the computer's date (its year decides the year change).
// HideDialog hides the dialog that runs the login (step 2, once the user
// name is accepted; boxes may follow it); none: there is no dialog.
LoginResult RunLoginSequence(Session &S, RequestLink &Link, LoginDialogFields &Fields,
                             LoginHooks &Hooks, const QDate &Today = QDate::currentDate(),
                             const std::function<void()> &HideDialog = {});

// The two batches, as sent.
std::string LoginBatch1();
std::string LoginBatch2(const Session &S);

} // namespace qdm
