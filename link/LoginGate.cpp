/*
 * Passes requests and wait-series calls to the inner link, and answers locally with a NotLoggedIn
 * reply while nobody is logged in.
 */
#include "link/LoginGate.h"

#include "core/Session.h"
#include "core/Win1251.h"

namespace qdm {

LoginGate::LoginGate(Session &S, RequestLink &Inner, QObject *parent)
    : RequestLink(parent), m_session(S), m_inner(Inner)
{
    // Relays the inner link's answers, so listeners of the gate see exchanges made through it.
    connect(&Inner, &RequestLink::ExchangeAnswered, this, &RequestLink::ExchangeAnswered);
}

LinkReply LoginGate::SendRequest(const LinkRequest &Request)
{
    if (m_session.SomeoneLoggedIn())
        return m_inner.SendRequest(Request);
    m_session.StatusMessageBeep(NotLoggedInText());
    return MakeReply(m_session, Request, NotLoggedInText(), LinkOutcome::NotLoggedIn);
}

// Series calls pass through whether or not anyone is logged in.
void LoginGate::BeginWaitSeries()
{
    m_inner.BeginWaitSeries();
}

bool LoginGate::KeepWaitSeries()
{
    return m_inner.KeepWaitSeries();
}

void LoginGate::EndWaitSeries()
{
    m_inner.EndWaitSeries();
}

std::string NotLoggedInText()
{
    return "Запрос не отправлен: вы не зарегистрированы (меню \"!\", \"Регистрация\")."_w;
}

} // namespace qdm
