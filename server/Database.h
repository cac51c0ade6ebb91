// One database the server answers for: its books and its command handler.
// Both links hand their requests to Answer, which also writes the log line.
#pragma once

#include "server/Books.h"
#include "server/CommandHandler.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace qdm::server {

class Database {
public:
    // `hasNewYear`: a year-change database lies beside this one.
    Database(std::unique_ptr<Books> books, bool hasNewYear);

    // The answer (code page 866) to a request (code page 866); logs the
    // request under `link` ("TCP" or "BOX"). `requestId`, `deadline` and
    // `prepare` as for CommandHandler::Handle. With `logLine`, the request's
    // log line is put there instead, for the caller to write once the answer
    // has left: the log's output (a terminal, a pipe) may be slow.
    std::string
    Answer(std::string_view request866, std::string_view link, const std::string &requestId = {},
           std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                            kRequestTime,
           const AnswerPreparation &prepare = {}, std::string *logLine = nullptr) const;
    // The data-version stamp: what the "duvo" file holds and what the bridge
    // sends before "DUVO*END". It changes whenever the data change.
    std::string Stamp() const { return StampOf(m_books->DataVersion()); }
    static std::string StampOf(std::uint64_t dataVersion);

    Books &books() const { return *m_books; }

private:
    std::unique_ptr<Books> m_books;
    CommandHandler m_handler;
};

// The books file of the year-change database beside `booksPath`:
// "books.sqlite" gives "books_NY_.sqlite".
std::string NewYearBooksPath(const std::string &booksPath);

} // namespace qdm::server
