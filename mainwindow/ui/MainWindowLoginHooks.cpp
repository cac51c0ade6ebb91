#include "mainwindow/ui/MainWindowLoginHooks.h"

#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/TForm1.h"

namespace qdm {

MainWindowLoginHooks::MainWindowLoginHooks(TForm1 &Form) : m_form(&Form)
{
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
    if (m_form)
        m_form->StopTimeOutTimer();
}

void MainWindowLoginHooks::StartTimeOutTimer()
{
    if (m_form)
        m_form->StartTimeOutTimer();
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

void MainWindowLoginHooks::ShowOperationTree(bool Enabled)
{
    if (m_form)
        m_form->ShowOperationTree(Enabled);
}

void MainWindowLoginHooks::ScanClientForms(const std::string &)
{
    if (m_form)
        m_form->ResetClientForms();
}

void MainWindowLoginHooks::ApplyJournalView(bool Traditional, bool Table)
{
    if (m_form)
        emit m_form->ApplyJournalView(Traditional, Table);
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
        m_form->Dispatcher().ProcessServerAnswer(Reply, Kind, Context, nullptr);
}

} // namespace qdm
