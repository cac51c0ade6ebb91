#include "mainwindow/ui/SoftCommandRunner.h"

#include "core/LocalFiles.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/KeyMap.h"
#include "mainwindow/SoftCommands.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/DesktopServices.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/PopupAnswers.h"
#include "mainwindow/ui/PreviewPanel.h"
#include "mainwindow/ui/TForm1.h"
#include "settings/ReportPeriod.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/OwnedControls.h"

#include <QApplication>
#include <QFileInfo>
#include <QToolButton>
#include <exception>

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

bool Within(const QWidget *W, const char *Name)
{
    for (; W; W = W->parentWidget())
        if (W->objectName() == QLatin1String(Name))
            return true;
    return false;
}

} // namespace

SoftCommandRunner::SoftCommandRunner(TForm1 &Form, DesktopServices &Desktop, PreviewPanel &Preview,
                                     QObject *parent)
    : QObject(parent), m_form(Form), m_session(Form.session()), m_desktop(Desktop),
      m_preview(Preview)
{
}

KeyInput SoftCommandRunner::KeyInputOf(int Key, Qt::KeyboardModifiers Shift) const
{
    KeyInput in;
    in.Key = Key;
    in.ShiftHeld = (Shift & Qt::ShiftModifier) || m_session.KeyHeld == 16;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && Within(focus, "CMDRichEdit"))
        in.Focus = KeyFocus::Console;
    else if (focus && Within(focus, "QuestionsPanel"))
        in.Focus = KeyFocus::QuestionControl;
    const QWidget *page = m_form.Pages().ActivePage();
    if (!page)
        in.Page = ActivePageKind::None;
    else if (m_form.Pages().JournalPageActive())
        in.Page = ActivePageKind::Journal;
    else
        in.Page = ActivePageKind::Form;
    if (page)
        CollectSlots(page, in.Slots);
    return in;
}

void SoftCommandRunner::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    try {
        RunKey(Key, Shift);
    } catch (const std::exception &e) {
        m_session.Dialogs().ShowErrorBox(e.what());
    }
}

void SoftCommandRunner::RunKey(int Key, Qt::KeyboardModifiers Shift)
{
    const KeyAction a = DispatchKey(KeyInputOf(Key, Shift));
    if (a.HoldShift)
        m_session.KeyHeld = 16;
    FormPages &pages = m_form.Pages();
    switch (a.Run) {
    case KeyAction::Nothing:
        break;
    case KeyAction::SoftCommand:
        if (RunSoftButton(a.Number) && a.DropPendingRefresh)
            m_form.StopBceButtonClickTimer();
        break;
    case KeyAction::NotYetAvailable:
        m_session.Dialogs().ShowInfo(NotYetAvailableText(a.Number));
        break;
    case KeyAction::OpenMenuBar:
        m_form.OpenMenuBar();
        break;
    case KeyAction::Postings:
        m_form.Actions().Trigger(Command::LeafButton);
        break;
    case KeyAction::NewOperation:
        m_form.Actions().Trigger(Command::NewButton);
        break;
    case KeyAction::ReplaceOperation:
        m_form.Actions().Trigger(Command::ReplaceButton);
        break;
    case KeyAction::DeleteOperation:
        m_form.Actions().Trigger(Command::DeleteButton);
        break;
    case KeyAction::SearchHelp:
        m_form.Actions().Trigger(Command::SpeedButton7);
        break;
    case KeyAction::CloseActivePage:
        pages.CloseFormPage(pages.ActivePage());
        break;
    case KeyAction::JournalEscape:
        JournalEscape();
        break;
    }
}

void SoftCommandRunner::JournalEscape()
{
    if (QWidget *popup = LastPopupAnswer(m_form)) {
        FreeControl(popup);
        return;
    }
    m_form.Pages().CloseFormPage(m_form.Pages().ActivePage());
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
        m_form.Pages().Activate(m_form.TabSheet0());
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
