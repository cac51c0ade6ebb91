#include "pages/PageRequester.h"

#include "pages/PageRequests.h"
#include "pages/ServerFormText.h"

namespace qdm {

PageRequester::PageRequester(Session &S, RequestLink &Link) : m_session(S), m_link(Link)
{
}

LinkReply PageRequester::Send(const std::string &Request, char Letter, const std::string &Context,
                              HeaderKind Header)
{
    return m_link.SendRequest({Request, Letter, Context, Header, {}});
}

LinkReply PageRequester::ReloadJournal(char Letter, const std::string &Context)
{
    return Send(JournalQuery(m_session), Letter, Context);
}

LinkReply PageRequester::RefreshJournal()
{
    const std::string query = JournalQuery(m_session);
    return Send(query, query[0], query.substr(0, 1));
}

LinkReply PageRequester::RefreshPage(const PageRequest &Request)
{
    return Send(Request.Request, Request.Letter, Request.Context, HeaderKind::Form);
}

LinkReply PageRequester::FollowUp(const FormFollowUp &FollowUp)
{
    return Send(FollowUp.Text, FollowUp.Letter, FollowUpContext(FollowUp.Letter));
}

std::string PageRequester::FollowUpContext(char Letter)
{
    switch (Letter) {
    case 'A':
        return "AUTO";
    case 'O':
        return "J";
    default:
        return "TabSheet";
    }
}

} // namespace qdm
