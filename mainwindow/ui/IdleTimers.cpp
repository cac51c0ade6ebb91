#include "mainwindow/ui/IdleTimers.h"

#include "core/Session.h"
#include "link/IdleTimeout.h"
#include "link/Link.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"

#include <QPointer>
#include <QTabWidget>

namespace qdm {

IdleTimers::IdleTimers(TForm1 &Form) : QObject(&Form), m_form(Form)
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
    QObject::connect(&L, &Link::ExchangeStarted, &Idle, &IdleTimers::StopTimeOutTimer);
    QObject::connect(&L, &Link::ExchangeEnded, &Idle, &IdleTimers::StartTimeOutTimer);
}

void IdleTimers::StopTimeOutTimer()
{
    m_timeOut.stop();
}

void IdleTimers::StartTimeOutTimer()
{
    if (!m_timeOutOff)
        m_timeOut.start(); // a fresh interval after every exchange
}

void IdleTimers::SetTimeOutInterval(int Ms)
{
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
    if (!m_closeInactive.isActive())
        m_closeInactive.start();
}

// The password dropped: every form page is stale, and the shown ones are
// asked again, so they show the server's refusal. A closed page stays
// closed.
void IdleTimers::TimeOutTimerTimer()
{
    Session &S = m_form.session();
    StopTimeOutTimer();
    if (IdleTimeOutExpired(S)) {
        DropPassword(S);
        const QTabWidget *pc = m_form.Pages().PageControl();
        std::vector<QPointer<TMyTabSheet>> shown;
        for (int i = 0; i < pc->count(); ++i) {
            if (auto *page = qobject_cast<TMyTabSheet *>(pc->widget(i))) {
                page->SetPageStamp("000");
                if (pc->isTabVisible(i))
                    shown.emplace_back(page);
            }
        }
        for (const QPointer<TMyTabSheet> &page : shown)
            if (page)
                m_form.Dispatcher().RefreshFormSheet(nullptr, page);
    }
    StartIdleInterval(S);
    StartTimeOutTimer();
}

void IdleTimers::TimerToCloseInactiveTimer()
{
    Session &S = m_form.session();
    m_closeInactive.stop();
    const QTabWidget *pc = m_form.Pages().PageControl();
    std::vector<PageForClosing> pages;
    for (int i = 0; i < pc->count(); ++i) {
        const auto *sheet = qobject_cast<const TMyTabSheet *>(pc->widget(i));
        pages.push_back({sheet != nullptr, pc->isTabVisible(i), i == pc->currentIndex(),
                         sheet ? sheet->CloseTime() : QDateTime()});
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const AutoCloseDecision d = DecideAutoClose(pages, MinOpenForms(S), now);
    if (d.RenewCloseTimes) {
        const QDateTime closeTime = now.addSecs(AutoCloseSeconds(S));
        for (int i = 0; i < pc->count(); ++i)
            if (auto *sheet = qobject_cast<TMyTabSheet *>(pc->widget(i)))
                sheet->SetCloseTime(closeTime);
    } else if (d.Close >= 0) {
        m_form.Pages().CloseFormPage(pc->widget(d.Close));
    }
    m_closeInactive.start();
}

} // namespace qdm
