// A link for the window benchmarks: every request is answered at once with
// one fixed text.
#pragma once

#include "link/RequestLink.h"

#include <string>

namespace qdm::bench {

class AnsweringLink : public RequestLink {
public:
    explicit AnsweringLink(Session &S, std::string Answer = "OK")
        : m_session(S), m_answer(std::move(Answer))
    {
    }
    LinkReply SendRequest(const LinkRequest &Request) override
    {
        return MakeReply(m_session, Request, m_answer);
    }

private:
    Session &m_session;
    std::string m_answer;
};

} // namespace qdm::bench
