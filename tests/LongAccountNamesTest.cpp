// Long account names go into a cell only when the answer's line is a name
// beginning with the cell's code.
#include "journal/LongAccountNames.h"

#include "core/Win1251.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(LongAccountNames, OneRequestLinePerCellWithTheCellsCode)
{
    EntryGrid g;
    g.Columns.resize(3);
    g.Rows = {{"1", "50 Касса"_w, "51"}, {"2", "", "62"}};
    EXPECT_EQ(LongNamesRequest(g, {{1, 1}, {2, 1}, {2, 2}}),
              "E [na 50]\r\nE [na 51]\r\nE [na 62]\r\n");
    EXPECT_EQ(LongNamesRequest(g, {}), "");
}

TEST(LongAccountNames, ANameGoesInOnlyWhenItBeginsWithTheCode)
{
    EntryGrid g;
    g.Columns.resize(2);
    g.Rows = {{"1", "50"}, {"2", "51"}, {"3", "62"}, {"4", "70"}, {"5", "5"}, {"6", "90"}};
    const std::string answer = "'50 Касса'\r\n"                // a name: taken
                               "E-12: счет 51 отсутствует\r\n" // an error line
                               "'Расчеты с покупателями'\r\n"  // no code in front
                               "'700 Другой счет'\r\n"         // another code
                               "'5'\r\n"_w;                    // the code alone
    // The sixth line is missing: the cell keeps its code.
    const int named = ApplyLongNames(g, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}, answer);
    EXPECT_EQ(named, 2);
    EXPECT_EQ(WinToUtf8(g.Cell(1, 1)), "50 Касса");
    EXPECT_EQ(g.Cell(1, 2), "51");
    EXPECT_EQ(g.Cell(1, 3), "62");
    EXPECT_EQ(g.Cell(1, 4), "70");
    EXPECT_EQ(g.Cell(1, 5), "5");
    EXPECT_EQ(g.Cell(1, 6), "90");
    // Cells outside the grid are passed over.
    EXPECT_EQ(ApplyLongNames(g, {{7, 1}, {1, 9}}, "'50 x'\r\n'50 y'\r\n"), 0);
}
