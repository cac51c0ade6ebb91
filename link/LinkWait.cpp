/*
 * Implements the link's waits: sleeps cut into slices that consult the observer, and a nesting
 * counter for request series that share one start time and one stop decision. It also holds the
 * one-shot work run while waiting and an hourglass shown once and hidden once.
 */
#include "link/LinkWait.h"

#include "link/LinkTexts.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace qdm {

// Without a sleeper, Ms 120 sleeps 50, 50 and 20 ms, asking the observer after the first two. The
// last slice ends the pause without asking.
bool LinkWait::Pause(int Ms, std::chrono::steady_clock::time_point WaitStart)
{
    if (m_sleeper) {
        m_sleeper->Sleep(Ms);
        return true;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            left, std::chrono::milliseconds(kWaitSliceMs)));
        if (std::chrono::steady_clock::now() < end && !KeepWaiting(WaitStart))
            return false;
    }
}

bool LinkWait::KeepWaiting(std::chrono::steady_clock::time_point WaitStart)
{
    return !m_observer || m_observer->Waiting(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - WaitStart));
}

std::chrono::steady_clock::time_point LinkWait::WaitStart() const
{
    return m_seriesDepth > 0 ? m_seriesStart : std::chrono::steady_clock::now();
}

bool LinkWait::AskToWaitLonger()
{
    return m_lateAnswer && m_lateAnswer(WaitMoreQuestion());
}

void LinkWait::RunWhileWaiting()
{
    // The work is taken out of the member before it runs, so it runs at most once, even if this is
    // called again while it runs.
    if (const std::function<void()> work = std::exchange(m_whileWaiting, nullptr))
        work();
}

void LinkWait::ExchangeDone()
{
    m_whileWaiting = nullptr;
    // Inside a run of requests the wait goes on until the run ends.
    if (m_observer && m_seriesDepth == 0)
        m_observer->WaitEnded();
}

void LinkWait::BeginSeries()
{
    // Only the outermost Begin sets the start and clears the stop; nested ones only count.
    if (m_seriesDepth++ == 0) {
        m_seriesStart = std::chrono::steady_clock::now();
        m_seriesStopped = false;
    }
}

bool LinkWait::KeepSeries()
{
    // Once the observer says stop, the run stays stopped and is not asked again until a new
    // outermost series begins.
    if (!m_seriesStopped && !KeepWaiting(WaitStart()))
        m_seriesStopped = true;
    return !m_seriesStopped;
}

void LinkWait::EndSeries()
{
    // An End without a Begin does nothing; only closing the outermost series ends the observer's
    // wait.
    if (m_seriesDepth > 0 && --m_seriesDepth == 0 && m_observer)
        m_observer->WaitEnded();
}

Hourglass::Hourglass(std::function<void(bool On)> Show) : m_show(std::move(Show))
{
    m_show(true);
}

Hourglass::~Hourglass()
{
    Restore();
}

void Hourglass::Restore()
{
    if (std::exchange(m_restored, true))
        return;
    m_show(false);
}

} // namespace qdm
