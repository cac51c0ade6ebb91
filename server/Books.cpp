/*
 * Opens the books and manages their snapshot and their writes. Readers take the published snapshot
 * under a short lock. Each change runs in a RequestTransaction found through a per-thread chain,
 * so a Write inside a request joins that request's transaction. The first change begins the SQL
 * transaction and later changes are savepoints. Changes build a pending snapshot, which Commit
 * publishes only after the SQL commit succeeds.
 */
#include "server/Books.h"

#include "core/Win1251.h"
#include "server/BooksFile.h"
#include "server/WorkDuringSync.h"

#include <sqlite3.h>

namespace qdm::server {
namespace {

std::string WriteFailure()
{
    return "E-09: " + "ошибка записи в базу данных"_w + "\r\n";
}

// The transaction each thread has open, innermost first through m_outer.
thread_local Books::RequestTransaction *t_transaction = nullptr;

} // namespace

std::unique_ptr<Books> Books::Open(const std::string &path, std::string *error, BooksSeed seed)
{
    std::string err;
    if (!EnsureBooksFile(path, seed, &err)) {
        if (error)
            *error = err;
        return nullptr;
    }
    std::unique_ptr<Books> books(new Books);
    books->m_path = path;
    if (!OpenBooksConnection(path, &books->m_db, &err, WorkDuringSyncVfs()) || !books->Load(&err)) {
        if (error)
            *error = err;
        return nullptr;
    }
    LayOutWriteAheadLog(books->m_db, path);
    books->m_statements = std::make_unique<StatementCache>(books->m_db);
    return books;
}

Books::~Books()
{
    m_statements.reset(); // its statements are finalized before the connection closes
    if (m_db)
        sqlite3_close(m_db);
}

bool Books::Load(std::string *errorOut)
{
    auto d = std::make_shared<BookData>();
    if (!LoadBookData(m_db, *d, errorOut)) {
        *errorOut = "cannot read the books " + m_path + ": " + *errorOut;
        return false;
    }
    d->docsDir = BooksDocsDir(m_path);
    std::lock_guard lock(m_mutex);
    m_data = std::move(d);
    return true;
}

Books::RequestTransaction *Books::CurrentTransaction() const
{
    // A thread may hold transactions on several books, so the chain is walked for the innermost
    // one on these books.
    for (auto *t = t_transaction; t; t = t->m_outer)
        if (&t->m_books == this)
            return t;
    return nullptr;
}

std::shared_ptr<const BookData> Books::Data() const
{
    // Inside an open transaction the thread sees its own uncommitted changes, so later lines of a
    // request read what earlier ones wrote.
    if (const RequestTransaction *t = CurrentTransaction(); t && t->m_open)
        return t->m_pending;
    std::lock_guard lock(m_mutex);
    return m_data;
}

std::string Books::Write(const std::function<std::string(BooksWriter &)> &change)
{
    if (RequestTransaction *t = CurrentTransaction())
        return t->Write(change);
    RequestTransaction single(*this);
    const std::string answer = single.Write(change);
    // A refused single change is not committed: the destructor of single rolls it back and frees
    // the lock.
    if (answer.rfind("E-", 0) == 0)
        return answer;
    return single.Commit() ? answer : WriteFailure();
}

Books::RequestTransaction::RequestTransaction(Books &books)
    : m_books(books), m_outer(t_transaction), m_lock(books.m_writeMutex, std::defer_lock)
{
    t_transaction = this;
}

Books::RequestTransaction::~RequestTransaction()
{
    Rollback();
    t_transaction = m_outer;
}

std::string
Books::RequestTransaction::Write(const std::function<std::string(BooksWriter &)> &change)
{
    sqlite3 *db = m_books.m_db;
    StatementCache &statements = *m_books.m_statements;
    // The first change of the transaction needs no savepoint of its own:
    // taking it back is taking back the transaction.
    const bool first = !m_open;
    if (!m_open) {
        // The mutex is taken before BEGIN IMMEDIATE and given back if the begin fails, so no lock
        // outlives a transaction that never started.
        if (!m_lock.owns_lock())
            m_lock.lock();
        if (!statements.Run("BEGIN IMMEDIATE")) {
            m_lock.unlock();
            return "E-09: " + "база данных занята, повторите запрос"_w + "\r\n";
        }
        m_open = true;
        std::lock_guard lock(m_books.m_mutex);
        m_pending = m_books.m_data;
    }
    if (!first && !statements.Run("SAVEPOINT change"))
        return WriteFailure();
    // The change works on a copy, and m_pending is replaced only when the change is kept, so a
    // refused change leaves the pending snapshot as it was.
    BookData next = *m_pending;
    std::string answer;
    try {
        BooksWriter writer(statements, next);
        answer = change(writer);
        if (answer.rfind("E-", 0) != 0) {
            // The version grows only for a kept change. The meta rows are skipped when the writer
            // says the key and the version can be recovered from the rows at the next open.
            ++next.dataVersion;
            if (!writer.KeyAndVersionFollowFromRows()) {
                writer.SetMeta("data_version", std::to_string(next.dataVersion));
                writer.SetMeta("next_key", std::to_string(next.nextKey));
            }
        }
    } catch (const std::exception &) {
        answer = WriteFailure();
    }
    const bool refused = answer.rfind("E-", 0) == 0;
    if (first && refused) {
        // Taken back with its transaction, which holds nothing else; the
        // books stay locked for the rest of the request all the same.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_open = false;
        m_pending.reset();
        return answer;
    }
    if (!first && (refused || !statements.Run("RELEASE change"))) {
        // A refused later change, or one whose savepoint cannot be released, is taken back to its
        // savepoint, and the earlier changes of the request stay.
        sqlite3_exec(db, "ROLLBACK TO change; RELEASE change", nullptr, nullptr, nullptr);
        return refused ? answer : WriteFailure();
    }
    m_pending = std::make_shared<const BookData>(std::move(next));
    return answer;
}

bool Books::RequestTransaction::Commit(const std::function<void()> &whileSyncing)
{
    if (!m_open) {
        if (m_lock.owns_lock()) // held after a refused first change
            m_lock.unlock();
        return true;
    }
    WorkDuringSync meanwhile(whileSyncing);
    const bool committed = m_books.m_statements->Run("COMMIT");
    meanwhile.Run(); // when the commit had nothing to sync
    if (!committed) {
        // A failed commit rolls back everything of the request and answers false, and the pending
        // snapshot is never published.
        Rollback();
        return false;
    }
    m_open = false;
    {
        // The snapshot is published before the write mutex is released, so the next writer starts
        // from it.
        std::lock_guard lock(m_books.m_mutex);
        m_books.m_data = std::move(m_pending);
    }
    m_lock.unlock();
    return true;
}

std::uint64_t Books::RequestTransaction::PendingVersion() const
{
    return m_open ? m_pending->dataVersion : m_books.DataVersion();
}

void Books::RequestTransaction::Rollback()
{
    if (!m_open) {
        if (m_lock.owns_lock())
            m_lock.unlock();
        return;
    }
    sqlite3_exec(m_books.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_open = false;
    m_pending.reset();
    m_lock.unlock();
}

void Books::ForgetAnswers()
{
    // Taken because the connection is shared with the writers, which use it only under this mutex.
    std::lock_guard write(m_writeMutex);
    sqlite3_exec(m_db, "DELETE FROM answered", nullptr, nullptr, nullptr);
}

} // namespace qdm::server
