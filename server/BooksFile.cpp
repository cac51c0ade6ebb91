#include "server/BooksFile.h"

#include "core/Win1251.h"
#include "server/DemoBooks.h"
#include "server/DemoGenerator.h"
#include "server/ReportDemoForms.h"
#include "server/StatementCache.h"
#include "server/WireText.h"

#include <fcntl.h>
#include <filesystem>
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

// ---- BooksWriter -----------------------------------------------------------

namespace {

// One statement with its arguments bound in order: texts (Windows-1251,
// stored as UTF-8) and numbers.
class Statement {
public:
    Statement(StatementCache &cache, const char *sql) : m_db(cache.db()), m_st(cache.Get(sql))
    {
        if (!m_st)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    // The statement goes back to the cache reset, so that it holds no read
    // of the books open past its use.
    ~Statement() { sqlite3_reset(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_st; }
    Statement &Text(const std::string &win)
    {
        const std::string utf8 = WinToUtf8(win);
        sqlite3_bind_text(m_st, ++m_n, utf8.c_str(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement &Blob(const std::string &bytes)
    {
        sqlite3_bind_blob(m_st, ++m_n, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement &Number(double v)
    {
        sqlite3_bind_double(m_st, ++m_n, v);
        return *this;
    }
    Statement &Int(long long v)
    {
        sqlite3_bind_int64(m_st, ++m_n, v);
        return *this;
    }
    void Run()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    // Run for a change that must touch a row: one that touched none means
    // the books in memory and on disk disagree, and the change fails
    // instead of being answered as made.
    void RunChanging()
    {
        Run();
        if (sqlite3_changes(m_db) == 0)
            throw std::runtime_error("no row changed");
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st;
    int m_n = 0;
};

std::string Join(const std::vector<std::string> &parts)
{
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i)
        s += (i ? kDot : "") + parts[i];
    return s;
}

} // namespace

std::string BooksWriter::AllocateKey()
{
    ++m_keysAllocated;
    return KeyFromNumber(m_data.nextKey++);
}

std::string BooksWriter::InsertGroup(std::vector<Operation> members)
{
    const std::string key = AllocateKey();
    if (!members.empty())
        ++m_groupsInserted;
    int seq = 0;
    for (auto &m : members) {
        m.key = key;
        m.seq = seq++;
        m.groupSize = static_cast<int>(members.size());
        Statement(m_statements, "INSERT INTO operations VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
            .Text(m.key)
            .Int(m.seq)
            .Int(m.month)
            .Int(m.day)
            .Int(m.position)
            .Number(m.amount)
            .Int(m.hasAmount ? 1 : 0)
            .Text(m.path)
            .Text(Join(m.fields))
            .Text(m.comment)
            .Text(m.op)
            .Text(m.stamp)
            .Run();
        m_data.operations.Insert(std::make_shared<const Operation>(m));
    }
    return key;
}

void BooksWriter::DeleteGroup(const std::string &key)
{
    m_deletedGroups = true;
    Statement(m_statements, "DELETE FROM operations WHERE key = ?").Text(key).RunChanging();
    m_data.operations.EraseGroup(key);
}

void BooksWriter::PutAccount(const Account &a)
{
    Statement(m_statements, "INSERT OR REPLACE INTO accounts VALUES (?,?,?,?)")
        .Text(a.code)
        .Text(a.title)
        .Int(a.active ? 1 : 0)
        .Text(a.parent)
        .Run();
    auto &accounts = m_data.accounts.Edit();
    const auto at =
        std::lower_bound(accounts.begin(), accounts.end(), a.code,
                         [](const Account &x, const std::string &c) { return x.code < c; });
    if (at != accounts.end() && at->code == a.code)
        *at = a;
    else
        accounts.insert(at, a);
}

void BooksWriter::DeleteAccount(const std::string &code)
{
    Statement(m_statements, "DELETE FROM accounts WHERE code = ?").Text(code).RunChanging();
    auto &accounts = m_data.accounts.Edit();
    accounts.erase(std::remove_if(accounts.begin(), accounts.end(),
                                  [&](const Account &a) { return a.code == code; }),
                   accounts.end());
}

void BooksWriter::RecordAnswer(const std::string &id, const std::string &answer)
{
    Statement(m_statements, "INSERT OR REPLACE INTO answered VALUES (?,?,strftime('%s','now'))")
        .Text(id)
        .Blob(answer)
        .Run();
}

std::string BooksWriter::RecordedAnswer(const std::string &id)
{
    Statement st(m_statements, "SELECT answer FROM answered WHERE id = ?");
    st.Text(id);
    std::string answer;
    if (sqlite3_step(st.get()) == SQLITE_ROW)
        answer.assign(static_cast<const char *>(sqlite3_column_blob(st.get(), 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
    return answer;
}

void BooksWriter::SetMeta(const std::string &key, const std::string &value)
{
    // Updated in place, a row keeps its entry in the key's index: every write
    // sets two values here, and a replacement (a delete and an insert) would
    // change that index's page too, one more page to write and sync.
    Statement(m_statements, "UPDATE meta SET value = ? WHERE key = ?").Text(value).Text(key).Run();
    if (sqlite3_changes(m_statements.db()) == 0)
        Statement(m_statements, "INSERT INTO meta VALUES (?,?)").Text(key).Text(value).Run();
}

} // namespace qdm::server
