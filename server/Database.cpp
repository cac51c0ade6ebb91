/*
 * Binds one books store to a command handler and gives both links one entry point. Answer hands
 * the code-page-866 request to CommandHandler::Handle, turns any exception into an E-09 line,
 * times the call, and either logs the request or returns its log line. StampOf and
 * NewYearBooksPath only build text.
 */
#include "server/Database.h"

#include "server/RequestLog.h"

#include <chrono>
#include <filesystem>

namespace qdm::server {

// m_handler keeps a reference to *m_books; that holds because m_books is declared first and so is
// built first.
Database::Database(std::unique_ptr<Books> books, bool hasNewYear)
    : m_books(std::move(books)), m_handler(*m_books, hasNewYear)
{
}

std::string Database::Answer(std::string_view request866, std::string_view link,
                             const std::string &requestId,
                             std::chrono::steady_clock::time_point deadline,
                             const AnswerPreparation &prepare, std::string *logLine) const
{
    const auto t0 = std::chrono::steady_clock::now();
    RequestSummary summary;
    std::string answer;
    try {
        // If Handle throws before filling it, summary keeps its defaults, so the log line shows
        // the letter '?' and no user.
        answer = m_handler.Handle(request866, &summary, requestId, deadline, prepare);
    } catch (...) {
        // Nothing a request does may take the server down; the request gets
        // an error answer instead (std::bad_alloc included).
        answer = "E-09: internal error\r\n";
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
    if (logLine)
        *logLine = FormatRequestLog(link, summary, answer.size(), took.count());
    else
        LogRequest(link, summary, answer.size(), took.count());
    return answer;
}

std::string Database::StampOf(std::uint64_t dataVersion)
{
    return std::to_string(dataVersion) + "\r\n";
}

std::string NewYearBooksPath(const std::string &booksPath)
{
    const std::filesystem::path p(booksPath);
    return (p.parent_path() / (p.stem().string() + "_NY_" + p.extension().string())).string();
}

} // namespace qdm::server
