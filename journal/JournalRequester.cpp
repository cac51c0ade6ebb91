/*
 * Each method forwards one request to the link, fixing its letter, context and header kind.
 * Callers pass only the request text and, for journal and operation commands, the exchange
 * directory.
 */
#include "journal/JournalRequester.h"

namespace qdm {

LinkReply JournalRequester::Journal(const std::string &Query, const std::string &Dir)
{
    return m_link.SendRequest({Query, 'J', "J", HeaderKind::Options, Dir});
}

LinkReply JournalRequester::Operations(const std::string &Text, const std::string &Dir)
{
    return m_link.SendRequest({Text, 'O', "J", HeaderKind::Options, Dir});
}

LinkReply JournalRequester::DeleteOperations(const std::string &Request, const std::string &Dir)
{
    return m_link.SendRequest({Request, 'D', "J", HeaderKind::AccountCommands, Dir});
}

LinkReply JournalRequester::Evaluate(const std::string &Request)
{
    // Evaluations, account commands and lookup lists pass an empty directory.
    return m_link.SendRequest({Request, 'E', "E", HeaderKind::Options, {}});
}

LinkReply JournalRequester::NewAccount(const std::string &Request)
{
    return m_link.SendRequest({Request, 'A', "TabSheet", HeaderKind::Options, {}});
}

LinkReply JournalRequester::RenameAccount(const std::string &Request)
{
    return m_link.SendRequest({Request, 'A', "TabSheet", HeaderKind::AccountCommands, {}});
}

LinkReply JournalRequester::DeleteAccount(const std::string &Request)
{
    return m_link.SendRequest({Request, 'K', "TabSheet", HeaderKind::AccountCommands, {}});
}

LinkReply JournalRequester::LookupList(const std::string &ListTitle)
{
    // Only the title is passed in; the request text is built here as "R " followed by it.
    return m_link.SendRequest({"R " + ListTitle, 'R', "F", HeaderKind::Form, {}});
}

} // namespace qdm
