/*
 * Turns key presses of the main window into actions. KeyInputOf gathers the key, the shift state,
 * the focus owner, and the kind and slots of the active page. DispatchKey decides what to run, and
 * RunKey carries it out through soft commands, tool bar commands, dialogs or page closing. Keys
 * arrive from the form's KeyPressed, from the close button as Esc (27), and, through the 1 ms
 * single-shot timer, as a deferred key with no modifiers. m_keyHeld is set to 16 by a HoldShift
 * action and cleared on any key release. Any std::exception raised on the way is shown as an error
 * box.
 */
#include "mainwindow/ui/MainKeyMap.h"

#include "core/EnableTimer.h"
#include "core/Session.h"
#include "mainwindow/ui/SoftCommandRunner.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PopupAnswerList.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <exception>

namespace qdm {

namespace {

// The tool bar's command that a function key runs when no soft command
// takes it.
Command CommandOfKey(KeyAction::What Run)
{
    // Any other value, NewOperation included, falls to the New button.
    switch (Run) {
    case KeyAction::Postings:
        return Command::LeafButton;
    case KeyAction::ReplaceOperation:
        return Command::ReplaceButton;
    case KeyAction::DeleteOperation:
        return Command::DeleteButton;
    case KeyAction::SearchHelp:
        return Command::SpeedButton7;
    case KeyAction::NewOperation:
    default:
        return Command::NewButton;
    }
}

} // namespace

MainKeyMap::MainKeyMap(TForm1 &Form, CommandActions &Actions, SoftCommandRunner &Soft,
                       AnswerDispatcher &Dispatcher, QObject *parent)
    : QObject(parent), m_session(Form.session()), m_actions(Actions), m_soft(Soft),
      m_dispatcher(Dispatcher)
{
    m_functionButtonClick.setObjectName(QStringLiteral("FunctionButtonClickTimer"));
    // Started once at construction, so the first tick hands on m_deferredKey as it stands then.
    m_functionButtonClick.setInterval(1);
    m_functionButtonClick.setSingleShot(true);
    connect(&m_functionButtonClick, &QTimer::timeout, this,
            [this] { FormKeyDown(m_deferredKey, Qt::NoModifier); });
    m_functionButtonClick.start();
    connect(&Form, &TForm1::KeyPressed, this, &MainKeyMap::FormKeyDown);
    // Releasing any key ends a held shift.
    connect(&Form, &TForm1::KeyReleased, this, [this] { m_keyHeld = 0; });
    // The close button is Esc, handed over as a deferred key is.
    connect(Actions[Command::CloseButton], &QAction::triggered, this, [this] {
        // Stored as the deferred key as DeferKey does, then run at once instead of waiting for the
        // timer.
        m_deferredKey = 27;
        FormKeyDown(27, Qt::NoModifier);
    });
}

void MainKeyMap::DeferKey(int Key)
{
    m_deferredKey = Key;
    // The key is not run now: it goes through FormKeyDown with no modifiers when the timer fires.
    EnableTimer(&m_functionButtonClick);
}

KeyInput MainKeyMap::KeyInputOf(int Key, Qt::KeyboardModifiers Shift) const
{
    KeyInput in;
    in.Key = Key;
    // Shift counts when the modifier is down, or when an earlier action set m_keyHeld to 16 and no
    // release has cleared it yet.
    in.ShiftHeld = (Shift & Qt::ShiftModifier) || m_keyHeld == 16;
    // Without a focus query, Focus keeps KeyInput's default.
    if (m_focusOf)
        in.Focus = m_focusOf();
    in.Page = m_soft.KindOfActivePage();
    in.Slots = m_soft.SlotsOfActivePage();
    return in;
}

void MainKeyMap::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // The exception is not passed on; the user sees its text and the key's handling simply ends.
    try {
        RunKey(Key, Shift);
    } catch (const std::exception &e) {
        m_session.Dialogs().ShowErrorBox(e.what());
    }
}

void MainKeyMap::RunKey(int Key, Qt::KeyboardModifiers Shift)
{
    const KeyAction a = DispatchKey(KeyInputOf(Key, Shift));
    if (a.HoldShift)
        m_keyHeld = 16;
    switch (a.Run) {
    case KeyAction::Nothing:
        break;
    case KeyAction::SoftCommand:
        // The pending refresh is dropped only when the soft button actually ran and the action
        // asks for it.
        if (m_soft.RunSoftButton(a.Number) && a.DropPendingRefresh)
            m_dispatcher.DropPendingRefresh();
        break;
    case KeyAction::NotYetAvailable:
        m_session.Dialogs().ShowInfo(NotYetAvailableText(a.Number));
        break;
    case KeyAction::Postings:
    case KeyAction::NewOperation:
    case KeyAction::ReplaceOperation:
    case KeyAction::DeleteOperation:
    case KeyAction::SearchHelp:
        m_actions.Trigger(CommandOfKey(a.Run));
        break;
    case KeyAction::CloseActivePage:
        // Closes whichever page is current in the dispatcher's model.
        m_dispatcher.Pages().ClosePage(m_dispatcher.Pages().CurrentIndex());
        break;
    case KeyAction::JournalEscape:
        JournalEscape();
        break;
    }
}

// The last pop-up answer window, or else the closing of the journal page,
// which is no form page and stays.
void MainKeyMap::JournalEscape()
{
    // When FreeLast reports that no pop-up answer window was freed, the current page is closed
    // instead.
    if (!m_dispatcher.Popups().FreeLast())
        m_dispatcher.Pages().ClosePage(m_dispatcher.Pages().CurrentIndex());
}

} // namespace qdm
