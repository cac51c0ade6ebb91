// The demo forms of reports and their export: report markup (font
// directive, export names, tags, page breaks, command lines), box-drawn
// tables of every kind the export converts, and export names that try to
// leave the export directory. New books get them with the demo data; the
// books upgrade adds them to older books.
#pragma once

namespace qdm::server {

// INSERT OR IGNORE of the forms, one script for sqlite3_exec.
const char *ReportDemoFormsSql();

} // namespace qdm::server
