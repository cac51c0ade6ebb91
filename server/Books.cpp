#include "server/Books.h"

#include "core/Win1251.h"
#include "server/DemoBooks.h"
#include "server/WireText.h"

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <tuple>

namespace qdm::server {
namespace {

std::string Column(sqlite3_stmt *st, int i)
{
    const auto *t = sqlite3_column_text(st, i);
    return t ? Utf8ToWin(reinterpret_cast<const char *>(t)) : std::string();
}

std::string ColumnUtf8(sqlite3_stmt *st, int i)
{
    const auto *t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char *>(t)) : std::string();
}

// Runs `sql` and calls `row` for every result row; false on an SQL error.
template <typename F> bool Query(sqlite3 *db, const char *sql, F row, std::string *error)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (error)
            *error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

} // namespace

const User *BookData::FindUser(const std::string &name) const
{
    for (const auto &u : users)
        if (u.name == name)
            return &u;
    return nullptr;
}

const Account *BookData::FindAccount(const std::string &code) const
{
    for (const auto &a : accounts)
        if (a.code == code)
            return &a;
    return nullptr;
}

const Form *BookData::FindForm(const std::string &name) const
{
    for (const auto &f : forms)
        if (f.name == name)
            return &f;
    return nullptr;
}

std::unique_ptr<Books> Books::Open(const std::string &path, std::string *error, int freshYear)
{
    std::unique_ptr<Books> books(new Books);
    books->m_path = path;
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(path, ec);
    if (sqlite3_open_v2(path.c_str(), &books->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = "cannot open books " + path + ": " + sqlite3_errmsg(books->m_db);
        return nullptr;
    }
    sqlite3_busy_timeout(books->m_db, 2000);
    if (fresh) {
        char *msg = nullptr;
        std::string script = std::string("BEGIN;") + DemoBooksSql();
        if (freshYear > 0)
            script +=
                "UPDATE meta SET value = '" + std::to_string(freshYear) + "' WHERE key = 'year';";
        script += "COMMIT;";
        if (sqlite3_exec(books->m_db, script.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            if (error)
                *error = "cannot create the demo books in " + path + ": " + (msg ? msg : "?");
            sqlite3_free(msg);
            sqlite3_close(books->m_db);
            books->m_db = nullptr;
            std::filesystem::remove(path, ec);
            return nullptr;
        }
    }
    if (!books->Load(error))
        return nullptr;
    return books;
}

Books::~Books()
{
    if (m_db)
        sqlite3_close(m_db);
}

std::shared_ptr<const BookData> Books::Data() const
{
    std::lock_guard lock(m_mutex);
    return m_data;
}

bool Books::Load(std::string *errorOut)
{
    std::string err;
    std::string *error = &err;
    auto d = std::make_shared<BookData>();
    sqlite3 *db = m_db;
    bool ok = Query(
        db, "SELECT key, value FROM meta",
        [&](sqlite3_stmt *st) {
            const std::string key = ColumnUtf8(st, 0);
            const std::string value = Column(st, 1);
            if (key == "year")
                d->year = std::atoi(value.c_str());
            else if (key == "server")
                d->serverLine = value;
            else if (key == "forms_title")
                d->formsTitle = value;
            else if (key == "data_version")
                d->dataVersion = std::strtoull(value.c_str(), nullptr, 10);
        },
        error);
    ok = ok && Query(
                   db, "SELECT name, password, access, full_name FROM users ORDER BY ord",
                   [&](sqlite3_stmt *st) {
                       d->users.push_back({UpperWin(Column(st, 0)), UpperWin(Column(st, 1)),
                                           UpperWin(Column(st, 2)), Column(st, 3)});
                   },
                   error);
    ok = ok && Query(
                   db, "SELECT user, line FROM definitions ORDER BY user, ord",
                   [&](sqlite3_stmt *st) {
                       d->definitions.emplace_back(UpperWin(Column(st, 0)), Column(st, 1));
                   },
                   error);
    ok = ok && Query(
                   db, "SELECT code, title, active FROM accounts ORDER BY code",
                   [&](sqlite3_stmt *st) {
                       d->accounts.push_back(
                           {Column(st, 0), Column(st, 1), sqlite3_column_int(st, 2) != 0});
                   },
                   error);
    ok = ok &&
         Query(
             db, "SELECT depth, kind, text FROM tree ORDER BY ord",
             [&](sqlite3_stmt *st) {
                 d->tree.push_back({sqlite3_column_int(st, 0), ColumnUtf8(st, 1), Column(st, 2)});
             },
             error);
    ok = ok && Query(
                   db,
                   "SELECT key, month, day, position, amount, path, fields, comment, operator, "
                   "stamp FROM operations ORDER BY month, day, key",
                   [&](sqlite3_stmt *st) {
                       Operation o;
                       o.key = Column(st, 0);
                       o.month = sqlite3_column_int(st, 1);
                       o.day = sqlite3_column_int(st, 2);
                       o.position = sqlite3_column_int(st, 3);
                       o.amount = sqlite3_column_double(st, 4);
                       o.path = Column(st, 5);
                       const std::string fields = Column(st, 6);
                       if (!fields.empty())
                           o.fields = SplitAll(fields, "\xB7");
                       o.comment = Column(st, 7);
                       o.op = UpperWin(Column(st, 8));
                       o.stamp = Column(st, 9);
                       d->operations.push_back(std::move(o));
                   },
                   error);
    ok = ok && Query(
                   db, "SELECT name, caption, grp, kind, body FROM forms ORDER BY ord",
                   [&](sqlite3_stmt *st) {
                       d->forms.push_back({UpperWin(Column(st, 0)), Column(st, 1), Column(st, 2),
                                           ColumnUtf8(st, 3), ColumnUtf8(st, 4)});
                   },
                   error);
    if (!ok) {
        if (errorOut)
            *errorOut = "cannot read the books " + m_path + ": " + err;
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_data = std::move(d);
    return true;
}

} // namespace qdm::server
