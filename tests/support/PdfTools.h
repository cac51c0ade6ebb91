// Reading PDF files back in tests through poppler's command-line tools
// (pdfinfo, pdftotext, pdftoppm; bash scripts/setup-deps.sh installs them).
#pragma once

#include <string>
#include <vector>

namespace qdm::test {

// True when the tools can be run; otherwise `why` says what is missing.
bool PdfToolsAvailable(std::string &why);

// Pages of a PDF file; -1 when it cannot be read.
int PdfPageCount(const std::string &path);
// A field of pdfinfo's report ("Producer", "Title", ...); empty when absent.
std::string PdfInfoField(const std::string &path, const std::string &field);

// The text lines of page `page` (from 1), UTF-8, in reading order, without
// empty lines and trailing blanks. With `layout`, runs on one line of the
// page stay on one line.
std::vector<std::string> PdfPageLines(const std::string &path, int page, bool layout = false);

// Renders page `page` at `dpi` into the PNG file `png`; false on failure.
bool PdfPageToPng(const std::string &path, int page, double dpi, const std::string &png);

// Whether the PDF files `a` and `b` print alike: the same number of pages,
// and each page of one, rendered in grey at 100 dots an inch and taken in
// squares of 4 x 4 dots (a millimetre of paper), as dark square by square as
// the other's, but for a few squares of all those with ink that differ by
// more than a quarter of the grey scale. A file that went another way
// through a printer's filters draws its glyphs a little bolder or thinner;
// a line or a word lost or moved darkens or clears many squares. A page
// without ink is no likeness. Otherwise false, and `why` says where.
bool PdfPagesLookAlike(const std::string &a, const std::string &b, std::string &why);

} // namespace qdm::test
