// What one exchange with the server came to, as `BoxExchange` and
// `TcpBridge` hand it to their `Link`, which makes the request's
// `LinkReply` of it.
#pragma once

#include "link/RequestLink.h"

#include <string>
#include <utility>

namespace qdm {

struct ExchangeResult {
    ExchangeResult() = default;
    explicit ExchangeResult(LinkOutcome O, std::string A = {}) : Outcome(O), Answer(std::move(A)) {}

    LinkOutcome Outcome = LinkOutcome::RequestNotWritten;
    // Windows-1251: the server's answer (the data stamp cut off), or the text
    // of the failure the user is shown.
    std::string Answer;
    // The answer as received, code page 866 (the bridge's with its data
    // stamp); '' after a failure.
    std::string Received;
    // The request may have reached the server: the bridge took the whole
    // frame, or the request file stood under its final name and was not
    // taken back.
    bool RequestOut = false;
};

} // namespace qdm
