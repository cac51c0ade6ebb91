// The demo books: the SQL script that fills a fresh books file on the first
// start. Texts in it are UTF-8 (SQLite's own encoding); the server turns
// them into Windows-1251 and code page 866 when it answers.
#pragma once

namespace qdm::server {

// The schema and the demo data, one script for sqlite3_exec.
const char *DemoBooksSql();

} // namespace qdm::server
