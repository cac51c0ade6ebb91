#include "server/BooksWriter.h"

#include "core/Win1251.h"
#include "server/WireText.h"

#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>

namespace qdm::server {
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
