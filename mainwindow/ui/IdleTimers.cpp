#include "mainwindow/ui/IdleTimers.h"

#include "core/Session.h"
#include "link/IdleTimeout.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "widgets/TPageControl.h"

#include <QPointer>

namespace qdm {

IdleTimers::IdleTimers(TForm1 &Form) : QObject(&Form), m_form(Form)
{
    connect(&Form, &TForm1::TimeOutTimerTicked, this, &IdleTimers::TimeOutTimerTimer);
    connect(&Form, &TForm1::TimerToCloseInactiveTicked, this,
            &IdleTimers::TimerToCloseInactiveTimer);
}

// The password dropped: every form page is stale, and the shown ones are
// asked again, so they show the server's refusal. A closed page stays
// closed.
void IdleTimers::TimeOutTimerTimer()
{
    Session &S = m_form.session();
    m_form.StopTimeOutTimer();
    if (IdleTimeOutExpired(S)) {
        DropPassword(S);
        const TPageControl *pc = m_form.PageControl1();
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
    m_form.StartTimeOutTimer();
}

void IdleTimers::TimerToCloseInactiveTimer()
{
    Session &S = m_form.session();
    QTimer *timer = m_form.TimerToCloseInactive();
    timer->stop();
    const TPageControl *pc = m_form.PageControl1();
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
    timer->start();
}

} // namespace qdm
