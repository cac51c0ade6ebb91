#include "mainwindow/ui/MainWindowLoginHooks.h"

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

MainWindowLoginHooks::MainWindowLoginHooks(TForm1 &Form, AnswerDispatcher &Dispatcher)
    : m_form(&Form), m_dispatcher(Dispatcher)
{
}

void MainWindowLoginHooks::SetOpenFormsKeeper(OpenFormsKeeper *Keeper)
{
    m_keeper = Keeper;
}

void MainWindowLoginHooks::HideActivePage()
{
    if (m_form)
        m_form->HideActivePage();
}

void MainWindowLoginHooks::ShowActivePage()
{
    if (m_form)
        m_form->ShowActivePage();
}

void MainWindowLoginHooks::StopTimeOutTimer()
{
    if (m_idle)
        m_idle->StopTimeOutTimer();
}

void MainWindowLoginHooks::StartTimeOutTimer()
{
    if (m_idle)
        m_idle->StartTimeOutTimer();
}

void MainWindowLoginHooks::SetMainCaption(const std::string &Caption)
{
    if (m_form)
        m_form->SetMainCaption(Caption);
}

void MainWindowLoginHooks::ApplyFormFont(const FontInfo &Font)
{
    if (m_form)
        m_form->ApplyFormFont(Font);
}

// A login as another user: the pages of the one before go to his own file,
// then every form page is closed and emptied and the editor's rows let go.
void MainWindowLoginHooks::BeginUserSession(const std::string &UserFile)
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

void MainWindowLoginHooks::ShowOperationTree(bool Enabled)
{
    if (m_form)
        m_form->ShowOperationTree(Enabled);
}

void MainWindowLoginHooks::SetOptionsForm(TOptionsForm *Options)
{
    m_options = Options;
}

void MainWindowLoginHooks::SetOptionsWindow(OptionsWindowOnDemand *Options)
{
    m_onDemand = Options;
}

TOptionsForm *MainWindowLoginHooks::Options() const
{
    return m_onDemand ? m_onDemand->IfMade() : m_options.data();
}

void MainWindowLoginHooks::ClearUserList()
{
    if (m_onDemand)
        m_onDemand->ClearUserList();
    else if (m_options)
        m_options->ClearUserList();
}

void MainWindowLoginHooks::ScanClientForms(const std::string &Dir)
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
void MainWindowLoginHooks::LoadRegimes(const std::string &Path)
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

void MainWindowLoginHooks::RestoreOpenForms(const std::string &Path)
{
    if (!m_form)
        return;
    qdm::RestoreOpenForms(*m_form, m_dispatcher, Path);
    // The pages shown from now on are this user's: the end of the run
    // records them in this file.
    if (m_keeper)
        m_keeper->SetUserFile(Path);
}

void MainWindowLoginHooks::LoadSounds(const std::string &Path)
{
    if (!m_form)
        return;
    qdm::LoadSounds(m_form->session(), Path);
    if (TOptionsForm *options = Options())
        options->ShowSessionValues();
}

// The options window's buttons show the look and apply it (the journal
// follows the options' announcement).
void MainWindowLoginHooks::ApplyJournalView(bool Traditional, bool Table)
{
    if (m_onDemand)
        m_onDemand->ApplyJournalView(Traditional, Table);
    else if (m_options)
        m_options->ApplyJournalView(Traditional, Table);
}

void MainWindowLoginHooks::ShowServerForms(const ServerFormsNode &Root)
{
    if (m_form)
        m_form->ShowServerForms(Root);
}

void MainWindowLoginHooks::ProcessServerAnswer(const LinkReply &Reply, char Kind,
                                               const std::string &Context)
{
    if (m_form)
        m_dispatcher.ProcessServerAnswer(Reply, Kind, Context);
}

} // namespace qdm
