// The entry grid's rows as a model, without a window: every change is
// announced to whatever shows it, and the grid's coordinates (row 0 the
// headings) map onto the model's rows and header.
#include "journal/EntryGridModel.h"

#include "core/Win1251.h"
#include "journal/EntryRows.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace qdm;

namespace {

// Column 0, "Сумма" (a lookup column), "Счет", and the key column; two rows.
EntryGrid TwoRows()
{
    EntryGrid g;
    TMultCellRecord lookup;
    lookup.ListRequest = "\xB7R PLAN";
    g.Columns = {{}, {"Сумма"_w, {}}, {"Счет"_w, lookup}, {KeyHeading(), {}}};
    g.Rows = {{"1", "100", "50", "ABAA-001"}, {"2", "200", "51", "ABAA-002"}};
    g.RowDates = {"05.03"};
    return g;
}

// What the model told: resets, changed cells (their first and last),
// changed headings, rows added and taken away (first and last).
struct Announcements {
    explicit Announcements(EntryGridModel &M)
    {
        QObject::connect(&M, &QAbstractItemModel::modelReset, [this] { ++reset; });
        QObject::connect(&M, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &a, const QModelIndex &b) {
                             data.push_back({a, b});
                         });
        QObject::connect(&M, &QAbstractItemModel::headerDataChanged, [this] { ++header; });
        QObject::connect(&M, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int a, int b) {
                             inserted.push_back({a, b});
                         });
        QObject::connect(&M, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int a, int b) {
                             removed.push_back({a, b});
                         });
    }
    int reset = 0;
    int header = 0;
    std::vector<std::pair<QModelIndex, QModelIndex>> data;
    std::vector<std::pair<int, int>> inserted, removed;
};

} // namespace

TEST(EntryGridModel, TheGridsRowsAreTheModelsAndItsHeadingsTheHeader)
{
    EntryGridModel m;
    Announcements told(m);
    m.SetGrid(TwoRows());
    EXPECT_EQ(told.reset, 1);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_EQ(m.Grid().RowDates, (std::vector<std::string>{"05.03", ""})); // as long as the rows
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Сумма"));
    EXPECT_EQ(m.data(m.index(1, 2)).toString(), "51"); // grid row 2
    EXPECT_EQ(m.Cell(2, 2), "51");
    EXPECT_EQ(m.Cell(1, 0), "Сумма"_w);
    EXPECT_EQ(m.Cell(9, 1), "");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, EntryGridModel::ListRequestRole).toByteArray(),
              QByteArray("\xB7R PLAN"));
    EXPECT_TRUE(
        m.headerData(1, Qt::Horizontal, EntryGridModel::ListRequestRole).toByteArray().isEmpty());
    // The row marks and the key take neither typing nor the cursor.
    EXPECT_EQ(m.flags(m.index(0, 0)), Qt::NoItemFlags);
    EXPECT_EQ(m.flags(m.index(0, 3)), Qt::NoItemFlags);
    EXPECT_TRUE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);

    m.Clear();
    EXPECT_EQ(told.reset, 2);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
}

// A cell typed in, a heading or a mark written: the change is the model's
// and is told; outside the grid nothing happens.
TEST(EntryGridModel, ACellsChangeIsTold)
{
    EntryGridModel m;
    m.SetGrid(TwoRows());
    Announcements told(m);
    EXPECT_TRUE(m.setData(m.index(0, 1), QStringLiteral("150.50")));
    EXPECT_EQ(m.Cell(1, 1), "150.50");
    ASSERT_EQ(told.data.size(), 1u);
    EXPECT_EQ(told.data[0].first, m.index(0, 1));
    m.SetCell(0, 2, "X");
    EXPECT_EQ(m.Grid().Rows[1][0], "X");
    EXPECT_EQ(told.data.size(), 2u);
    EXPECT_TRUE(m.setHeaderData(2, Qt::Horizontal, WinToQString("Кредит"_w)));
    EXPECT_EQ(m.Cell(2, 0), "Кредит"_w);
    EXPECT_EQ(told.header, 1);
    m.SetCell(7, 1, "x");
    m.SetCell(1, 3, "x");
    EXPECT_EQ(told.data.size(), 2u);
    EXPECT_EQ(told.reset, 0);
}

// The row commands keep the columns: rows added or taken away are told as
// such, then the rows' cells, which may have moved.
TEST(EntryGridModel, RowCommandsTellTheRowsTheyAddAndTheCellsThatMoved)
{
    EntryGridModel m;
    m.SetGrid(TwoRows());
    Announcements told(m);
    const int current = m.ChangeRows([](EntryGrid &g) { return AppendRow(g); });
    EXPECT_EQ(current, 3);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(told.inserted, (std::vector<std::pair<int, int>>{{2, 2}}));
    ASSERT_EQ(told.data.size(), 1u);
    EXPECT_EQ(told.data[0].first, m.index(0, 0));
    EXPECT_EQ(told.data[0].second, m.index(2, 3));
    EXPECT_EQ(m.Cell(0, 3), kAppendedMark);
    EXPECT_EQ(m.Cell(3, 3), ""); // a copy is a new operation
    EXPECT_EQ(m.Grid().RowDates.size(), 3u);

    m.ChangeRows([](EntryGrid &g) { return MarkRowForDeletion(g, 1); });
    EXPECT_EQ(m.Cell(0, 1), kDeletionMark);
    EXPECT_EQ(told.inserted.size(), 1u);
    EXPECT_EQ(told.data.size(), 2u);
    m.ChangeRows([](EntryGrid &g) {
        g.Rows.pop_back();
        return 0;
    });
    EXPECT_EQ(told.removed, (std::vector<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(told.reset, 0);
}
