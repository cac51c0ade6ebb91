// The options window as the program keeps it: made the first time the user
// asks for it (the menu's "Отчетный период", `ReportRange`, "Опции",
// "Сегодня"), then joined as `ConnectOptionsWindow` joins a window made up
// front. Until then what the window would hold lives here: the world clock
// (running from the start, its captions to the menu), the server's user
// list of the last login, and the journal look, which the login applies and
// writes as the window's buttons would. A window made later shows them.
// Either way the chosen look is announced (`JournalLookChosen`).
#pragma once

#include "settings/WorldClockTicker.h"
#include "widgets/WindowOnDemand.h"

#include <QObject>
#include <string>
#include <vector>

namespace qdm {

class AnswerDispatcher;
class Session;
class TForm1;
class TOptionsForm;

class OptionsWindowOnDemand : public QObject {
    Q_OBJECT
public:
    // The user list comes from Dispatcher, the active page is its pages'.
    OptionsWindowOnDemand(Session &S, TForm1 &Form, AnswerDispatcher &Dispatcher);
    ~OptionsWindowOnDemand() override;

    // The window, made and joined on the first call.
    TOptionsForm &Window();
    // The window when it has been made, else nullptr.
    TOptionsForm *IfMade() const { return m_window.IfMade(); }
    WorldClockTicker &Clock() { return m_clock; }

    // The login's steps (LoginWindowSide), to the window once made.
    void ClearUserList();
    void ApplyJournalView(bool Traditional, bool Table);
    void ShowSessionValues();

signals:
    // The journal's look was chosen: by the window's "Вид журнала", or by
    // the login without a window (which writes [Journal View] as the
    // window's buttons would).
    void JournalLookChosen(bool Traditional, bool Table);

private:
    std::unique_ptr<TOptionsForm> Make();
    void SetUsers(const std::vector<std::string> &Names, const std::vector<bool> &Marked);

    Session &m_session;
    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    WorldClockTicker m_clock;
    std::vector<std::string> m_users;
    std::vector<bool> m_marked;
    WindowOnDemand<TOptionsForm> m_window;
};

} // namespace qdm
