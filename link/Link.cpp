/*
 * Sends each request through the directory or bridge exchange, as the session's `TcpMode` chooses
 * at the time of the call. It forwards the signals of both parts, and of the status, as its own.
 * It turns each exchange's result into the request's reply.
 */
#include "link/Link.h"

#include "core/Session.h"
#include "link/LinkTexts.h"
#include "link/ReportCache.h"
#include "link/RequestText.h"

#include <utility>

namespace qdm {

// `m_wait` and `m_status` are declared before `m_box` and `m_tcp`, so both exist when the
// exchanges receive references to them.
Link::Link(Session &S, QObject *parent)
    : RequestLink(parent), m_session(S), m_status(S), m_box(S, m_wait, m_status),
      m_tcp(S, m_wait, m_status)
{
    connect(&m_box, &BoxExchange::BusyChanged, this, &Link::BusyChanged);
    connect(&m_box, &BoxExchange::ExchangeEnded, this, &Link::ExchangeEnded);
    connect(&m_box, &BoxExchange::ProblemFound, this, &Link::ProblemFound);
    connect(&m_tcp, &TcpBridge::BusyChanged, this, &Link::BusyChanged);
    connect(&m_tcp, &TcpBridge::ExchangeEnded, this, &Link::ExchangeEnded);
    connect(&m_status, &LinkStatus::Changed, this, &Link::LinkStatusChanged);
}

Link::~Link()
{
    // Removes late answers to requests given up on while this link lived.
    m_box.SweepAbandoned();
}

LinkReply Link::SendRequest(const LinkRequest &Request)
{
    Session &S = m_session;
    LinkReply reply = MakeReply(S, Request, UnknownErrorAnswer(), LinkOutcome::RequestNotWritten);
    // Cleared before the exchange, so the next idle tick sees that an exchange took place.
    S.IdleFlag = false;
    emit ExchangeStarted();

    const std::string text = ComposeRequestText(S, Request.Request, Request.Kind, S.Credentials,
                                                RequestHeaderText(S, Request.Header));
    if (RequestTooLong(text))
        emit ProblemFound(ErrorMessage(RequestTooLongMessage(text))); // sent all the same

    const std::string dir = RequestDir(S, Request);
    // Read once, so the same choice picks the exchange and decides whether the report cache is
    // removed.
    const bool tcp = S.TcpMode;
    m_wait.SetWhileWaiting(Request.WhileWaiting);
    ExchangeResult x =
        tcp ? m_tcp.Exchange(text, Request.Kind, dir) : m_box.Exchange(text, Request.Kind, dir);
    // An answered exchange is classified further from its text. Other outcomes pass through
    // unchanged.
    reply.Outcome = x.Outcome == LinkOutcome::Answered ? OutcomeOfAnswer(x.Answer) : x.Outcome;
    reply.Answer = std::move(x.Answer);
    reply.Received = std::move(x.Received);
    reply.MayHaveArrived = x.RequestOut;
    // A report-like request that failed leaves no cache behind: the export
    // would otherwise show the report of an earlier request.
    if (reply.LinkFailed() && IsReportLetter(Request.Kind, tcp))
        RemoveReportCache();
    // Runs after every outcome, failed or answered.
    m_wait.ExchangeDone();
    if (!reply.LinkFailed())
        emit ExchangeAnswered();
    return reply;
}

void Link::BeginWaitSeries()
{
    m_wait.BeginSeries();
}

bool Link::KeepWaitSeries()
{
    return m_wait.KeepSeries();
}

void Link::EndWaitSeries()
{
    m_wait.EndSeries();
}

} // namespace qdm
