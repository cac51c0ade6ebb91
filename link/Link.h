// `Link`: the program's `RequestLink`, the only way a request is sent.
//
// It owns both exchanges (the exchange directory, `BoxExchange`, and the TCP
// bridge, `TcpBridge`; the session's `TcpMode` chooses), the report cache
// and the transfer status (`ConnectionIcon`, `RateIcon`, `RateText`,
// `RateUnitText` of the session). One `SendRequest`:
//   1. captures the reply's prefix and command from the session;
//   2. clears `IdleFlag` and asks for `TimeOutTimer` to stop;
//   3. composes the request text (link/RequestText.h) and warns when it is
//      too long for the server (`ProblemFound`; it is sent all the same);
//   4. exchanges it and classifies the outcome; a failed report-like request
//      removes the report cache, so an export never shows another request's
//      report.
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
#include "link/RequestLink.h"
#include "link/TcpBridge.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

namespace qdm {

class Session;

// The link's sleeps (polling the exchange directory, waiting for the answer
// file to be released). Without one installed the link really sleeps.
class LinkSleeper {
public:
    virtual ~LinkSleeper() = default;
    virtual void Sleep(int Ms) = 0;
};

// Watches a long wait for the server. The link calls `Waiting` with the
// time waited so far in this exchange while it waits: at every look for the
// answer file and at least every `kWaitSliceMs` in between, and on the
// bridge every `kWaitSliceMs` that passes without progress (connecting,
// writing the request, reading the answer); never while the answer flows in
// without a pause. False ends the wait as if the user had declined to wait
// longer (outcome `NoReply`). `WaitEnded` follows every exchange. The wait
// window (link/ui/TWaitForm.h) attaches here.
class WaitObserver {
public:
    virtual ~WaitObserver() = default;
    virtual bool Waiting(std::chrono::milliseconds Elapsed) = 0;
    virtual void WaitEnded() {}
};

// The longest stretch the link waits without asking its `WaitObserver`.
inline constexpr int kWaitSliceMs = 50;

class Link : public QObject, public RequestLink {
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
    void SetSleeper(LinkSleeper *Sleeper) { m_sleeper = Sleeper; }
    void SetWaitObserver(WaitObserver *Observer) { m_observer = Observer; }
    // Asked, with the question's text, when an answer is late beyond
    // `AnswerWaitMs` (the bridge) or many looks for the answer file; true to
    // wait longer. Without one the link does not wait longer.
    using LateAnswerQuestion = std::function<bool(const std::string &Question)>;
    void SetLateAnswerQuestion(LateAnswerQuestion Question) { m_lateAnswer = std::move(Question); }
    // The exchange-directory part (tests reach its steps).
    BoxExchange &Box() { return m_box; }

    // --- For the exchanges -------------------------------------------------
    // Sleeps Ms of a wait that began at WaitStart. Without a sleeper the
    // sleep is cut into slices of `kWaitSliceMs`, the observer asked after
    // each but the last; false when it ended the wait. A sleeper (tests)
    // gets the whole sleep at once.
    bool Pause(int Ms, std::chrono::steady_clock::time_point WaitStart);
    // The observer's word on a wait that began at WaitStart (true without one).
    bool KeepWaiting(std::chrono::steady_clock::time_point WaitStart);
    // When the wait of an exchange that begins now began: now, or inside a
    // run of requests waited for as one, the run's start.
    std::chrono::steady_clock::time_point WaitStart() const;
    // Connection icons: 0 failed, 4 connecting, 5 waiting for the answer,
    // 3 connected or done.
    void SetConnectionIcon(int Index);
    // Direction 0 sent, 1 received. Rates of -1 and 0..999999999 are shown;
    // any other changes nothing.
    void ShowTransferRate(std::int32_t Rate, int Direction);
    // "On-line" into status panel 2.
    void SetOnline();
    // The link's two status panels show the link again: panel 2 "On-line",
    // panel 3 the last rate (`RateText` + " " + `RateUnitText`). The icon and
    // rate routines call it, and the exchange after the packing texts it
    // shows there ("Компрессия...", "Шифровка..."), so none of them stays.
    void ShowLinkPanels();
    // Announce, as the link's own signals, what an exchange part did: the
    // hourglass went on or off, an exchange ended (a fresh idle interval
    // starts), the status bar changed, the user must be told a problem.
    void SetBusy(bool On) { emit BusyChanged(On); }
    void AnnounceExchangeEnd() { emit ExchangeEnded(); }
    void AnnounceLinkStatusChange() { emit LinkStatusChanged(); }
    void ReportProblem(const UserMessage &Problem) { emit ProblemFound(Problem); }
    // The late-answer question ("Нет ответа от сервера. Подождать еще?");
    // true to wait longer.
    bool AskToWaitLonger();
    // The exchanges say whether the request may have reached the server:
    // true once the bridge took the whole frame or the request file stood
    // under its final name, false again when the file was taken back
    // unclaimed. `SendRequest` copies it into the reply.
    void NoteRequestOut(bool Out) { m_requestOut = Out; }
    // The exchanges call this once the request has left and before they
    // wait for the answer: the request's `WhileWaiting`, once.
    void RunWhileWaiting();

signals:
    // The link became busy (it connects and waits) or idle again: the
    // hourglass.
    void BusyChanged(bool On);
    // An exchange started, and ended (on every way out): `TimeOutTimer`
    // stops at the start and starts again with a fresh interval at the end.
    void ExchangeStarted();
    void ExchangeEnded();
    // What the link shows changed (icons, rate, "On-line"): the status bar
    // is repainted now.
    void LinkStatusChanged();
    // The exchange met something the user must be told at once (the
    // exchange directory missing or not writable, a request too long for
    // the server); the window shows Problem. A failure of the exchange
    // itself is told by the reply's outcome and text, not here.
    void ProblemFound(const UserMessage &Problem);

private:
    Session &m_session;
    LinkSleeper *m_sleeper = nullptr;
    WaitObserver *m_observer = nullptr;
    LateAnswerQuestion m_lateAnswer;
    BoxExchange m_box;
    TcpBridge m_tcp;
    bool m_requestOut = false;
    std::function<void()> m_whileWaiting; // the request's, until it has run
    int m_seriesDepth = 0;                // open `WaitSeries`
    std::chrono::steady_clock::time_point m_seriesStart;
    bool m_seriesStopped = false;
};

// The hourglass for one stretch of an exchange: `BusyChanged(true)` when made,
// `BusyChanged(false)` at `Restore` or when it goes (once).
class Hourglass {
public:
    explicit Hourglass(Link &L);
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
    void Restore();

private:
    Link &m_link;
    bool m_restored = false;
};

} // namespace qdm
