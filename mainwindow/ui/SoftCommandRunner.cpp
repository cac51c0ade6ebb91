/*
 * Runs the commands of a form page's function buttons, whose hints hold the command text.
 * `RunSoftButton` finds the button by its code on the active form page and passes its trimmed hint
 * to `RunCommand`. That method classifies the command and routes it to one of several actions:
 * closing the page, jumping to the journal, emitting a signal for an operation line, opening a
 * directory, program or mail, or sending a server request. Shell failures are turned into messages
 * through `ShellFailureMessage` and shown in error boxes.
 */
#include "mainwindow/ui/SoftCommandRunner.h"

#include "core/LocalFiles.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/SoftCommands.h"
#include "mainwindow/ui/DesktopServices.h"
#include "mainwindow/ui/FormControls.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/PreviewPanel.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "settings/ReportPeriod.h"
#include "widgets/ControlSearch.h"
#include "widgets/OwnedControls.h"
#include "widgets/PageTabs.h"

#include <QFileInfo>
#include <QTextEdit>
#include <QToolButton>

namespace qdm {
namespace {

// Depth first: the children in order, a container before its next sibling.
FunctionButton *FindFunctionButton(const QWidget *Parent, int Code)
{
    // The first button in this walk whose tag equals Code wins; later buttons with the same code
    // are never reached.
    for (QWidget *w : ChildWidgets(Parent)) {
        if (auto *b = dynamic_cast<FunctionButton *>(w); b && b->Tag() == Code)
            return b;
        if (FunctionButton *inner = FindFunctionButton(w, Code))
            return inner;
    }
    return nullptr;
}

void CollectSlots(const QWidget *Parent, std::bitset<21> &Slots)
{
    for (QWidget *w : ChildWidgets(Parent)) {
        // Only tags 1 to 20 set a bit; bit 0 and tags outside that range are never marked.
        if (auto *b = dynamic_cast<FunctionButton *>(w); b && b->Tag() >= 1 && b->Tag() <= 20)
            Slots.set(static_cast<std::size_t>(b->Tag()));
        CollectSlots(w, Slots);
    }
}

} // namespace

SoftCommandRunner::SoftCommandRunner(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                                     DesktopServices &Desktop, PreviewPanel &Preview,
                                     QObject *parent)
    : QObject(parent), m_form(Form), m_dispatcher(Dispatcher), m_pages(Pages),
      m_session(Dispatcher.session()), m_desktop(Desktop), m_preview(Preview)
{
}

ActivePageKind SoftCommandRunner::KindOfActivePage() const
{
    // While the journal is active, a missing journal page gives None; a form page is never
    // reported in that case.
    if (m_pages.Model().JournalActive())
        return m_pages.JournalPage() ? ActivePageKind::Journal : ActivePageKind::None;
    return m_pages.ActiveSheet() ? ActivePageKind::Form : ActivePageKind::None;
}

std::bitset<21> SoftCommandRunner::SlotsOfActivePage() const
{
    std::bitset<21> taken;
    if (const TMyTabSheet *page = m_pages.ActiveSheet())
        CollectSlots(page, taken);
    return taken;
}

bool SoftCommandRunner::RunSoftButton(int Code)
{
    const TMyTabSheet *page = m_pages.ActiveSheet();
    // Soft buttons run only on a form page; with the journal in front, every code gives false.
    if (!page || m_pages.Model().JournalActive())
        return false;
    FunctionButton *button = FindFunctionButton(page, Code);
    if (!button)
        return false;
    RunCommand(TrimCopy(button->Hint()));
    return true;
}

void SoftCommandRunner::RunCommand(const std::string &C)
{
    const SoftCommandKind kind = KindOfSoftCommand(C);
    // Close is handled before the operation key is reset, so closing keeps the current operation
    // key.
    if (kind == SoftCommandKind::Close) {
        m_pages.Model().ClosePage(m_pages.Model().CurrentIndex());
        return;
    }
    // Every other command starts from this key; a journal jump may replace it later.
    m_pages.Model().SetCurrentOperationKey("ZZZZ-999");
    switch (kind) {
    case SoftCommandKind::Close:
        break;
    case SoftCommandKind::JournalJump:
        JournalJump(C);
        break;
    case SoftCommandKind::OpenOperation:
        emit OperationLineChosen(C);
        break;
    case SoftCommandKind::Directory:
        OpenDirectory(C);
        break;
    case SoftCommandKind::Program:
        StartProgram(C);
        break;
    case SoftCommandKind::Mail:
        OpenMail(C);
        break;
    case SoftCommandKind::Request:
        SendRequest(C);
        break;
    }
}

void SoftCommandRunner::JournalJump(const std::string &C)
{
    const JournalJumpCommand jump = PrepareJournalJump(C);
    if (!jump.Key.empty())
        m_pages.Model().SetCurrentOperationKey(jump.Key);
    // The command's year is kept even when the jump fails.
    const JournalJumpResult r = RunJournalJump(m_session, m_form.link(), jump.Request);
    KeepCommandYear(m_session, r.Year);
    if (!r.Found) {
        m_session.StatusMessageBeep(r.Failure);
        return;
    }
    {
        // The journal comes to the front with the operation's day; it is not
        // asked for its period first.
        TForm1::QuietGuard quiet(&m_form);
        // The guard covers only this page switch, so making the journal current does not start a
        // page refresh.
        m_pages.Model().SetCurrent(kJournalPage);
    }
    // The key found by the jump replaces the one prepared from the command, and it is set before
    // listeners get the answer.
    m_pages.Model().SetCurrentOperationKey(r.Key);
    emit JournalJumpAnswered(r.Answer, r.Year);
}

void SoftCommandRunner::OpenDirectory(const std::string &C)
{
    const std::string path = SoftCommandTarget(C);
    auto report = [this, &path](ShellOutcome o) {
        if (const std::string m = ShellFailureMessage(o, false, path); !m.empty())
            m_session.Dialogs().ShowErrorBox(m);
    };
    // A path that is not local is reported as not found, and nothing is created for it.
    if (!IsLocalDirectoryPath(path)) {
        report(ShellOutcome::PathNotFound);
        return;
    }
    const QString dir = WinToQString(path);
    if (!QFileInfo(dir).isDir()) {
        // With `CreateDirSoftButtons` on, a missing directory is created without a question. If
        // the user says no, nothing is reported, and the check below then skips opening.
        const bool create =
            m_session.Regimes.CreateDirSoftButtons ||
            m_session.Dialogs().AskYesNo(MissingDirectoryQuestion(path), {}, BoxKind::Information);
        // A failed creation shows its own message and stops here, so the generic shell report is
        // not shown as well.
        if (create && !ForceDirectoryPath(WinToUtf8(path))) {
            m_session.Dialogs().ShowErrorBox(DirectoryNotCreatedMessage(path));
            return;
        }
    }
    if (QFileInfo(dir).isDir())
        report(m_desktop.OpenDirectory(path));
}

void SoftCommandRunner::StartProgram(const std::string &C)
{
    const ProgramCommand p = SplitProgramCommand(SoftCommandTarget(C));
    const OptionRegimes &r = m_session.Regimes;
    // A program meant for the side panel opens in the preview without asking for confirmation.
    if (r.UsePreviewBrowserWindow && IsSidePanelProgram(p.Program, r.ListProgramsForSidePanel)) {
        m_preview.ShowTarget(p.Program);
        return;
    }
    // An empty program name is reported as file not found; if the user declines the question, the
    // method returns with no message.
    ShellOutcome outcome = ShellOutcome::FileNotFound;
    if (!p.Program.empty()) {
        if (!m_session.Dialogs().AskYesNo(ProgramStartQuestion(p)))
            return;
        outcome = m_desktop.StartProgram(p.Program, p.Arguments);
    }
    if (const std::string m = ShellFailureMessage(outcome, false, p.Program); !m.empty())
        m_session.Dialogs().ShowErrorBox(m);
}

void SoftCommandRunner::OpenMail(const std::string &C)
{
    const std::string target = SoftCommandTarget(C);
    const std::optional<std::string> address = MailAddressOf(target);
    // A target with no mail address is reported as having no association, and no mail client is
    // started.
    const ShellOutcome outcome =
        address ? m_desktop.OpenMail(*address) : ShellOutcome::NoAssociation;
    if (const std::string m = ShellFailureMessage(outcome, true, target); !m.empty())
        m_session.Dialogs().ShowErrorBox(m);
}

// The function button asked: its form's page comes to the front.
void SoftCommandRunner::SendRequest(const std::string &C)
{
    // An empty command is dropped here because its first character is used below as the request
    // letter.
    if (C.empty())
        return;
    KeepCommandYear(m_session, m_session.SecondYear);
    const LinkReply reply = m_dispatcher.Requests().Send(
        {C, C[0], "TabSheet", HeaderKind::Options, m_session.NewYearExchangeDir});
    // When the server's answer itself asks to close the form, the context tells the dispatcher so;
    // otherwise the answer is handled as a page answer.
    const std::string context =
        reply.Answer.find("N:AUTO:#CLOSE") != std::string::npos ? "AUTO:#CLOSE" : "TabSheet";
    m_dispatcher.ProcessServerAnswer(reply, C[0], context, Asker::User);
}

} // namespace qdm
