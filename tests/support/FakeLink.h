// A stand-in for the server link: every request is recorded with the
// credentials, header and directory the real link would have sent it with
// (taken from the session at that moment), and answered by `respond`. Like
// the real link it announces `ExchangeAnswered` after an answer.
#pragma once

#include "link/RequestLink.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qdm {
class Session;
}

namespace qdm::test {

// An answer of the fake server: a text (its outcome as the link would
// classify a server's answer), or a link failure with the text shown.
struct FakeReply {
    FakeReply(std::string answer) : Answer(std::move(answer)) {}
    FakeReply(const char *answer) : Answer(answer) {}
    FakeReply(std::string answer, LinkOutcome outcome) : Answer(std::move(answer)), Outcome(outcome)
    {
    }
    // A link failure after the request may have reached the server.
    static FakeReply Unknown(std::string answer, LinkOutcome outcome = LinkOutcome::NoReply)
    {
        FakeReply r(std::move(answer), outcome);
        r.MayHaveArrived = true;
        return r;
    }
    std::string Answer;
    std::optional<LinkOutcome> Outcome;
    bool MayHaveArrived = false;
};

class FakeLink : public RequestLink {
public:
    struct Sent {
        std::string request;
        char kind;
        std::string context, credentials, header, dir;
    };
    using Responder = std::function<FakeReply(const LinkRequest &)>;

    // Without a responder every request is answered with "OK".
    explicit FakeLink(Session &S, Responder respond = {});
    LinkReply SendRequest(const LinkRequest &Request) override;

    Responder respond;
    std::vector<Sent> sent;

private:
    Session &m_session;
};

} // namespace qdm::test
