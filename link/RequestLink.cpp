/*
 * Builds the `LinkReply` a link hands back: it sorts an outcome into link failure or server
 * answer, and stamps each reply with the session's credentials and options header as they stand
 * when the reply is made.
 */
#include "link/RequestLink.h"

#include "core/Session.h"
#include "core/TextPieces.h"

namespace qdm {

bool IsLinkFailure(LinkOutcome Outcome)
{
    return Outcome != LinkOutcome::Answered && Outcome != LinkOutcome::ServerError;
}

LinkOutcome OutcomeOfAnswer(const std::string &Answer)
{
    return Answer.compare(0, 2, "E-") == 0 ? LinkOutcome::ServerError : LinkOutcome::Answered;
}

LinkReply MakeReply(const Session &S, const LinkRequest &Request, std::string Answer,
                    LinkOutcome Outcome)
{
    LinkReply r;
    r.Answer = std::move(Answer);
    r.Outcome = Outcome;
    r.Prefix = S.Credentials + S.OptionsHeader;
    // The dot is put in even when Request already begins with one, so the dispatcher always finds
    // it.
    r.Command = r.Prefix + std::string(1, kDot) + Request.Request;
    return r;
}

LinkReply MakeReply(const Session &S, const LinkRequest &Request, std::string Answer)
{
    const LinkOutcome outcome = OutcomeOfAnswer(Answer);
    return MakeReply(S, Request, std::move(Answer), outcome);
}

} // namespace qdm
