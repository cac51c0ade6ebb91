#include "mainwindow/ui/IdleTimers.h"

#include "core/Session.h"
#include "link/IdleTimeout.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"

namespace qdm {

IdleTimers::IdleTimers(TForm1 &Form, AnswerDispatcher &Dispatcher)
    : QObject(&Form), m_form(Form), m_dispatcher(Dispatcher)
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
        OpenPages &pages = m_dispatcher.Pages();
        std::vector<int> shown;
        for (int i = 0; i < pages.Count(); ++i) {
            pages.SetStamp(i, "000");
            if (pages.At(i).Shown)
                shown.push_back(i);
        }
        for (int i : shown)
            m_dispatcher.RefreshFormSheet(i);
    }
    S.IdleFlag = true;
    m_form.StartTimeOutTimer();
}

// The pages as the tabs stand: the journal's first, then the form pages.
void IdleTimers::TimerToCloseInactiveTimer()
{
    Session &S = m_form.session();
    QTimer *timer = m_form.TimerToCloseInactive();
    timer->stop();
    OpenPages &model = m_dispatcher.Pages();
    std::vector<PageForClosing> pages{{false, true, model.JournalActive(), QDateTime()}};
    for (int i = 0; i < model.Count(); ++i) {
        const FormPage &p = model.At(i);
        pages.push_back({true, p.Shown, i == model.CurrentIndex(), p.CloseTime});
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const AutoCloseDecision d = DecideAutoClose(pages, MinOpenForms(S), now);
    if (d.RenewCloseTimes) {
        const QDateTime closeTime = now.addSecs(AutoCloseSeconds(S));
        for (int i = 0; i < model.Count(); ++i)
            model.SetCloseTime(i, closeTime);
    } else if (d.Close > 0) {
        model.ClosePage(d.Close - 1);
    }
    timer->start();
}

} // namespace qdm
