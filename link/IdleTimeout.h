// The two idle timers of the open login, as decisions on plain values (the
// main window's ticks carry them out, mainwindow/ui/IdleTimers.h):
//
// * the idle time-out: a whole interval of "Отключение от сервера после
//   (минут)" without an exchange drops the password from `Credentials`, so
//   the server refuses further requests until the user logs in again;
// * the page auto-close: once more pages are open than "Количество всегда
//   открытых ОФ", a form page unused for "Авто закрытие неактивных ОФ
//   (минут)" is closed, one per tick.
#pragma once

#include <QDateTime>
#include <vector>

namespace qdm {

class Session;

// True when a tick of the idle time-out must drop the password: `IdleFlag`
// is on (no exchange since the last tick), the user is logged in and the
// time-out is a number of minutes above 0.
bool IdleTimeOutExpired(const Session &S);
// A fresh interval begins: `IdleFlag` := on, so that a tick with no exchange
// since finds it on. The ticks and the login's `LoadRegimes` start one; the
// link clears the flag at every exchange.
void StartIdleInterval(Session &S);
// `Credentials` := `UserName` + "··"; `LoggedIn` := off.
void DropPassword(Session &S);

// "Количество всегда открытых ОФ" as a number; 2 when it is not one.
int MinOpenForms(const Session &S);
// "Авто закрытие неактивных ОФ (минут)" in seconds; 0 when it is not a
// number above 0. Counted in seconds, so an hour or more is no different.
qint64 AutoCloseSeconds(const Session &S);

// One page of the main window's page control, as the auto-close sees it.
struct PageForClosing {
    bool FormPage = false; // a form page (the journal page is not)
    bool TabVisible = false;
    bool Active = false;
    QDateTime CloseTime;
};

struct AutoCloseDecision {
    bool RenewCloseTimes = false; // few pages open: every form page gets a new close time
    int Close = -1;               // the page to close, or -1
};

// Pages open (visible tabs, the journal's included) ≤ MinOpen: renew the
// close times. Otherwise the last form page whose close time has passed,
// that is not active and whose tab is visible, is closed.
AutoCloseDecision DecideAutoClose(const std::vector<PageForClosing> &Pages, int MinOpen,
                                  const QDateTime &Now);

} // namespace qdm
