#include "link/Link.h"

#include "core/Session.h"
#include "link/LinkStatus.h"
#include "link/LinkTexts.h"
#include "link/ReportCache.h"
#include "link/RequestText.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace qdm {

Link::Link(Session &S, QObject *parent) : QObject(parent), m_session(S), m_box(*this), m_tcp(*this)
{
}

Link::~Link()
{
    m_box.SweepAbandoned();
}

LinkReply Link::SendRequest(const LinkRequest &Request)
{
    Session &S = m_session;
    LinkReply reply = MakeReply(S, Request, UnknownErrorAnswer(), LinkOutcome::RequestNotWritten);
    S.IdleFlag = false;
    emit ExchangeStarted();

    const std::string text = ComposeRequestText(S, Request.Request, Request.Kind, S.Credentials,
                                                RequestHeaderText(S, Request.Header));
    if (RequestTooLong(text))
        ReportProblem(ErrorMessage(RequestTooLongMessage(text))); // sent all the same

    const std::string dir = RequestDir(S, Request);
    const bool tcp = S.TcpMode;
    m_requestOut = false;
    m_whileWaiting = Request.WhileWaiting;
    reply.Outcome = tcp ? m_tcp.Exchange(text, Request.Kind, dir, reply.Answer, reply.Received)
                        : m_box.Exchange(text, Request.Kind, dir, reply.Answer, reply.Received);
    if (reply.Outcome == LinkOutcome::Answered)
        reply.Outcome = OutcomeOfAnswer(reply.Answer);
    reply.MayHaveArrived = m_requestOut;
    m_whileWaiting = nullptr;
    // A report-like request that failed leaves no cache behind: the export
    // would otherwise show the report of an earlier request.
    if (reply.LinkFailed() && IsReportLetter(Request.Kind, tcp))
        RemoveReportCache();
    // Inside a run of requests the wait goes on until the run ends.
    if (m_observer && m_seriesDepth == 0)
        m_observer->WaitEnded();
    if (!reply.LinkFailed())
        S.NoteExchangeAnswered();
    return reply;
}

void Link::RunWhileWaiting()
{
    if (const std::function<void()> work = std::exchange(m_whileWaiting, nullptr))
        work();
}

bool Link::AskToWaitLonger()
{
    return m_lateAnswer && m_lateAnswer(WaitMoreQuestion());
}

void Link::BeginWaitSeries()
{
    if (m_seriesDepth++ == 0) {
        m_seriesStart = std::chrono::steady_clock::now();
        m_seriesStopped = false;
    }
}

bool Link::KeepWaitSeries()
{
    if (!m_seriesStopped && !KeepWaiting(WaitStart()))
        m_seriesStopped = true;
    return !m_seriesStopped;
}

void Link::EndWaitSeries()
{
    if (m_seriesDepth > 0 && --m_seriesDepth == 0 && m_observer)
        m_observer->WaitEnded();
}

std::chrono::steady_clock::time_point Link::WaitStart() const
{
    return m_seriesDepth > 0 ? m_seriesStart : std::chrono::steady_clock::now();
}

bool Link::Pause(int Ms, std::chrono::steady_clock::time_point WaitStart)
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

bool Link::KeepWaiting(std::chrono::steady_clock::time_point WaitStart)
{
    return !m_observer || m_observer->Waiting(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - WaitStart));
}

void Link::SetConnectionIcon(int Index)
{
    m_session.ConnectionIcon = Index;
    ShowLinkPanels();
    emit LinkStatusChanged();
}

void Link::ShowTransferRate(std::int32_t Rate, int Direction)
{
    if (!TransferRateTexts(Rate, m_session.RateText, m_session.RateUnitText))
        return;
    m_session.RateIcon = Direction;
    ShowLinkPanels();
    emit LinkStatusChanged();
}

void Link::SetOnline()
{
    m_session.ShowStatus("On-line", 2);
}

void Link::ShowLinkPanels()
{
    SetOnline();
    const std::string rate = m_session.RateText.empty()
                                 ? std::string()
                                 : m_session.RateText + " " + m_session.RateUnitText;
    m_session.ShowStatus(rate, 3);
}

Hourglass::Hourglass(Link &L) : m_link(L)
{
    m_link.SetBusy(true);
}

Hourglass::~Hourglass()
{
    Restore();
}

void Hourglass::Restore()
{
    if (m_restored)
        return;
    m_restored = true;
    m_link.SetBusy(false);
}

} // namespace qdm
