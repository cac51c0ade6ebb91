// The accounting commands: one request text in, one answer text out, given
// the books. No files, no sockets: both links hand their request here.
//
// A request is one or more lines joined by CR LF, each line
// user·password·header·command (code page 866, where "·" is 0xFA). The
// password is checked on every line. A "G" command takes the rest of the
// request as its text. The answers of the lines are concatenated; a bare
// "E" answers kBareE, by which the client cuts a batch into sections.
#pragma once

#include "server/Books.h"

#include <string>
#include <string_view>

namespace qdm::server {

// What the request log needs of a request; never the password.
struct RequestSummary {
    std::string user;  // Windows-1251, the user of the first line
    char letter = '?'; // the first command's letter
    std::string form;  // Windows-1251, the form an "R <form>" first command asks for
};

class CommandHandler {
public:
    // `hasNewYear`: the database has a year-change database beside it; the
    // "I" answer then carries the old-year mark.
    explicit CommandHandler(const Books &books, bool hasNewYear = false)
        : m_books(books), m_hasNewYear(hasNewYear)
    {
    }

    // Request and answer in code page 866.
    std::string Handle(std::string_view request866, RequestSummary *summary = nullptr) const;

private:
    const Books &m_books;
    bool m_hasNewYear;
};

// The answer to a bare "E" (Windows-1251; its "p" is a Latin letter).
std::string BareEAnswer();

} // namespace qdm::server
