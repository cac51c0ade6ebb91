// The books of one database: kept in an SQLite file (WAL journal,
// synchronous=FULL, so a committed write survives a crash of the process or
// the machine), held in memory as an immutable snapshot that request threads
// read without locking each other. Every change is one transaction,
// committed before its answer leaves the server, after which a new snapshot
// replaces the old one.
//
// Texts of the snapshot are Windows-1251, except form bodies, which stay
// UTF-8 because they may hold box-drawing characters (turned into code
// page 866 by Utf8ToDos when answered).
#pragma once

#include "server/KindTree.h"
#include "server/Operation.h"
#include "server/OperationList.h"
#include "server/SharedTable.h"
#include "server/StatementCache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace qdm::server {

struct User {
    std::string name; // upper case
    std::string password;
    std::string access; // "YES" or "NO"
    std::string fullName;
};

struct Account {
    std::string code;
    std::string title;
    bool active = true;
    std::string parent; // '' for an account of the chart's first level
};

// One entry of a list that questions and fields are answered from.
struct CatalogItem {
    std::string kind; // the list: "СКЛАД", "ТОВАР", ...
    std::string code; // one word, what the operation keeps
    std::string title;
};

// One line of the tree of operation kinds; kind is "root", "node",
// "question", "amount", "noamount", "field", "hotkey" or "null".
struct TreeLine {
    int depth = 0;
    std::string kind;
    std::string text;
};

struct Form {
    std::string name; // upper case, at most 8 characters
    std::string caption;
    std::string group;
    std::string kind;     // "text" or the name of a computed form
    std::string bodyUtf8; // the text of kind "text"; the list of kind "catalog"
};

struct BookData {
    int year = 0;
    std::string serverLine;
    std::string formsTitle;
    std::uint64_t dataVersion = 1;
    std::uint64_t nextKey = 1;
    std::string docsDir; // a directory beside the books for the forms' documents
    SharedTable<std::vector<User>> users;
    // Definition lines per user, in order ("N:" start commands included).
    SharedTable<std::vector<std::pair<std::string, std::string>>> definitions;
    SharedTable<std::vector<Account>> accounts; // by code
    SharedTable<std::vector<CatalogItem>> catalog;
    SharedTable<std::vector<TreeLine>> tree;
    SharedTable<KindTree> kinds;
    OperationList operations;             // by date, position in the day, key, member
    SharedTable<std::vector<Form>> forms; // in catalogue order

    const User *FindUser(const std::string &name) const;
    const Account *FindAccount(const std::string &code) const;
    const Form *FindForm(const std::string &name) const;
    const CatalogItem *FindItem(const std::string &kind, const std::string &code) const;
    // The members of the group `key`, in order; empty when there is none.
    std::vector<OperationPtr> FindGroup(const std::string &key) const;
    // Debit minus credit of `code` and its sub-accounts over all operations.
    double Balance(const std::string &code) const;
};

// What a fresh books file is filled with.
struct BooksSeed {
    int year = 0;       // the working year; 0 keeps the demo's
    int generated = 0;  // operations generated beside the reference ones
    unsigned seed = 16; // of the generator: the same seed gives the same books
};

// A change in the making: a copy of the books to change and the open
// transaction to record the change in.
class BooksWriter {
public:
    BooksWriter(StatementCache &statements, BookData &data) : m_statements(statements), m_data(data)
    {
    }
    BookData &data() { return m_data; }
    // The next free operation key.
    std::string AllocateKey();
    // Inserts a group (its members in order; their key is set here) and
    // returns the key.
    std::string InsertGroup(std::vector<Operation> members);
    void DeleteGroup(const std::string &key);
    void PutAccount(const Account &account);
    void DeleteAccount(const std::string &code);
    // Keeps `answer` as the answer of request `id` (a part of a claimed
    // exchange file), and finds it again: '' when none was kept.
    void RecordAnswer(const std::string &id, const std::string &answer);
    std::string RecordedAnswer(const std::string &id);
    void SetMeta(const std::string &key, const std::string &value);
    // The change added one group under the key it allocated, and took no
    // group away: that key is then the highest in the books, and the next
    // key and the new data version follow from it and from the meta values
    // last written (FixNextKey, when the books open). Such a change, the
    // usual registration, writes neither: a page less in every commit.
    bool KeyAndVersionFollowFromRows() const
    {
        return m_keysAllocated == 1 && m_groupsInserted == 1 && !m_deletedGroups;
    }

private:
    StatementCache &m_statements; // of the connection the transaction is open on
    BookData &m_data;
    int m_keysAllocated = 0;
    int m_groupsInserted = 0; // of one member or more
    bool m_deletedGroups = false;
};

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

// The ten-character time stamp of an operation registered now: ddmmhhmmss.
std::string StampNow();
// Operation key number n (from 1): "AAAA-001" is 1; the first letter runs
// from A to L only.
std::string KeyFromNumber(std::uint64_t n);
// The number of a key, 0 when it is not one.
std::uint64_t NumberOfKey(const std::string &key);

} // namespace qdm::server
