// The requests that the journal's and the operation editor's windows send,
// through the link: journal queries, the commands on operations and on
// accounts, the evaluations and the entry grid's lookup lists. Each names
// its letter, context and header here, once; the windows call these instead
// of the link. The caller reads each reply or hands it on (the answer
// dispatcher); nothing here shows anything.
#pragma once

#include "link/RequestLink.h"

#include <string>

namespace qdm {

class JournalRequester {
public:
    explicit JournalRequester(RequestLink &Link) : m_link(Link) {}

    // A journal query (the journal, the day of an operation, the check of a
    // replace): letter and context J, into the exchange directory Dir ('':
    // the session's).
    LinkReply Journal(const std::string &Query, const std::string &Dir = {});
    // A command on operations (registering; the deletes of a replace):
    // letter O, context J, into Dir.
    LinkReply Operations(const std::string &Text, const std::string &Dir);
    // Deleting the marked operations: letter D, context J, with the account
    // commands' header, into Dir.
    LinkReply DeleteOperations(const std::string &Request, const std::string &Dir);
    // An "E" evaluation (long account names, an account's balance).
    LinkReply Evaluate(const std::string &Request);
    // The account commands; their answers go to the form page (context
    // "TabSheet"): a new account (letter A), a rename (letter A, the account
    // commands' header), a delete (letter K, the same header).
    LinkReply NewAccount(const std::string &Request);
    LinkReply RenameAccount(const std::string &Request);
    LinkReply DeleteAccount(const std::string &Request);
    // The form ListTitle that the entry grid looks a value up in: "R " +
    // ListTitle, context F, with the form header (the grid's multi-line
    // record travels as its arguments).
    LinkReply LookupList(const std::string &ListTitle);

private:
    RequestLink &m_link;
};

} // namespace qdm
