// The demo books: the SQL script that fills a fresh books file on the first
// start. Texts in it are UTF-8 (SQLite's own encoding); the server turns
// them into Windows-1251 and code page 866 when it answers.
#pragma once

namespace qdm::server {

// The tables of a books file, one script for sqlite3_exec.
const char *BooksSchemaSql();
// The demo data: users, chart of accounts, lists, the tree of operation
// kinds, the reference operations and the forms.
const char *DemoBooksSql();

} // namespace qdm::server
