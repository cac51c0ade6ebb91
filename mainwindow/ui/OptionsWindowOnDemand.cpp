/*
 * Keeps the options window lazy: the clock, the last user list and the journal look live here
 * until the window is first asked for. Make then builds the window, joins it to the main window
 * and passes it what was stored. Each of the login's calls goes to the window when IfMade returns
 * one; otherwise it only updates the stored state or writes and announces the look itself.
 */
#include "mainwindow/ui/OptionsWindowOnDemand.h"

#include "mainwindow/ui/OptionsWindowJoints.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "settings/JournalLook.h"
#include "settings/ui/TOptionsForm.h"

namespace qdm {

OptionsWindowOnDemand::OptionsWindowOnDemand(Session &S, TForm1 &Form, AnswerDispatcher &Dispatcher)
    : m_session(S), m_form(Form), m_dispatcher(Dispatcher), m_window([this] { return Make(); })
{
    // This object, not the window, is the context of the menu joints, so they exist before the
    // window does, and the first menu request makes the window.
    ConnectOptionsMenu(Form, this, [this]() -> TOptionsForm & { return Window(); });
    ConnectClockCaptions(m_clock, Form.Actions());
    connect(&Dispatcher, &AnswerDispatcher::UsersListArrived, this,
            &OptionsWindowOnDemand::SetUsers);
}

OptionsWindowOnDemand::~OptionsWindowOnDemand() = default;

TOptionsForm &OptionsWindowOnDemand::Window()
{
    return m_window.Get();
}

std::unique_ptr<TOptionsForm> OptionsWindowOnDemand::Make()
{
    // The window is given this object's clock, which has been running from the start, so the
    // menu's captions keep a single source.
    auto window = std::make_unique<TOptionsForm>(m_session, nullptr, &m_clock);
    ConnectOptionsWindowToMainWindow(*window, m_form, m_dispatcher);
    connect(window.get(), &TOptionsForm::JournalViewChanged, this,
            [this](bool Table) { emit JournalLookChosen(!Table, Table); });
    // A user list that arrived before the window existed is passed on now; an empty one is not.
    if (!m_users.empty())
        window->SetUsers(m_users, m_marked);
    const JournalView look = LoadJournalView();
    window->ShowJournalView(look.Traditional, look.Table);
    return window;
}

void OptionsWindowOnDemand::SetUsers(const std::vector<std::string> &Names,
                                     const std::vector<bool> &Marked)
{
    // The list is stored even when the window exists, so the stored copy always matches the last
    // list sent.
    m_users = Names;
    m_marked = Marked;
    if (TOptionsForm *window = IfMade())
        window->SetUsers(Names, Marked);
}

void OptionsWindowOnDemand::ClearUserList()
{
    m_users.clear();
    m_marked.clear();
    if (TOptionsForm *window = IfMade())
        window->ClearUserList();
}

// Without the window: what its two buttons, set as the login sets them,
// would write and apply.
void OptionsWindowOnDemand::ApplyJournalView(bool Traditional, bool Table)
{
    if (TOptionsForm *window = IfMade()) {
        window->ApplyJournalView(Traditional, Table);
        return;
    }
    // Traditional is written only when Table is false, so a call with both true stores just the
    // table look.
    SaveJournalView(Traditional && !Table, Table);
    emit JournalLookChosen(!Table, Table);
}

void OptionsWindowOnDemand::ShowSessionValues()
{
    if (TOptionsForm *window = IfMade())
        window->ShowSessionValues();
}

} // namespace qdm
