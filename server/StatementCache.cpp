/*
 * Keeps one prepared statement per SQL text address. Get prepares a statement with the persistent
 * flag on first use, and afterwards hands back the cached one reset and cleared; Run steps a
 * statement that returns no rows once; Clear finalizes them all.
 */
#include "server/StatementCache.h"

#include <sqlite3.h>

namespace qdm::server {

sqlite3_stmt *StatementCache::Get(const char *sql)
{
    auto [at, fresh] = m_statements.try_emplace(sql, nullptr);
    if (fresh) {
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &at->second, nullptr) !=
            SQLITE_OK) {
            // A statement that fails to prepare leaves the map, so a later Get with the same text
            // tries again instead of finding a null entry.
            sqlite3_finalize(at->second);
            m_statements.erase(at);
            return nullptr;
        }
        return at->second;
    }
    sqlite3_reset(at->second);
    sqlite3_clear_bindings(at->second);
    return at->second;
}

bool StatementCache::Run(const char *sql)
{
    sqlite3_stmt *st = Get(sql);
    if (!st)
        return false;
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return ok;
}

void StatementCache::Clear()
{
    for (auto &[sql, st] : m_statements)
        sqlite3_finalize(st);
    m_statements.clear();
}

} // namespace qdm::server
