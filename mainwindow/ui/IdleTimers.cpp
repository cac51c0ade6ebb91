/*
 * Runs the main window's two idle timers against the dispatcher's open pages. On each tick, the
 * time-out timer checks whether the idle time has expired. If it has, the timer drops the
 * password, resets every page's stamp to "000" and asks the shown pages again. The close timer
 * lists the journal and the form pages, lets DecideAutoClose choose, and then either renews every
 * close time or closes one page. m_timeOutOff, set by SetTimeOutInterval, keeps the link's
 * exchange ends from restarting a switched-off time-out.
 */
#include "mainwindow/ui/IdleTimers.h"

#include "core/Session.h"
#include "link/IdleTimeout.h"
#include "link/Link.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"

namespace qdm {

IdleTimers::IdleTimers(TForm1 &Form, AnswerDispatcher &Dispatcher)
    : QObject(&Form), m_form(Form), m_dispatcher(Dispatcher)
{
    m_timeOut.setObjectName(QStringLiteral("TimeOutTimer"));
    m_timeOut.setInterval(1000);
    connect(&m_timeOut, &QTimer::timeout, this, &IdleTimers::TimeOutTimerTimer);
    m_timeOut.start();
    m_closeInactive.setObjectName(QStringLiteral("TimerToCloseInactive"));
    m_closeInactive.setInterval(5000);
    connect(&m_closeInactive, &QTimer::timeout, this, &IdleTimers::TimerToCloseInactiveTimer);
    m_closeInactive.start();
}

void ConnectLinkToIdleTimers(Link &L, IdleTimers &Idle)
{
    // Starts and ends of exchanges pause the time-out, so a long exchange never counts as idle
    // time.
    QObject::connect(&L, &Link::ExchangeStarted, &Idle, &IdleTimers::StopTimeOutTimer);
    QObject::connect(&L, &Link::ExchangeEnded, &Idle, &IdleTimers::StartTimeOutTimer);
}

void IdleTimers::StopTimeOutTimer()
{
    m_timeOut.stop();
}

void IdleTimers::StartTimeOutTimer()
{
    // QTimer::start on a running timer restarts it, so the count begins again from zero.
    if (!m_timeOutOff)
        m_timeOut.start(); // a fresh interval after every exchange
}

void IdleTimers::SetTimeOutInterval(int Ms)
{
    // Any Ms of 0 or below switches the time-out off; for example, Ms = 0 stops it and later
    // exchange ends leave it stopped.
    m_timeOutOff = Ms <= 0;
    if (m_timeOutOff) {
        m_timeOut.stop();
        return;
    }
    m_timeOut.setInterval(Ms);
    m_timeOut.start();
}

void IdleTimers::EnableTimerToCloseInactive()
{
    // The check keeps a running timer's remaining time, since start would restart the count.
    if (!m_closeInactive.isActive())
        m_closeInactive.start();
}

// The password dropped: every form page is stale, and the shown ones are
// asked again, so they show the server's refusal. A closed page stays
// closed.
void IdleTimers::TimeOutTimerTimer()
{
    Session &S = m_form.session();
    // Stopped while handling and started at the end, so the next tick comes a full interval after
    // this handling.
    StopTimeOutTimer();
    if (IdleTimeOutExpired(S)) {
        DropPassword(S);
        OpenPages &pages = m_dispatcher.Pages();
        std::vector<int> shown;
        for (int i = 0; i < pages.Count(); ++i) {
            // Every page gets the stale stamp before any refresh starts, not just the shown ones.
            pages.SetStamp(i, "000");
            if (pages.At(i).Shown)
                shown.push_back(i);
        }
        for (int i : shown)
            m_dispatcher.RefreshFormSheet(i);
    }
    StartIdleInterval(S);
    StartTimeOutTimer();
}

// The pages as the tabs stand: the journal's first, then the form pages.
void IdleTimers::TimerToCloseInactiveTimer()
{
    Session &S = m_form.session();
    // Same pattern: the 5000 ms count restarts only after this decision is carried out.
    m_closeInactive.stop();
    OpenPages &model = m_dispatcher.Pages();
    // The journal goes in as entry 0 with a null close time, so entry k stands for form page k-1.
    std::vector<PageForClosing> pages{{false, true, model.JournalActive(), QDateTime()}};
    for (int i = 0; i < model.Count(); ++i) {
        const FormPage &p = model.At(i);
        pages.push_back({true, p.Shown, i == model.CurrentIndex(), p.CloseTime});
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const AutoCloseDecision d = DecideAutoClose(pages, MinOpenForms(S), now);
    if (d.RenewCloseTimes) {
        // All form pages get one shared close time: now plus the user's auto-close seconds.
        const QDateTime closeTime = now.addSecs(AutoCloseSeconds(S));
        for (int i = 0; i < model.Count(); ++i)
            model.SetCloseTime(i, closeTime);
    } else if (d.Close > 0) {
        // d.Close counts the journal entry too, and 0 means close nothing; for example, Close = 3
        // closes model page 2.
        model.ClosePage(d.Close - 1);
    }
    m_closeInactive.start();
}

} // namespace qdm
