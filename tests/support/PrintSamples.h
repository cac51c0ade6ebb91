// Sample documents and layouts shared by the tests that print for real
// (to a PDF printer, through a CUPS queue).
#pragma once

#include "printing/GridSource.h"
#include "printing/TStringGridPrintJob.h"
#include "printing/TStringsPrintJob.h"

#include <string>
#include <vector>

namespace qdm::test {

// A report layout: no wrapping, form feeds break pages, half-inch margins.
void UseReportLayout(TStringsPrintJob &job);

// A journal: the titles in row 0, then `rows` rows of a date, an amount and
// "<word> n" (Windows-1251), columns 80, 80 and 200 wide.
StringTable SampleJournal(const std::vector<std::string> &titles, const std::string &word,
                          int rows);
// The preview window's journal layout on `grid`: margins, half-inch header
// and footer strips, 20 rows a page, an 8-point body.
void UseJournalLayout(TStringGridPrintJob &job, GridSource &grid);

// Page `page` of `pages` in `pdf` shows the title `title`, "Page n of m",
// and the rows of that page ("<word> n" ends each row; `rows` in all).
// Texts are UTF-8.
void ExpectJournalPage(const std::string &pdf, int page, int pages, int rows,
                       const std::string &title, const std::string &word);

} // namespace qdm::test
