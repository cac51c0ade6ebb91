// The two idle timers of the main window (link/IdleTimeout.h):
// `TimeOutTimer` drops the password after a whole interval without an
// exchange and asks the open form pages again (now refused by the server),
// `TimerToCloseInactive` closes one unused form page per tick once more
// pages are open than the user keeps.
//
// Both run from the start: `TimeOutTimer` every 1000 ms until the login
// sets the user's minutes (`SetTimeOutInterval`), `TimerToCloseInactive`
// every 5000 ms. Every exchange of the link stops the time-out
// (`StopTimeOutTimer`) and starts a fresh interval when it ends
// (`StartTimeOutTimer`; `ConnectLinkToIdleTimers`).
#pragma once

#include <QObject>
#include <QTimer>

namespace qdm {

class AnswerDispatcher;
class Link;
class TForm1;

class IdleTimers : public QObject {
    Q_OBJECT
public:
    // Acts on the dispatcher's form pages; owned by Form.
    IdleTimers(TForm1 &Form, AnswerDispatcher &Dispatcher);

    void TimeOutTimerTimer();
    void TimerToCloseInactiveTimer();

public slots:
    void StopTimeOutTimer();
    // A fresh interval; nothing while the time-out is off.
    void StartTimeOutTimer();
    // The idle time-out's interval (the user's minutes): running with it
    // when Ms is above 0, switched off (and not started again by the link)
    // when it is 0.
    void SetTimeOutInterval(int Ms);
    // The page auto-close runs (again).
    void EnableTimerToCloseInactive();

private:
    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    QTimer m_timeOut{this};
    QTimer m_closeInactive{this};
    bool m_timeOutOff = false;
};

// Every exchange of Link stops the time-out and starts it afresh when it
// ends.
void ConnectLinkToIdleTimers(Link &L, IdleTimers &Idle);

} // namespace qdm
