// The ticks of the main window's two idle timers (link/IdleTimeout.h):
// `TimeOutTimer` drops the password after a whole interval without an
// exchange and asks the open form pages again (now refused by the server),
// `TimerToCloseInactive` closes one unused form page per tick once more
// pages are open than the user keeps.
#pragma once

#include <QObject>

namespace qdm {

class AnswerDispatcher;
class TForm1;

class IdleTimers : public QObject {
    Q_OBJECT
public:
    // Joins the main window's timer signals; owned by the window.
    IdleTimers(TForm1 &Form, AnswerDispatcher &Dispatcher);

    void TimeOutTimerTimer();
    void TimerToCloseInactiveTimer();

private:
    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
};

} // namespace qdm
