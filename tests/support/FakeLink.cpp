#include "FakeLink.h"

#include "core/CodePages.h"
#include "core/Session.h"
#include "link/RequestText.h"

namespace qdm::test {

FakeLink::FakeLink(Session &S, Responder r) : respond(std::move(r)), m_session(S)
{
}

LinkReply FakeLink::SendRequest(const LinkRequest &Request)
{
    sent.push_back({Request.Request, Request.Kind, Request.Context, m_session.Credentials,
                    RequestHeaderText(m_session, Request.Header), RequestDir(m_session, Request)});
    const FakeReply r = respond ? respond(Request) : FakeReply("OK");
    // The program's link runs the caller's waiting work once the request has
    // left; a failed exchange may not get that far.
    if (Request.WhileWaiting && !(r.Outcome && IsLinkFailure(*r.Outcome)))
        Request.WhileWaiting();
    LinkReply reply = r.Outcome ? MakeReply(m_session, Request, r.Answer, *r.Outcome)
                                : MakeReply(m_session, Request, r.Answer);
    reply.MayHaveArrived = r.MayHaveArrived;
    // What a server would have sent for this answer: code page 866.
    if (!reply.LinkFailed())
        reply.Received = WinToDos(r.Answer, 255);
    if (!reply.LinkFailed())
        emit ExchangeAnswered();
    return reply;
}

} // namespace qdm::test
