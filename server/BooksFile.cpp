#include "server/BooksFile.h"

#include "core/Win1251.h"
#include "server/BooksWriter.h"
#include "server/DemoBooks.h"
#include "server/DemoGenerator.h"
#include "server/ReportDemoForms.h"
#include "server/StatementCache.h"
#include "server/WireText.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm::server {
namespace fs = std::filesystem;
namespace {

bool Exec(sqlite3 *db, const std::string &sql, std::string *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    *error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return false;
}

bool HasColumn(sqlite3 *db, const char *table, const char *column)
{
    const std::string sql = std::string("SELECT 1 FROM pragma_table_info('") + table +
                            "') WHERE name = '" + column + "'";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

// Books of the first layout: one operation per key, accounts without
// parents, no lists and no recorded answers.
bool Migrate(sqlite3 *db, std::string *error)
{
    if (HasColumn(db, "operations", "seq"))
        return true;
    return Exec(db,
                "BEGIN IMMEDIATE;"
                "ALTER TABLE accounts ADD COLUMN parent TEXT NOT NULL DEFAULT '';"
                "CREATE TABLE IF NOT EXISTS catalog(kind TEXT NOT NULL, code TEXT NOT NULL,"
                " title TEXT NOT NULL, ord INTEGER NOT NULL, PRIMARY KEY(kind, code));"
                "CREATE TABLE IF NOT EXISTS answered(id TEXT PRIMARY KEY, answer BLOB NOT NULL,"
                " at INTEGER NOT NULL);"
                "CREATE TABLE operations2(key TEXT NOT NULL, seq INTEGER NOT NULL,"
                " month INTEGER NOT NULL, day INTEGER NOT NULL, position INTEGER NOT NULL,"
                " amount REAL NOT NULL, has_amount INTEGER NOT NULL, path TEXT NOT NULL,"
                " fields TEXT NOT NULL, comment TEXT NOT NULL, operator TEXT NOT NULL,"
                " stamp TEXT NOT NULL, PRIMARY KEY(key, seq));"
                "INSERT INTO operations2 SELECT key, 0, month, day, position, amount, 1, path,"
                " fields, comment, operator, stamp FROM operations;"
                "DROP TABLE operations;"
                "ALTER TABLE operations2 RENAME TO operations;"
                "COMMIT;",
                error);
}

// The journal order of the operations, which the books are read in.
constexpr const char *kOrderIndexSql =
    "CREATE INDEX IF NOT EXISTS operations_order ON operations(month, day, position, key, seq)";

// The value of meta row `key` as a number; `otherwise` when there is none.
std::uint64_t MetaNumber(sqlite3 *db, const char *key, std::uint64_t otherwise)
{
    sqlite3_stmt *st = nullptr;
    std::uint64_t value = otherwise;
    if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = ?", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = std::strtoull(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                  nullptr, 10);
    }
    sqlite3_finalize(st);
    return value;
}

// The next free key after every key of the books, and the data version that
// goes with it. A registration of one group writes neither (see
// BooksWriter::KeyAndVersionFollowFromRows): each such commit after the last
// one that did added one key above every other and one to the version, so
// the keys found above the recorded next key are that many versions as well.
bool FixNextKey(sqlite3 *db, std::string *error)
{
    sqlite3_stmt *st = nullptr;
    std::uint64_t next = 1;
    if (sqlite3_prepare_v2(db, "SELECT DISTINCT key FROM operations", -1, &st, nullptr) !=
        SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        next = std::max(
            next, NumberOfKey(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) + 1);
    sqlite3_finalize(st);
    // Books of a layout without a recorded next key keep their version.
    const std::uint64_t recorded = MetaNumber(db, "next_key", 0);
    std::uint64_t version = MetaNumber(db, "data_version", 1);
    if (next > recorded && recorded > 0)
        version += next - recorded;
    next = std::max(next, recorded);
    return Exec(db,
                "INSERT INTO meta VALUES ('next_key', '" + std::to_string(next) +
                    "'), ('data_version', '" + std::to_string(version) +
                    "') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                error);
}

bool Create(const std::string &path, const BooksSeed &seed, std::string *error)
{
    const std::string temp = path + ".creating";
    std::error_code ec;
    fs::remove(temp, ec);
    fs::remove(temp + "-journal", ec);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        *error = "cannot create the books " + temp + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    bool ok = Exec(db, "PRAGMA synchronous=FULL; BEGIN;", error) &&
              Exec(db, BooksSchemaSql(), error) && Exec(db, kOrderIndexSql, error) &&
              Exec(db, DemoBooksSql(), error) && Exec(db, ReportDemoFormsSql(), error);
    if (ok && seed.year > 0)
        ok = Exec(db,
                  "UPDATE meta SET value = '" + std::to_string(seed.year) + "' WHERE key = 'year'",
                  error);
    if (ok && seed.generated > 0) {
        BookData data;
        ok = LoadBookData(db, data, error);
        try {
            StatementCache statements(db);
            BooksWriter writer(statements, data);
            for (auto &group : GenerateOperations(data, seed.generated, seed.seed))
                writer.InsertGroup(std::move(group));
            writer.SetMeta("next_key", std::to_string(data.nextKey));
        } catch (const std::exception &e) {
            *error = e.what();
            ok = false;
        }
    }
    ok = ok && FixNextKey(db, error) && Exec(db, "COMMIT", error);
    sqlite3_close(db);
    if (ok) {
        fs::rename(temp, path, ec);
        if (ec)
            *error = "cannot rename " + temp + " to " + path + ": " + ec.message();
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        return false;
    }
    // The rename itself is on disk once the directory is.
    const std::string dir = fs::path(path).parent_path().empty()
                                ? std::string(".")
                                : fs::path(path).parent_path().string();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

// A text column read with its length: a text that holds a NUL (books
// written before such texts were refused) reads back whole, as it was
// stored, and not cut at the NUL.
std::string ColumnUtf8(sqlite3_stmt *st, int i)
{
    const auto *t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char *>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

std::string Column(sqlite3_stmt *st, int i)
{
    return Utf8ToWin(ColumnUtf8(st, i));
}

// Runs `sql` and calls `row` for every result row; false on an SQL error.
template <typename F> bool Query(sqlite3 *db, const char *sql, F row, std::string *error)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        *error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// The debit and credit accounts of an operation: its fields named so.
void FillPostingFields(const KindTree &kinds, Operation &o)
{
    const int kind = kinds.KindOfPath(o.path);
    if (kind < 0)
        return;
    const auto &names = kinds.Node(kind).fields;
    for (std::size_t i = 0; i < names.size() && i < o.fields.size(); ++i) {
        if (names[i] == "ДЕБЕТ"_w)
            o.debit = o.fields[i];
        else if (names[i] == "КРЕДИТ"_w)
            o.credit = o.fields[i];
    }
}

} // namespace

bool EnsureBooksFile(const std::string &path, const BooksSeed &seed, std::string *error)
{
    std::error_code ec;
    // An empty file holds no books: what an interrupted first start of an
    // older server left behind.
    if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0)
        return Create(path, seed, error);
    sqlite3 *db = nullptr;
    bool ok = OpenBooksConnection(path, &db, error);
    ok = ok && Migrate(db, error) && Exec(db, kOrderIndexSql, error) && FixNextKey(db, error) &&
         Exec(db, ReportDemoFormsSql(), error);
    if (!ok)
        *error = "cannot bring the books " + path + " up to date: " + *error;
    sqlite3_close(db);
    return ok;
}

bool OpenBooksConnection(const std::string &path, sqlite3 **db, std::string *error, const char *vfs)
{
    if (sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE, vfs) != SQLITE_OK) {
        *error = "cannot open books " + path + ": " + sqlite3_errmsg(*db);
        return false;
    }
    sqlite3_busy_timeout(*db, 5000);
    if (!Exec(*db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error)) {
        *error = "cannot open books " + path + ": " + *error;
        return false;
    }
    return true;
}

// A commit that lengthens the log makes the file system find a block and
// record it at every sync; over blocks already written, the sync writes the
// pages alone. The log is removed when the books close and grows again from
// nothing at the next start, so the first few hundred registrations of
// every run each took about half as long again (0.34 against 0.21 ms on the
// machine of the README's table); reserving the space (fallocate) does not
// help, the blocks must have been written. So the log is written out with
// zeros to the length it reaches before SQLite starts it over (its
// checkpoint mark of 1000 pages, and a commit's worth beyond). Zeros past
// the log's end are no frames: SQLite reads frames up to its own count, and
// a recovery stops at the first frame whose checksum fails. The write lock
// is held meanwhile, so that no other connection appends to the log while
// its end is being filled.
void LayOutWriteAheadLog(sqlite3 *db, const std::string &path)
{
    constexpr off_t kHeader = 32, kFrameHeader = 24, kFrames = 1000 + 64;
    sqlite3_stmt *st = nullptr;
    off_t pageSize = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (pageSize <= 0 ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    const int fd = ::open((path + "-wal").c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat wal {};
    const off_t want = kHeader + kFrames * (kFrameHeader + pageSize);
    if (fd >= 0 && ::fstat(fd, &wal) == 0 && S_ISREG(wal.st_mode) && wal.st_size < want) {
        const std::string zeros(64 * 1024, '\0');
        for (off_t at = wal.st_size; at < want;) {
            const ssize_t n = ::pwrite(
                fd, zeros.data(),
                static_cast<std::size_t>(std::min<off_t>(want - at, std::ssize(zeros))), at);
            if (n <= 0)
                break;
            at += n;
        }
        ::fdatasync(fd);
    }
    if (fd >= 0)
        ::close(fd);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

std::string BooksDocsDir(const std::string &booksPath)
{
    const fs::path p = fs::absolute(booksPath);
    return (p.parent_path() / (p.stem().string() + "-docs")).string();
}

bool LoadBookData(sqlite3 *db, BookData &d, std::string *error)
{
    bool ok = Query(
        db, "SELECT key, value FROM meta",
        [&](sqlite3_stmt *st) {
            const std::string key = ColumnUtf8(st, 0);
            const std::string value = Column(st, 1);
            if (key == "year")
                d.year = std::atoi(value.c_str());
            else if (key == "server")
                d.serverLine = value;
            else if (key == "forms_title")
                d.formsTitle = value;
            else if (key == "data_version")
                d.dataVersion = std::strtoull(value.c_str(), nullptr, 10);
            else if (key == "next_key")
                d.nextKey = std::strtoull(value.c_str(), nullptr, 10);
        },
        error);
    ok = ok && Query(
                   db, "SELECT name, password, access, full_name FROM users ORDER BY ord",
                   [&](sqlite3_stmt *st) {
                       d.users.Edit().push_back({UpperWin(Column(st, 0)), UpperWin(Column(st, 1)),
                                                 UpperWin(Column(st, 2)), Column(st, 3)});
                   },
                   error);
    ok = ok && Query(
                   db, "SELECT user, line FROM definitions ORDER BY user, ord",
                   [&](sqlite3_stmt *st) {
                       d.definitions.Edit().emplace_back(UpperWin(Column(st, 0)), Column(st, 1));
                   },
                   error);
    ok = ok && Query(
                   db, "SELECT code, title, active, parent FROM accounts ORDER BY code",
                   [&](sqlite3_stmt *st) {
                       d.accounts.Edit().push_back({Column(st, 0), Column(st, 1),
                                                    sqlite3_column_int(st, 2) != 0, Column(st, 3)});
                   },
                   error);
    ok = ok && Query(
                   db, "SELECT kind, code, title FROM catalog ORDER BY kind, ord",
                   [&](sqlite3_stmt *st) {
                       d.catalog.Edit().push_back({Column(st, 0), Column(st, 1), Column(st, 2)});
                   },
                   error);
    ok = ok && Query(
                   db, "SELECT depth, kind, text FROM tree ORDER BY ord",
                   [&](sqlite3_stmt *st) {
                       d.tree.Edit().push_back(
                           {sqlite3_column_int(st, 0), ColumnUtf8(st, 1), Column(st, 2)});
                   },
                   error);
    ok = ok && d.kinds.Edit().Read(TreeTextLines(d.tree), error);
    ok = ok &&
         Query(
             db,
             "SELECT key, seq, month, day, position, amount, has_amount, path, fields, "
             "comment, operator, stamp FROM operations ORDER BY month, day, position, key, seq",
             [&](sqlite3_stmt *st) {
                 auto o = std::make_shared<Operation>();
                 o->key = Column(st, 0);
                 o->seq = sqlite3_column_int(st, 1);
                 o->month = sqlite3_column_int(st, 2);
                 o->day = sqlite3_column_int(st, 3);
                 o->position = sqlite3_column_int(st, 4);
                 o->amount = sqlite3_column_double(st, 5);
                 o->hasAmount = sqlite3_column_int(st, 6) != 0;
                 o->path = Column(st, 7);
                 const std::string fields = Column(st, 8);
                 if (!fields.empty())
                     o->fields = SplitAll(fields, kDot);
                 o->comment = Column(st, 9);
                 o->op = UpperWin(Column(st, 10));
                 o->stamp = Column(st, 11);
                 FillPostingFields(d.kinds, *o);
                 d.operations.push_back(std::move(o));
             },
             error);
    ok = ok &&
         Query(
             db, "SELECT name, caption, grp, kind, body FROM forms ORDER BY ord",
             [&](sqlite3_stmt *st) {
                 d.forms.Edit().push_back({UpperWin(Column(st, 0)), Column(st, 1), Column(st, 2),
                                           ColumnUtf8(st, 3), ColumnUtf8(st, 4)});
             },
             error);
    if (!ok)
        return false;
    // The index gives the order; keys outside the letters and digits of
    // this server's own (books of an older server) may sort otherwise as
    // stored text than as Windows-1251.
    const auto before = [](const OperationPtr &a, const OperationPtr &b) {
        return OperationBefore(a, b);
    };
    if (std::is_sorted_until(d.operations.begin(), d.operations.end(), before) !=
        d.operations.end()) {
        std::vector<OperationPtr> all(d.operations.begin(), d.operations.end());
        std::sort(all.begin(), all.end(), before);
        d.operations = {};
        for (auto &o : all)
            d.operations.push_back(std::move(o));
    }
    std::map<std::string, int> sizes;
    for (const auto &o : d.operations)
        ++sizes[o->key];
    for (const auto &o : d.operations)
        std::const_pointer_cast<Operation>(o)->groupSize = sizes[o->key];
    return true;
}

std::vector<std::string> TreeTextLines(const std::vector<TreeLine> &tree)
{
    std::vector<std::string> lines;
    for (const auto &t : tree) {
        std::string line(static_cast<std::size_t>(std::max(t.depth, 0)), '\x11');
        if (t.kind == "amount")
            line += "\x10$";
        else if (t.kind == "noamount")
            line += "\x10";
        else if (t.kind == "field")
            line += "\x10" + t.text;
        else if (t.kind == "hotkey")
            line += "\x10\x10" + t.text;
        else
            line += t.text;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace qdm::server
