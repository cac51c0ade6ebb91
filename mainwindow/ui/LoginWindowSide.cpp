#include "mainwindow/ui/LoginWindowSide.h"

#include "core/Session.h"
#include "link/IdleTimeout.h"
#include "mainwindow/ClientForms.h"
#include "mainwindow/ui/IdleTimers.h"
#include "mainwindow/ui/OpenFormsKeeping.h"
#include "mainwindow/ui/OpenFormsRestore.h"
#include "mainwindow/ui/OptionsWindowOnDemand.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "settings/RegimesFile.h"
#include "settings/SessionValues.h"
#include "settings/SoundSettings.h"
#include "settings/ui/TOptionsForm.h"

namespace qdm {

LoginWindowSide::LoginWindowSide(TForm1 &Form, AnswerDispatcher &Dispatcher)
    : m_form(&Form), m_dispatcher(Dispatcher)
{
}

void LoginWindowSide::SetOpenFormsKeeper(OpenFormsKeeper *Keeper)
{
    m_keeper = Keeper;
}

void LoginWindowSide::HideActivePage()
{
    if (m_form)
        m_form->HideActivePage();
}

void LoginWindowSide::ShowActivePage()
{
    if (m_form)
        m_form->ShowActivePage();
}

void LoginWindowSide::StopTimeOutTimer()
{
    if (m_idle)
        m_idle->StopTimeOutTimer();
}

void LoginWindowSide::StartTimeOutTimer()
{
    if (m_idle)
        m_idle->StartTimeOutTimer();
}

void LoginWindowSide::SetMainCaption(const std::string &Caption)
{
    if (m_form)
        m_form->SetMainCaption(Caption);
}

void LoginWindowSide::ApplyFormFont(const FontInfo &Font)
{
    if (m_form)
        m_form->ApplyFormFont(Font);
}

// A login as another user: the pages of the one before go to his own file,
// then every form page is closed and emptied and the editor's rows let go.
void LoginWindowSide::BeginUserSession(const std::string &UserFile)
{
    if (!m_form)
        return;
    OpenFormsKeeper *keeper = m_keeper;
    if (!keeper || keeper->UserFile().empty() || keeper->UserFile() == UserFile)
        return;
    keeper->SaveOpenForms();
    keeper->SetUserFile({});
    m_form->ForgetUserPages();
}

void LoginWindowSide::ShowOperationTree(bool Enabled)
{
    if (m_form)
        m_form->ShowOperationTree(Enabled);
}

void LoginWindowSide::SetOptionsForm(TOptionsForm *Options)
{
    m_options = Options;
}

void LoginWindowSide::SetOptionsWindow(OptionsWindowOnDemand *Options)
{
    m_onDemand = Options;
}

TOptionsForm *LoginWindowSide::Options() const
{
    return m_onDemand ? m_onDemand->IfMade() : m_options.data();
}

void LoginWindowSide::ClearUserList()
{
    if (m_onDemand)
        m_onDemand->ClearUserList();
    else if (m_options)
        m_options->ClearUserList();
}

void LoginWindowSide::ScanClientForms(const std::string &Dir)
{
    if (!m_form)
        return;
    ClientFormsNode forms;
    const UserMessages unreadable = qdm::ScanClientForms(m_form->session(), forms, Dir);
    m_form->session().Dialogs().Show(unreadable);
    m_form->ShowClientForms(forms);
    // "Формы на клиенте в этой директории" shows the directory.
    ShowClientFormsDir(m_form->session(), Dir);
    if (TOptionsForm *options = Options())
        options->ShowSessionValues();
}

// The regimes into the session; the idle time-out with the user's minutes
// (`IdleFlag` on: one whole interval without an exchange drops the
// password) and the page auto-close running.
void LoginWindowSide::LoadRegimes(const std::string &Path)
{
    if (!m_form)
        return;
    Session &S = m_form->session();
    qdm::LoadRegimes(S, Path);
    if (TOptionsForm *options = Options())
        options->ShowSessionValues();
    StartIdleInterval(S);
    if (m_idle) {
        m_idle->SetTimeOutInterval(TimeOutIntervalMs(S));
        m_idle->EnableTimerToCloseInactive();
    }
}

void LoginWindowSide::RestoreOpenForms(const std::string &Path)
{
    if (!m_form)
        return;
    qdm::RestoreOpenForms(*m_form, m_dispatcher, Path);
    // The pages shown from now on are this user's: the end of the run
    // records them in this file.
    if (m_keeper)
        m_keeper->SetUserFile(Path);
}

void LoginWindowSide::LoadSounds(const std::string &Path)
{
    if (!m_form)
        return;
    qdm::LoadSounds(m_form->session(), Path);
    if (TOptionsForm *options = Options())
        options->ShowSessionValues();
}

// The options window's buttons show the look and apply it (the journal
// follows the options' announcement).
void LoginWindowSide::ApplyJournalView(bool Traditional, bool Table)
{
    if (m_onDemand)
        m_onDemand->ApplyJournalView(Traditional, Table);
    else if (m_options)
        m_options->ApplyJournalView(Traditional, Table);
}

void LoginWindowSide::ShowServerForms(const ServerFormsNode &Root)
{
    if (m_form)
        m_form->ShowServerForms(Root);
}

void LoginWindowSide::ProcessServerAnswer(const LinkReply &Reply, char Kind,
                                          const std::string &Context)
{
    if (m_form)
        m_dispatcher.ProcessServerAnswer(Reply, Kind, Context);
}

} // namespace qdm
