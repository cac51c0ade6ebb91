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

} // namespace qdm::test
