/*
 * Checks the reader that pulls spreadsheet blocks out of a server report. Text between a "DDE
 * EXCEL BEGIN <path>" line and a "DDE EXCEL END" line becomes a block of row, column and value
 * cells, and other report lines are ignored. Each case is written in UTF-8, turned into code page
 * 866 as the server sends it, read back, and compared with paths and values in Windows-1251. Lines
 * inside a block that cannot become a cell are reported by line number and reason.
 */
#include "reports/ExcelBlocks.h"

#include "core/CodePages.h"
#include "core/Win1251.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qdm;

namespace {

// A report as the server sends it: UTF-8 source text in code page 866.
std::string Report(const std::string &Utf8)
{
    // The expected paths and values go through Utf8ToWin only, so the reader must turn code page
    // 866 back into Windows-1251 for the comparisons to hold.
    return WinToDos(Utf8ToWin(Utf8), 255);
}

struct Cell {
    int Row;
    int Column;
    std::string ValueUtf8;
};

struct BlockCase {
    const char *Name;
    std::string Text; // UTF-8, becomes code page 866
    std::vector<std::string> Paths;
    // Cells[b] belongs to Paths[b]; the test indexes Cells by the count of Paths, so both need one
    // entry per expected block.
    std::vector<std::vector<Cell>> Cells; // per block
    // Report line numbers counted from 1, the BEGIN line included, in the order the reader gives
    // them.
    std::vector<int> SkippedLines;
};

class ExcelBlockReading : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ExcelBlockReading, ReadsBlocksAndSkipsWhatCannotBeWritten)
{
    const BlockCase &c = GetParam();
    const ExcelBlocks got = ReadExcelBlocks(Report(c.Text));
    // Stops the case here, since the loop below indexes got.Blocks by the expected count.
    ASSERT_EQ(got.Blocks.size(), c.Paths.size());
    for (std::size_t b = 0; b < c.Paths.size(); ++b) {
        EXPECT_EQ(got.Blocks[b].Path, Utf8ToWin(c.Paths[b].c_str())) << "block " << b;
        const auto &want = c.Cells[b];
        ASSERT_EQ(got.Blocks[b].Cells.size(), want.size()) << "block " << b;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got.Blocks[b].Cells[i].Row, want[i].Row) << "block " << b << " cell " << i;
            EXPECT_EQ(got.Blocks[b].Cells[i].Column, want[i].Column)
                << "block " << b << " cell " << i;
            EXPECT_EQ(got.Blocks[b].Cells[i].Value, Utf8ToWin(want[i].ValueUtf8.c_str()))
                << "block " << b << " cell " << i;
        }
    }
    std::vector<int> skipped;
    // Only the line numbers are compared; each reason just has to be non-empty.
    for (const auto &s : got.Skipped) {
        skipped.push_back(s.Line);
        EXPECT_FALSE(s.Reason.empty());
    }
    EXPECT_EQ(skipped, c.SkippedLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExcelBlockReading,
    ::testing::Values(
        BlockCase{
            "OneBlockAmongReportLines",
            "Баланс\r\nDDE EXCEL BEGIN  C:\\ОТЧЕТЫ\\Бал.xls  \r\n3,2,1250.00\r\n 4 , 3 ,Итого\r\n"
            "DDE EXCEL END\r\n5,5,outside\r\n",
            {"C:\\ОТЧЕТЫ\\Бал.xls"},
            {{{3, 2, "1250.00"}, {4, 3, "Итого"}}},
            {}},
        BlockCase{"ValueKeepsItsCommasAndLeadingBlanks",
                  "DDE EXCEL BEGIN a.xlsx\n1,1, Иванов, Петров,,\nDDE EXCEL END\n",
                  {"a.xlsx"},
                  {{{1, 1, " Иванов, Петров,,"}}},
                  {}},
        BlockCase{"MissingValueAndMissingSecondComma",
                  "DDE EXCEL BEGIN a.xlsx\r2,3,\r4,5\rDDE EXCEL END\r",
                  {"a.xlsx"},
                  {{{2, 3, ""}, {4, 5, ""}}},
                  {}},
        BlockCase{"RowOrColumnThatIsNotAPositiveNumberIsSkipped",
                  "DDE EXCEL BEGIN a.xlsx\n"
                  "x,1,a\n,1,b\n0,1,c\n-2,1,d\n1,y,e\n1,,f\n1,0,g\n1048577,1,h\n1,16385,i\n"
                  "99999999999999999999,1,j\n+7,2,k\n1048576,16384,l\n1.5,1,m\n"
                  "DDE EXCEL END\n",
                  {"a.xlsx"},
                  {{{7, 2, "k"}, {1048576, 16384, "l"}}},
                  {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14}},
        BlockCase{"LineWithoutCommaWritesNothing",
                  "DDE EXCEL BEGIN a.xlsx\n\n   \nтекст\n2,2,v\nDDE EXCEL END\n",
                  {"a.xlsx"},
                  {{{2, 2, "v"}}},
                  {4}},
        BlockCase{"BeginInsideOpenBlockOnlyStartsTheNextBlock",
                  "DDE EXCEL BEGIN a.xlsx\n1,1,x\nDDE EXCEL BEGIN b.xlsx\n2,2,y\nDDE EXCEL END\n",
                  {"a.xlsx", "b.xlsx"},
                  {{{1, 1, "x"}}, {{2, 2, "y"}}},
                  {3}},
        BlockCase{"SeveralBlocksSameAndOtherWorkbooks",
                  "DDE EXCEL BEGIN a.xlsx\n1,1,x\nDDE EXCEL END\nтекст\n"
                  "DDE EXCEL BEGIN a.xlsx\n2,1,y\nDDE EXCEL END\nDDE EXCEL BEGIN b.xls\n3,1,z\nDDE "
                  "EXCEL END",
                  {"a.xlsx", "a.xlsx", "b.xls"},
                  {{{1, 1, "x"}}, {{2, 1, "y"}}, {{3, 1, "z"}}},
                  {}},
        BlockCase{"BlockWithoutEndRunsToTheEndOfTheReport",
                  "DDE EXCEL BEGIN a.xlsx\r\n1,1,x\r\n2,1,y",
                  {"a.xlsx"},
                  {{{1, 1, "x"}, {2, 1, "y"}}},
                  {}},
        BlockCase{"EndLineOutsideBlockAndEmptyPath",
                  "DDE EXCEL END\n1,1,x\nDDE EXCEL BEGIN\n1,1,y\n",
                  {""},
                  {{{1, 1, "y"}}},
                  {}},
        BlockCase{"FormulaAndBoxDrawingValue",
                  "DDE EXCEL BEGIN a.xlsx\n1,1,=SUM(A2:A3)\n2,1,'007\nDDE EXCEL END\n",
                  {"a.xlsx"},
                  {{{1, 1, "=SUM(A2:A3)"}, {2, 1, "'007"}}},
                  {}}),
    [](const auto &info) { return std::string(info.param.Name); });

// Raw code page 866 bytes are given without Report(), and the block has no END line.
TEST(ExcelBlocks, BoxDrawingInAValueBecomesPlainCharacters)
{
    // Code page 866: "│" (0xB3) and "итог" around it.
    const ExcelBlocks got =
        ReadExcelBlocks("DDE EXCEL BEGIN a.xlsx\r\n1,1,\xB3\xA8\xE2\xAE\xA3\xB3\r\n");
    ASSERT_EQ(got.Blocks.size(), 1u);
    ASSERT_EQ(got.Blocks[0].Cells.size(), 1u);
    EXPECT_EQ(got.Blocks[0].Cells[0].Value, Utf8ToWin("|итог|"));
}

TEST(ExcelBlocks, HoldsBlocksOnlyWithABeginLine)
{
    // Only the exact upper-case BEGIN marker counts; an END line alone, a lower-case marker or an
    // empty report hold no blocks.
    EXPECT_TRUE(HoldsExcelBlocks("text\r\nDDE EXCEL BEGIN a.xls\r\n"));
    EXPECT_FALSE(HoldsExcelBlocks("DDE EXCEL END\r\n1,1,x"));
    EXPECT_FALSE(HoldsExcelBlocks("dde excel begin a.xls"));
    EXPECT_FALSE(HoldsExcelBlocks(""));
}

} // namespace
