#include "server/Books.h"

#include "core/Win1251.h"
#include "server/BooksFile.h"
#include "server/WireText.h"
#include "server/WorkDuringSync.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <sqlite3.h>

namespace qdm::server {
namespace {

std::string WriteFailure()
{
    return "E-09: " + "ошибка записи в базу данных"_w + "\r\n";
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

std::string StampNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d", tm.tm_mday % 100, (tm.tm_mon + 1) % 100,
                  tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100);
    return buf;
}

std::string KeyFromNumber(std::uint64_t n)
{
    std::uint64_t rest = n / 1000;
    char key[9] = "AAAA-000";
    for (int i = 3; i >= 0; --i) {
        key[i] = static_cast<char>('A' + rest % 26);
        rest /= 26;
    }
    const unsigned digits = static_cast<unsigned>(n % 1000);
    key[5] = static_cast<char>('0' + digits / 100);
    key[6] = static_cast<char>('0' + digits / 10 % 10);
    key[7] = static_cast<char>('0' + digits % 10);
    return key;
}

std::uint64_t NumberOfKey(const std::string &key)
{
    if (key.size() != 8 || key[4] != '-')
        return 0;
    std::uint64_t n = 0;
    for (int i = 0; i < 4; ++i) {
        if (key[i] < 'A' || key[i] > 'Z')
            return 0;
        n = n * 26 + static_cast<std::uint64_t>(key[i] - 'A');
    }
    for (int i = 5; i < 8; ++i)
        if (key[i] < '0' || key[i] > '9')
            return 0;
    return n * 1000 + static_cast<std::uint64_t>(std::stoi(key.substr(5)));
}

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

const CatalogItem *BookData::FindItem(const std::string &kind, const std::string &code) const
{
    for (const auto &c : catalog)
        if (c.kind == kind && c.code == code)
            return &c;
    return nullptr;
}

std::vector<OperationPtr> BookData::FindGroup(const std::string &key) const
{
    std::vector<OperationPtr> members;
    for (const auto &o : operations)
        if (o->key == key)
            members.push_back(o);
    return members;
}

double BookData::Balance(const std::string &code) const
{
    auto under = [&](const std::string &acct) {
        return acct == code ||
               (acct.size() > code.size() && acct.compare(0, code.size(), code) == 0 &&
                acct[code.size()] == '.');
    };
    double sum = 0;
    for (const auto &o : operations) {
        if (under(o->debit))
            sum += o->amount;
        if (under(o->credit))
            sum -= o->amount;
    }
    return sum;
}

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

// The transaction each thread has open, innermost first through m_outer.
thread_local Books::RequestTransaction *t_transaction = nullptr;

Books::RequestTransaction *Books::CurrentTransaction() const
{
    for (auto *t = t_transaction; t; t = t->m_outer)
        if (&t->m_books == this)
            return t;
    return nullptr;
}

std::shared_ptr<const BookData> Books::Data() const
{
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
    BookData next = *m_pending;
    std::string answer;
    try {
        BooksWriter writer(statements, next);
        answer = change(writer);
        if (answer.rfind("E-", 0) != 0) {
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
        Rollback();
        return false;
    }
    m_open = false;
    {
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
    std::lock_guard write(m_writeMutex);
    sqlite3_exec(m_db, "DELETE FROM answered", nullptr, nullptr, nullptr);
}

} // namespace qdm::server
