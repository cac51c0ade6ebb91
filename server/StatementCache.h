// The prepared statements of one SQLite connection, each prepared once and
// reused: a write of the books runs the same few statements every time, and
// preparing them again per request costs more than running them.
#pragma once

#include <map>

struct sqlite3;
struct sqlite3_stmt;

namespace qdm::server {

class StatementCache {
public:
    explicit StatementCache(sqlite3 *db) : m_db(db) {}
    // Finalizes every statement; must run before the connection closes.
    ~StatementCache() { Clear(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    sqlite3 *db() const { return m_db; }
    // The statement of `sql` (a literal: the cache keys on its address),
    // reset and without bindings; null when it does not prepare. Only one
    // user at a time per statement: the connection's writers are serialized.
    sqlite3_stmt *Get(const char *sql);
    // Runs a statement without arguments or rows (BEGIN, COMMIT and the
    // like); false on an error.
    bool Run(const char *sql);
    void Clear();

private:
    sqlite3 *m_db;
    std::map<const char *, sqlite3_stmt *> m_statements;
};

} // namespace qdm::server
