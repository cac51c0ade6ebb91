/*
 * Turns page refreshes, form follow-ups and plain sends into LinkRequests, hands each to the
 * referenced RequestLink and returns its reply unchanged.
 */
#include "pages/PageRequester.h"

#include "pages/PageRequests.h"
#include "pages/ServerFormText.h"

namespace qdm {

PageRequester::PageRequester(RequestLink &Link) : m_link(Link)
{
}

LinkReply PageRequester::Send(const std::string &Request, char Letter, const std::string &Context,
                              HeaderKind Header)
{
    return m_link.SendRequest({Request, Letter, Context, Header, {}});
}

LinkReply PageRequester::RefreshPage(const PageRequest &Request)
{
    // A refresh goes with the form header, unlike the options header that Send uses by default.
    return Send(Request.Request, Request.Letter, Request.Context, HeaderKind::Form);
}

LinkReply PageRequester::FollowUp(const FormFollowUp &FollowUp)
{
    // Follow-ups take the default options header, with a context chosen by their letter.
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
        // R, and any letter other than A and O, gets "TabSheet".
        return "TabSheet";
    }
}

} // namespace qdm
