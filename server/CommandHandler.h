// The accounting commands: one request text in, one answer text out, given
// the books. No files, no sockets: both links hand their request here.
//
// A request is one or more lines joined by CR LF, each line
// user·password·header·command (code page 866, where "·" is 0xFA). The
// password is checked on every line, and a line whose credentials fail gets
// its one error line and nothing else. A "G" command takes the rest of the
// request as its text. The answers of the lines are concatenated (a CR LF
// put between two when the first lacks one); a bare "E" answers
// BareEAnswer(), by which the client cuts a batch into sections.
//
// Lines that belong together are answered together: consecutive "O" lines
// are one registration text, consecutive "D k" lines one deletion, and
// "K S" followed by "A ·P·S·name·" one renaming.
//
// A request of more than kMaxRequestLines lines is refused whole, and so is
// one whose answer would pass kMaxAnswerBytes, or one that holds a line of
// more fields than any command has: one "E-" line each. The parts of a line
// are taken apart only after its credentials have passed.
#pragma once

#include "server/Books.h"
#include "server/ChosenLines.h"
#include "server/RequestBudget.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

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
    explicit CommandHandler(Books &books, bool hasNewYear = false)
        : m_books(books), m_hasNewYear(hasNewYear)
    {
    }

    // Request and answer in code page 866. `requestId`, when not empty,
    // names the request for good (a claimed exchange file): its changes are
    // recorded with their answers, and the same request handled again gets
    // those answers instead of a second change.
    // The request's work is bounded (server/RequestBudget.h): past its
    // units or its `deadline` it stops with an "E-14" answer.
    std::string
    Handle(std::string_view request866, RequestSummary *summary = nullptr,
           const std::string &requestId = {},
           std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                            kRequestTime) const;

private:
    // The answers of the lines, into `answer`; false when the request is
    // refused whole (its answer would be too large), and then `answer` says
    // so and nothing the request changed is to be kept.
    bool AnswerLines(const BookData &books, const std::vector<std::string> &lines,
                     RequestSummary *summary, const std::string &requestId,
                     std::string &answer) const;

    Books &m_books;
    bool m_hasNewYear;
    // What users chose in forms; a form's "#1" reads it (server/ChosenLines.h).
    mutable ChosenLines m_chosen;
};

inline constexpr std::size_t kMaxRequestLines = 2000;
inline constexpr std::size_t kMaxAnswerBytes = 16u * 1024 * 1024;

// The answer to a bare "E" (Windows-1251; its "p" is a Latin letter).
std::string BareEAnswer();

} // namespace qdm::server
