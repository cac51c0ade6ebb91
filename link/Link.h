// `Link`: the program's `RequestLink`, the only way a request is sent.
//
// It owns both exchanges (the exchange directory, `BoxExchange`, and the TCP
// bridge, `TcpBridge`; the session's `TcpMode` chooses), how they wait
// (`LinkWait`) and the state they show (`LinkStatus`). One `SendRequest`:
//   1. captures the reply's prefix and command from the session;
//   2. clears `IdleFlag` and announces the exchange's start (`TimeOutTimer`
//      stops);
//   3. composes the request text (link/RequestText.h) and warns when it is
//      too long for the server (`ProblemFound`; it is sent all the same);
//   4. exchanges it and classifies the outcome; a failed report-like request
//      removes the report cache, so an export never shows another request's
//      report; an answer is announced (`ExchangeAnswered`).
//
// What the link needs from the windows goes out as signals; the main window
// connects them (mainwindow/ui/LinkStatusDisplay.h), and shows the boxes of
// `ProblemFound`. Unconnected, they do nothing. Whether to wait longer for a
// late answer is asked through the question the window sets
// (`SetLateAnswerQuestion`). Its sleeps go through a `LinkSleeper` (tests
// record them and skip them); a `WaitObserver` may watch and end long waits.
#pragma once

#include "core/UserMessage.h"
#include "link/BoxExchange.h"
#include "link/LinkStatus.h"
#include "link/LinkWait.h"
#include "link/RequestLink.h"
#include "link/TcpBridge.h"

namespace qdm {

class Session;

class Link : public RequestLink {
    Q_OBJECT
public:
    explicit Link(Session &S, QObject *parent = nullptr);
    ~Link() override;

    LinkReply SendRequest(const LinkRequest &Request) override;
    void BeginWaitSeries() override;
    bool KeepWaitSeries() override;
    void EndWaitSeries() override;

    Session &session() const { return m_session; }
    // Not owned; nullptr: real sleeps / no observer.
    void SetSleeper(LinkSleeper *Sleeper) { m_wait.SetSleeper(Sleeper); }
    void SetWaitObserver(WaitObserver *Observer) { m_wait.SetObserver(Observer); }
    // Asked, with the question's text, when an answer is late beyond
    // `AnswerWaitMs` (the bridge) or many looks for the answer file; true to
    // wait longer. Without one the link does not wait longer.
    void SetLateAnswerQuestion(LinkWait::LateAnswerQuestion Question)
    {
        m_wait.SetLateAnswerQuestion(std::move(Question));
    }
    // How the exchanges wait, and the state they show.
    LinkWait &Wait() { return m_wait; }
    LinkStatus &Status() { return m_status; }
    // The exchange-directory part (tests reach its steps).
    BoxExchange &Box() { return m_box; }

signals:
    // The link became busy (it connects and waits) or idle again: the
    // hourglass.
    void BusyChanged(bool On);
    // An exchange started, and ended (on every way out): `TimeOutTimer`
    // stops at the start and starts again with a fresh interval at the end.
    void ExchangeStarted();
    void ExchangeEnded();
    // What the link shows changed (icons, rate, "On-line"): the status bar
    // is repainted now with Icons.
    void LinkStatusChanged(const LinkStatusIcons &Icons);
    // The exchange met something the user must be told at once (the
    // exchange directory missing or not writable, a request too long for
    // the server); the window shows Problem. A failure of the exchange
    // itself is told by the reply's outcome and text, not here.
    void ProblemFound(const UserMessage &Problem);

private:
    Session &m_session;
    LinkWait m_wait;
    LinkStatus m_status;
    BoxExchange m_box;
    TcpBridge m_tcp;
};

} // namespace qdm
