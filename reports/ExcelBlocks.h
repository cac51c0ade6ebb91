// Workbook blocks of a report: the cells a report asks to be written into
// existing spreadsheet workbooks.
//
// A block, in the report text (code page 866, lines separated by CR, LF or
// CR LF):
//
//     DDE EXCEL BEGIN C:\REPORTS\BAL.XLS
//     3, 2, 1250.00
//     4, 2, =B3*2
//     DDE EXCEL END
//
// The begin line names the workbook (the text after the first
// "DDE EXCEL BEGIN", trimmed); every line up to the end line is a cell line
// "row, column, value": the row and column are the trimmed texts before the
// first and between the first and second comma, the value is the rest after
// the second comma as it stands (commas included). Lines outside blocks are
// ignored; several blocks may follow one another.
//
// Lines that cannot be written are skipped, never guessed at: a row or
// column that is not a whole number from 1 up to the sheet's limits, a line
// without a comma, a begin line inside an open block (it only starts the new
// block). Writing them to the first cell would overwrite the template's
// title. Each skipped line is reported with its line number.
#pragma once

#include <string>
#include <vector>

namespace qdm {

// The sheet limits of the workbook format.
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

// True when the report holds a block ("DDE EXCEL BEGIN" anywhere in it).
bool HoldsExcelBlocks(const std::string &ReportCp866);

struct ExcelCell {
    int Row = 1;       // 1-based
    int Column = 1;    // 1-based
    std::string Value; // Windows-1251
};

struct ExcelBlock {
    std::string Path; // as the report names it, Windows-1251
    int Line = 0;     // 1-based line number of the begin line
    std::vector<ExcelCell> Cells;
};

struct SkippedExcelLine {
    int Line = 0;       // 1-based line number in the report
    std::string Reason; // Windows-1251, for the log
};

struct ExcelBlocks {
    std::vector<ExcelBlock> Blocks; // in report order
    std::vector<SkippedExcelLine> Skipped;
};

// Reads every block of the report (code page 866); paths and values come
// back in Windows-1251.
ExcelBlocks ReadExcelBlocks(const std::string &ReportCp866);

} // namespace qdm
