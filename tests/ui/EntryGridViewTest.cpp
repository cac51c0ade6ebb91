// The entry grid widget as a view of the rows' model, offscreen: what the
// model announces is drawn again, and what the grid writes goes into the
// model.
#include "EntryGridSample.h"
#include "EventLoopWaits.h"
#include "PaintCounter.h"
#include "core/Win1251.h"
#include "journal/EntryGridModel.h"
#include "journal/EntryRows.h"
#include "widgets/TMultiline.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

class EntryGridView : public ::testing::Test {
protected:
    EntryGridView()
    {
        rows.SetGrid(test::GridWithLists({{"Счет [PLAN]"_w, "\xB7R PLAN"}, {"Сумма"_w, ""}}, 2));
        grid.setModel(&rows);
        grid.resize(300, 150);
        grid.show();
        QApplication::processEvents();
        paints.count = 0;
    }
    EntryGridModel rows;
    TMultiline grid;
    test::PaintCounter paints{grid.viewport()};
};

} // namespace

TEST_F(EntryGridView, AChangeOfTheModelIsDrawnAgain)
{
    rows.SetCell(1, 2, "50");
    EXPECT_TRUE(test::RunUntil([&] { return paints.count > 0; }, 1000));
    EXPECT_EQ(grid.GridCell(1, 2), "50");

    paints.count = 0;
    rows.ChangeRows([](EntryGrid &g) { return AppendRow(g); });
    EXPECT_TRUE(test::RunUntil([&] { return paints.count > 0; }, 1000));
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.GridCell(1, 3), "50"); // the last row copied
    EXPECT_TRUE(grid.visualRect(rows.index(2, 1)).isValid());
}

// The grid writes what a lookup list chose into the model, reads a
// column's list from it, and keeps the columns' widths across a row
// command.
TEST_F(EntryGridView, TheGridWritesIntoTheModelAndKeepsItsColumns)
{
    static_assert(TMultiline::ListRequestRole == EntryGridModel::ListRequestRole);
    grid.SetGridCell(1, 2, "51 Банк"_w);
    EXPECT_EQ(rows.Cell(1, 2), "51 Банк"_w);
    grid.SetGridCell(2, 0, "Итого"_w);
    EXPECT_EQ(rows.Cell(2, 0), "Итого"_w);
    EXPECT_EQ(grid.ColumnListRequest(1), "\xB7R PLAN");
    EXPECT_EQ(grid.ColumnListRequest(2), "");
    grid.setColumnWidth(1, 123);
    rows.ChangeRows([](EntryGrid &g) { return MarkRowForDeletion(g, 1); });
    EXPECT_EQ(grid.columnWidth(1), 123);
    EXPECT_EQ(grid.GridCell(0, 1), kDeletionMark);
}
