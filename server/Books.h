// The books of one database: kept in an SQLite file, held in memory as an
// immutable snapshot that request threads read without locking each other.
//
// Texts of the snapshot are Windows-1251, except form bodies, which stay
// UTF-8 because they may hold box-drawing characters (turned into code
// page 866 by Utf8ToDos when answered).
#pragma once

#include <cstdint>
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
};

// One line of the tree of operation kinds; kind is "root", "node",
// "question", "amount", "field" or "hotkey".
struct TreeLine {
    int depth = 0;
    std::string kind;
    std::string text;
};

struct Operation {
    std::string key; // four letters, "-", three digits
    int month = 1;
    int day = 1;
    int position = 0; // -1, 0 or 1
    double amount = 0;
    std::string path;                // levels joined by "·"
    std::vector<std::string> fields; // field values: debit account, credit account
    std::string comment;             // line breaks written "&D&A"
    std::string op;                  // the operator
    std::string stamp;               // ddmmhhmmss
};

struct Form {
    std::string name; // upper case, at most 8 characters
    std::string caption;
    std::string group;
    std::string kind;     // "text" or the name of a computed form
    std::string bodyUtf8; // for kind "text"
};

struct BookData {
    int year = 0;
    std::string serverLine;
    std::string formsTitle;
    std::uint64_t dataVersion = 1;
    std::vector<User> users;
    // Definition lines per user, in order ("N:" start commands included).
    std::vector<std::pair<std::string, std::string>> definitions;
    std::vector<Account> accounts;
    std::vector<TreeLine> tree;
    std::vector<Operation> operations; // by date, then key
    std::vector<Form> forms;           // in catalogue order

    const User *FindUser(const std::string &name) const;
    const Account *FindAccount(const std::string &code) const;
    const Form *FindForm(const std::string &name) const;
};

class Books {
public:
    // Opens the books file at `path`; a missing file is created from the demo
    // set, with the working year `freshYear` when it is not 0. Returns null
    // and fills `error` when the file cannot be opened or read.
    static std::unique_ptr<Books> Open(const std::string &path, std::string *error,
                                       int freshYear = 0);
    ~Books();
    Books(const Books &) = delete;
    Books &operator=(const Books &) = delete;

    // The current snapshot; it stays valid for as long as the caller holds it.
    std::shared_ptr<const BookData> Data() const;
    std::uint64_t DataVersion() const { return Data()->dataVersion; }
    const std::string &Path() const { return m_path; }

private:
    Books() = default;
    bool Load(std::string *error);

    std::string m_path;
    sqlite3 *m_db = nullptr;
    mutable std::mutex m_mutex;
    std::shared_ptr<const BookData> m_data;
};

} // namespace qdm::server
