// The main window's side of the login: what `RunLoginSequence` asks of the
// windows, done through `TForm1`'s slots, the answer dispatcher, the idle
// timers and, when one is set, the options window. The per-user settings are
// read into the session whether or not there is an options window. The client forms are scanned
// into the catalogue (mainwindow/ClientForms.h).
#pragma once

#include "link/LoginSequence.h"

#include <QPointer>

namespace qdm {

class AnswerDispatcher;
class IdleTimers;
class OpenFormsKeeper;
class OptionsWindowOnDemand;
class TForm1;
class TOptionsForm;

class LoginWindowSide : public LoginHooks {
public:
    LoginWindowSide(TForm1 &Form, AnswerDispatcher &Dispatcher);
    // The options window whose user list, journal look and fields the login
    // sets; not owned, nullptr none.
    void SetOptionsForm(TOptionsForm *Options);
    // The same for a window made on first use, which keeps the user list
    // and applies the journal look until then; not owned.
    void SetOptionsWindow(OptionsWindowOnDemand *Options);
    // The idle timers that the login stops, starts and sets to the user's
    // time-out; not owned, nullptr none.
    void SetIdleTimers(IdleTimers *Idle) { m_idle = Idle; }
    // The keeper of the open forms, which records the pages of the user
    // before and learns the new user's file; not owned, nullptr none.
    void SetOpenFormsKeeper(OpenFormsKeeper *Keeper);

    void HideActivePage() override;
    void ShowActivePage() override;
    void StopTimeOutTimer() override;
    void StartTimeOutTimer() override;
    void SetMainCaption(const std::string &Caption) override;
    void ApplyFormFont(const FontInfo &Font) override;
    void BeginUserSession(const std::string &UserFile) override;
    void ShowOperationTree(bool Enabled) override;
    void ClearUserList() override;
    void ScanClientForms(const std::string &Dir) override;
    void ApplyJournalView(bool Traditional, bool Table) override;
    void ShowServerForms(const ServerFormsNode &Root) override;
    void ProcessServerAnswer(const LinkReply &Reply, char Kind,
                             const std::string &Context) override;
    void LoadRegimes(const std::string &Path) override;
    void RestoreOpenForms(const std::string &Path) override;
    void LoadSounds(const std::string &Path) override;

private:
    QPointer<TForm1> m_form;
    AnswerDispatcher &m_dispatcher;
    // The options window when it exists (made up front or since).
    TOptionsForm *Options() const;

    QPointer<TOptionsForm> m_options;
    OptionsWindowOnDemand *m_onDemand = nullptr;
    IdleTimers *m_idle = nullptr;
    QPointer<OpenFormsKeeper> m_keeper;
};

} // namespace qdm
