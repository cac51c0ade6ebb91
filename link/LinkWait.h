// How the link waits for the server: its sleeps, the observer that may end
// a long wait (the wait window), runs of requests waited for as one, the
// question whether to wait longer for a late answer, and the caller's work
// done while the answer is awaited. One `LinkWait` belongs to the `Link`;
// its two exchanges (`BoxExchange`, `TcpBridge`) wait through it.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace qdm {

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
// window (link/ui/LinkWaitWindow.h) attaches here.
class WaitObserver {
public:
    virtual ~WaitObserver() = default;
    virtual bool Waiting(std::chrono::milliseconds Elapsed) = 0;
    virtual void WaitEnded() {}
};

// The longest stretch the link waits without asking its `WaitObserver`.
inline constexpr int kWaitSliceMs = 50;

class LinkWait {
public:
    // Not owned; nullptr: real sleeps / no observer.
    void SetSleeper(LinkSleeper *Sleeper) { m_sleeper = Sleeper; }
    void SetObserver(WaitObserver *Observer) { m_observer = Observer; }
    // Asked, with the question's text, when an answer is late beyond
    // `AnswerWaitMs` (the bridge) or many looks for the answer file; true to
    // wait longer. Without one the link does not wait longer.
    using LateAnswerQuestion = std::function<bool(const std::string &Question)>;
    void SetLateAnswerQuestion(LateAnswerQuestion Question) { m_lateAnswer = std::move(Question); }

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
    // The late-answer question ("Нет ответа от сервера. Подождать еще?");
    // true to wait longer.
    bool AskToWaitLonger();

    // The request's own work while its answer is awaited: given before the
    // exchange, run once by the exchange after the request has left
    // (`RunWhileWaiting`), dropped at the exchange's end if it never ran.
    void SetWhileWaiting(std::function<void()> Work) { m_whileWaiting = std::move(Work); }
    void RunWhileWaiting();
    // One exchange is over: the observer's wait ends with it, unless it is
    // one of a run of requests waited for as one.
    void ExchangeDone();

    // A run of requests waited for as one (`RequestLink::BeginWaitSeries`).
    void BeginSeries();
    bool KeepSeries();
    void EndSeries();

private:
    LinkSleeper *m_sleeper = nullptr;
    WaitObserver *m_observer = nullptr;
    LateAnswerQuestion m_lateAnswer;
    std::function<void()> m_whileWaiting; // the request's, until it has run
    int m_seriesDepth = 0;                // open `WaitSeries`
    std::chrono::steady_clock::time_point m_seriesStart;
    bool m_seriesStopped = false;
};

// The hourglass for one stretch of an exchange: Show(true) when made,
// Show(false) at `Restore` or when it goes (once).
class Hourglass {
public:
    explicit Hourglass(std::function<void(bool On)> Show);
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
    void Restore();

private:
    std::function<void(bool)> m_show;
    bool m_restored = false;
};

} // namespace qdm
