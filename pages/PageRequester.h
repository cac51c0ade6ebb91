// The requests that the pages send, through the link: what a window asks
// for (the main window's windows and the journal's reloads send through
// here, `AnswerDispatcher::Requests`), a page's refresh and a form's
// follow-ups. The caller hands each reply on (the answer dispatcher);
// nothing here shows anything.
#pragma once

#include "link/RequestLink.h"

#include <string>

namespace qdm {

struct FormFollowUp;
struct PageRequest;

class PageRequester {
public:
    explicit PageRequester(RequestLink &Link);

    LinkReply Send(const LinkRequest &Request) { return m_link.SendRequest(Request); }
    LinkReply Send(const std::string &Request, char Letter, const std::string &Context,
                   HeaderKind Header = HeaderKind::Options);
    // A form page's refresh, with the form header (mode key, form
    // arguments).
    LinkReply RefreshPage(const PageRequest &Request);
    // A form's "N:AUTO:" request (letters A, O, R) under its context
    // (`FollowUpContext`).
    LinkReply FollowUp(const FormFollowUp &FollowUp);

    // "AUTO" for A, "J" for O, "TabSheet" for R.
    static std::string FollowUpContext(char Letter);

private:
    RequestLink &m_link;
};

} // namespace qdm
