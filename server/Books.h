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

// One operation. The members of a group share the group's key and stand in
// the order of `seq`.
struct Operation {
    std::string key; // four letters, "-", three digits
    int seq = 0;
    int groupSize = 1;
    int month = 1;
    int day = 1;
    int position = 0; // -1, 0 or 1
    double amount = 0;
    bool hasAmount = true;
    std::string path;                // levels joined by "·", question pairs as "·Q·A"
    std::vector<std::string> fields; // field values in the kind's order
    std::string comment;             // line breaks written "&D&A"
    std::string op;                  // the operator
    std::string stamp;               // ddmmhhmmss
    std::string debit, credit; // the values of the fields ДЕБЕТ and КРЕДИТ, '' when none
};
using OperationPtr = std::shared_ptr<const Operation>;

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
    std::vector<User> users;
    // Definition lines per user, in order ("N:" start commands included).
    std::vector<std::pair<std::string, std::string>> definitions;
    std::vector<Account> accounts; // by code
    std::vector<CatalogItem> catalog;
    std::vector<TreeLine> tree;
    KindTree kinds;
    std::vector<OperationPtr> operations; // by date, position in the day, key, member
    std::vector<Form> forms;              // in catalogue order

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
    BooksWriter(sqlite3 *db, BookData &data) : m_db(db), m_data(data) {}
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

private:
    sqlite3 *m_db;
    BookData &m_data;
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
    // that begins with "E-" (or an exception) rolls everything back; any other
    // answer is committed, with a new data version, before it is returned.
    // Changes run one at a time.
    std::string Write(const std::function<std::string(BooksWriter &)> &change);
    // Forgets every recorded answer (their requests are all finished).
    void ForgetAnswers();

private:
    Books() = default;
    bool Load(std::string *error);

    std::string m_path;
    sqlite3 *m_db = nullptr;
    mutable std::mutex m_mutex;      // guards m_data
    mutable std::mutex m_writeMutex; // one change at a time, and the connection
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
