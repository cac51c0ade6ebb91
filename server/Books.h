// The books of one database: kept in an SQLite file (WAL journal,
// synchronous=FULL, so a committed write survives a crash of the process or
// the machine), held in memory as an immutable snapshot that request threads
// read without locking each other. Every change is one transaction,
// committed before its answer leaves the server, after which a new snapshot
// replaces the old one (server/BookData.h).
#pragma once

#include "server/BookData.h"
#include "server/BooksWriter.h"
#include "server/StatementCache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace qdm::server {

class Books {
public:
    // Opens the books file at `path`. A missing file is made from the demo
    // set (and `seed`) under a temporary name and renamed into place only
    // when complete. Returns null and fills `error` when the file cannot be
    // opened or read.
    static std::unique_ptr<Books> Open(const std::string &path, std::string *error,
                                       BooksSeed seed = {});
    static std::unique_ptr<Books> Open(const std::string &path, std::string *error, int freshYear)
    {
        return Open(path, error, BooksSeed{freshYear});
    }
    ~Books();
    Books(const Books &) = delete;
    Books &operator=(const Books &) = delete;

    // The current snapshot; it stays valid for as long as the caller holds it.
    std::shared_ptr<const BookData> Data() const;
    std::uint64_t DataVersion() const { return Data()->dataVersion; }
    const std::string &Path() const { return m_path; }

    // Runs `change` on a copy of the books inside one transaction. An answer
    // that begins with "E-" (or an exception) rolls the change back; any
    // other answer is committed, with a new data version, before it is
    // returned. Changes run one at a time. Inside a RequestTransaction of
    // this thread the change joins that transaction instead, and is
    // committed with it.
    std::string Write(const std::function<std::string(BooksWriter &)> &change);
    // Forgets every recorded answer (their requests are all finished).
    void ForgetAnswers();

    // The changes of one request, made durable together: one commit (one
    // fsync) for a request of many writing lines instead of one per line.
    // Each Write in it is a savepoint of its own, so a refused line takes
    // back only itself, and later lines of the request see what earlier ones
    // changed. The books stay locked for other writers from the first Write
    // until Commit or the end of the object; other readers see the changes
    // only once they are committed. Without Commit everything is rolled back.
    class RequestTransaction {
    public:
        explicit RequestTransaction(Books &books);
        ~RequestTransaction();
        RequestTransaction(const RequestTransaction &) = delete;
        RequestTransaction &operator=(const RequestTransaction &) = delete;
        // Commits what the request changed; false when it could not be made
        // durable, and then nothing of it was kept. When there is a change to
        // commit, `whileSyncing` runs once before Commit returns, while the
        // commit's pages are being written out (server/WorkDuringSync.h):
        // work that does not depend on the outcome, such as packing the
        // answer to send if it succeeds. PendingVersion() is the data
        // version the commit makes.
        bool Commit(const std::function<void()> &whileSyncing = {});
        std::uint64_t PendingVersion() const;

    private:
        friend class Books;
        std::string Write(const std::function<std::string(BooksWriter &)> &change);
        void Rollback();

        Books &m_books;
        RequestTransaction *m_outer; // the thread's transaction before this one
        std::unique_lock<std::mutex> m_lock;
        bool m_open = false; // the SQL transaction has begun
        std::shared_ptr<const BookData> m_pending;
    };

private:
    Books() = default;
    bool Load(std::string *error);
    // This thread's open transaction on these books, or null.
    RequestTransaction *CurrentTransaction() const;

    std::string m_path;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<StatementCache> m_statements; // of m_db, used under m_writeMutex
    mutable std::mutex m_mutex;                   // guards m_data
    mutable std::mutex m_writeMutex;              // one change at a time, and the connection
    std::shared_ptr<const BookData> m_data;
};
} // namespace qdm::server
