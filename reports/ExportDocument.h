// The document an export hands to another program: an HTML page in
// Windows-1251 holding a report (converted by the markup routines, and for
// the spreadsheet by the box-table converter) or the journal as a table,
// and the name it is written under.
#pragma once

#include <QDateTime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qdm {

// The four export buttons.
enum class ExportTarget { Text, Word, Spreadsheet, Browser };

// ".txt", ".doc", ".xls", ".htm".
const char *ExportExtension(ExportTarget Target);

// Cuts the data-version stamp off an unpacked answer (the whole text when
// there is none).
std::string AnswerWithoutStamp(const std::string &Answer);

// The box drawing, shades and blocks of a code page 866 text as numeric
// character references ("&#9552;"): Windows-1251 has no such characters,
// and a document that declares it shows them as they are drawn.
std::string GraphicsAsEntities(const std::string &TextCp866);

// The body of a report's document from the report (code page 866):
// command lines dropped; for the spreadsheet box tables made tables; the
// graphics left as references; then Windows-1251; for every target but
// text, line and page breaks.
std::string ReportBody(const std::string &ReportCp866, ExportTarget Target);

// The whole document of a report (`WrapHtmlPage` around `ReportBody`, the
// charset Windows-1251), made line by line into one string: no copy of
// the whole text per step, and Stop asked every few thousand lines (and
// cells of a table); nullopt when it said true.
std::optional<std::string> ReportDocument(std::string_view ReportCp866, ExportTarget Target,
                                          const std::string &Title, const QDateTime &Now,
                                          const std::function<bool()> &Stop);

// The journal as one table: Rows rows (row 0 the headings), Cell(row,
// column) the Windows-1251 text of a cell, read for the columns 2, 3, 5, 6,
// 7, 8 and 9. Every cell is escaped: a journal holds no markup.
std::string JournalBody(std::size_t Rows, const std::function<std::string(std::size_t, int)> &Cell);

// The relative path (UTF-8, "/"-separated) a server's export name
// (code page 866) is written under inside the export directory, without
// the extension. Back- and forward slashes divide directories; empty, "."
// and ".." parts, a drive ("C:") and control characters are dropped, and
// each part is cut to what a file system holds; nothing left gives
// "report". So no name reaches outside the directory it is written into.
std::string SafeExportPath(const std::string &NameCp866);

} // namespace qdm
