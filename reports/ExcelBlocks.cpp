/*
 * Scans a code page 866 report for blocks that open on a line holding the begin marker and close
 * on a line holding the end marker. Each block takes its path from the text after the begin marker
 * and collects one cell per inner line, written as row, column, value, with the value converted by
 * DosTextToWin. Lines that cannot be read go into Skipped with their 1-based line number, and the
 * scan goes on.
 */
#include "reports/ExcelBlocks.h"

#include "core/CodePages.h"
#include "core/TextHelpers.h"
#include "core/Win1251.h"

#include <string_view>

namespace qdm {

namespace {

constexpr std::string_view kBegin = "DDE EXCEL BEGIN";
constexpr std::string_view kEnd = "DDE EXCEL END";

// A whole number from 1 to Max ("+" allowed, blanks trimmed by the caller);
// 0 for anything else.
int PositiveUpTo(std::string_view Text, int Max)
{
    if (!Text.empty() && Text.front() == '+')
        Text.remove_prefix(1);
    if (Text.empty())
        return 0;
    long long v = 0;
    for (char c : Text) {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + (c - '0');
        // The limit is checked after each digit, so a long digit run returns 0 before v can
        // overflow. For example, "+12" gives 12, while "0" gives 0 and counts as invalid.
        if (v > Max)
            return 0;
    }
    return static_cast<int>(v);
}

// Calls Line(view, number) for every line; CR, LF and CR LF end a line.
template <typename F> void ForEachLine(std::string_view Text, F &&Line)
{
    int number = 0;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        Line(Text.substr(start, end - start), ++number);
        if (end < Text.size() && Text[end] == '\r' && end + 1 < Text.size() &&
            Text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

void Skip(ExcelBlocks &Out, int Line, const std::string &Reason)
{
    Out.Skipped.push_back({Line, Reason});
}

void ReadCellLine(std::string_view Raw, int Number, ExcelBlock &Block, ExcelBlocks &Out)
{
    const std::string_view line = TrimView(Raw);
    if (line.empty())
        return;
    const std::size_t comma1 = line.find(',');
    if (comma1 == std::string_view::npos) {
        Skip(Out, Number, "строка без запятой"_w);
        return;
    }
    const std::size_t comma2 = line.find(',', comma1 + 1);
    const std::string_view rowText = TrimView(line.substr(0, comma1));
    const std::string_view columnText =
        TrimView(comma2 == std::string_view::npos ? line.substr(comma1 + 1)
                                                  : line.substr(comma1 + 1, comma2 - comma1 - 1));
    const int row = PositiveUpTo(rowText, kMaxSheetRows);
    const int column = PositiveUpTo(columnText, kMaxSheetColumns);
    if (row == 0 || column == 0) {
        Skip(Out, Number,
             (row == 0 ? "неверный номер строки "_w + std::string(rowText)
                       : "неверный номер столбца "_w + std::string(columnText)));
        return;
    }
    ExcelCell cell;
    cell.Row = row;
    cell.Column = column;
    // The value is everything after the second comma, commas included; with no second comma the
    // cell keeps its default value.
    if (comma2 != std::string_view::npos)
        cell.Value = DosTextToWin(line.substr(comma2 + 1));
    Block.Cells.push_back(std::move(cell));
}

} // namespace

bool HoldsExcelBlocks(const std::string &ReportCp866)
{
    return ReportCp866.find(kBegin) != std::string::npos;
}

ExcelBlocks ReadExcelBlocks(const std::string &ReportCp866)
{
    ExcelBlocks out;
    bool inBlock = false;
    ForEachLine(ReportCp866, [&](std::string_view line, int number) {
        const std::size_t begin = line.find(kBegin);
        // The open block is handled before the begin check, so a begin line inside a block is
        // recorded as skipped and then still opens a new block below.
        if (inBlock) {
            if (line.find(kEnd) != std::string_view::npos)
                inBlock = false;
            else if (begin != std::string_view::npos)
                Skip(out, number, "начало блока внутри открытого блока"_w);
            else
                ReadCellLine(line, number, out.Blocks.back(), out);
        }
        if (begin != std::string_view::npos) {
            inBlock = true;
            ExcelBlock block;
            block.Path = DosTextToWin(TrimView(line.substr(begin + kBegin.size())));
            block.Line = number;
            out.Blocks.push_back(std::move(block));
        }
    });
    return out;
}

} // namespace qdm
