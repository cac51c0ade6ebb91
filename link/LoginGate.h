// The link as the windows use it: a request needs somebody logged in.
//
// While nobody is (before the first login, after a refused one) a request is
// not sent: its reply's outcome is `LinkOutcome::NotLoggedIn` with the text
// the user is shown, and status panel 0 says so with a beep. Otherwise the
// request goes on to the link beneath, whose signals it passes on. After the
// idle time-out the user is still the one logged in (without his password):
// his requests go out and the server's refusal shows where the answers show.
// The login itself talks to the link beneath, never through the gate.
#pragma once

#include "link/RequestLink.h"

namespace qdm {

class Session;

class LoginGate : public RequestLink {
    Q_OBJECT
public:
    // Inner: the link the requests go on to (not owned).
    LoginGate(Session &S, RequestLink &Inner, QObject *parent = nullptr);

    LinkReply SendRequest(const LinkRequest &Request) override;
    void BeginWaitSeries() override;
    bool KeepWaitSeries() override;
    void EndWaitSeries() override;

private:
    Session &m_session;
    RequestLink &m_inner;
};

// The text of a request not sent while nobody is logged in.
std::string NotLoggedInText();

} // namespace qdm
