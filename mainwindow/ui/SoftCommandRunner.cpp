#include "mainwindow/ui/SoftCommandRunner.h"

#include "core/LocalFiles.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/SoftCommands.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/DesktopServices.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/PreviewPanel.h"
#include "mainwindow/ui/TForm1.h"
#include "settings/ReportPeriod.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/OwnedControls.h"

#include <QFileInfo>
#include <QToolButton>

namespace qdm {
namespace {

// A function button: a push button, check box or radio button (never a
// tool button: labels and argument buttons are those).
bool IsFunctionButton(const QWidget *W)
{
    return qobject_cast<const QAbstractButton *>(W) && !qobject_cast<const QToolButton *>(W);
}

// Depth first: the children in order, a container before its next sibling.
QAbstractButton *FindFunctionButton(const QWidget *Parent, int Code)
{
    for (QWidget *w : ChildWidgets(Parent)) {
        if (IsFunctionButton(w) && Tag(w) == Code)
            return static_cast<QAbstractButton *>(w);
        if (QAbstractButton *inner = FindFunctionButton(w, Code))
            return inner;
    }
    return nullptr;
}

void CollectSlots(const QWidget *Parent, std::bitset<21> &Slots)
{
    for (QWidget *w : ChildWidgets(Parent)) {
        if (IsFunctionButton(w) && Tag(w) >= 1 && Tag(w) <= 20)
            Slots.set(static_cast<std::size_t>(Tag(w)));
        CollectSlots(w, Slots);
    }
}

} // namespace

SoftCommandRunner::SoftCommandRunner(TForm1 &Form, DesktopServices &Desktop, PreviewPanel &Preview,
                                     QObject *parent)
    : QObject(parent), m_form(Form), m_session(Form.session()), m_desktop(Desktop),
      m_preview(Preview)
{
}

ActivePageKind SoftCommandRunner::KindOfActivePage() const
{
    FormPages &pages = m_form.Pages();
    if (!pages.ActivePage())
        return ActivePageKind::None;
    return pages.JournalPageActive() ? ActivePageKind::Journal : ActivePageKind::Form;
}

std::bitset<21> SoftCommandRunner::SlotsOfActivePage() const
{
    std::bitset<21> taken;
    if (const QWidget *page = m_form.Pages().ActivePage())
        CollectSlots(page, taken);
    return taken;
}

bool SoftCommandRunner::RunSoftButton(int Code)
{
    FormPages &pages = m_form.Pages();
    QWidget *page = pages.ActivePage();
    if (!page || pages.JournalPageActive())
        return false;
    QAbstractButton *button = FindFunctionButton(page, Code);
    if (!button)
        return false;
    RunCommand(button, TrimCopy(HintOf(button)));
    return true;
}

void SoftCommandRunner::RunCommand(QAbstractButton *Button, const std::string &C)
{
    const SoftCommandKind kind = KindOfSoftCommand(C);
    if (kind == SoftCommandKind::Close) {
        m_form.Pages().CloseFormPage(m_form.Pages().ActivePage());
        return;
    }
    m_session.CurrentOperationKey = "ZZZZ-999";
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
        SendRequest(Button, C);
        break;
    }
}

void SoftCommandRunner::JournalJump(const std::string &C)
{
    const JournalJumpCommand jump = PrepareJournalJump(C);
    if (!jump.Key.empty())
        m_session.CurrentOperationKey = jump.Key;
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
        m_form.Pages().Activate(m_form.Pages().JournalPage());
    }
    m_session.CurrentOperationKey = r.Key;
    emit JournalJumpAnswered(r.Answer, r.Year);
}

void SoftCommandRunner::OpenDirectory(const std::string &C)
{
    const std::string path = SoftCommandTarget(C);
    auto report = [this, &path](ShellOutcome o) {
        if (const std::string m = ShellFailureMessage(o, false, path); !m.empty())
            m_session.Dialogs().ShowErrorBox(m);
    };
    if (!IsLocalDirectoryPath(path)) {
        report(ShellOutcome::PathNotFound);
        return;
    }
    const QString dir = WinToQString(path);
    if (!QFileInfo(dir).isDir()) {
        const bool create =
            m_session.Regimes.CreateDirSoftButtons ||
            m_session.Dialogs().AskYesNo(MissingDirectoryQuestion(path), {}, BoxKind::Information);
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
    if (r.UsePreviewBrowserWindow && IsSidePanelProgram(p.Program, r.ListProgramsForSidePanel)) {
        m_preview.ShowTarget(p.Program);
        return;
    }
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
    const ShellOutcome outcome =
        address ? m_desktop.OpenMail(*address) : ShellOutcome::NoAssociation;
    if (const std::string m = ShellFailureMessage(outcome, true, target); !m.empty())
        m_session.Dialogs().ShowErrorBox(m);
}

void SoftCommandRunner::SendRequest(QAbstractButton *Button, const std::string &C)
{
    if (C.empty())
        return;
    KeepCommandYear(m_session, m_session.SecondYear);
    const LinkReply reply = m_form.Dispatcher().Requests().Send(
        {C, C[0], "TabSheet", HeaderKind::Options, m_session.NewYearExchangeDir});
    const std::string context =
        reply.Answer.find("N:AUTO:#CLOSE") != std::string::npos ? "AUTO:#CLOSE" : "TabSheet";
    m_form.Dispatcher().ProcessServerAnswer(reply, C[0], context, Button);
}

} // namespace qdm
