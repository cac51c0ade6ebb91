/*
 * Row commands of the entry grid on the plain model. Inserting commands first resize RowDates to
 * the rows so each date stays beside its row. Copied rows have their operator and key cells
 * cleared.
 */
#include "journal/EntryRows.h"

#include "core/Win1251.h"

namespace qdm {

namespace {

bool IsDataRow(const EntryGrid &g, int r)
{
    return r >= 1 && static_cast<size_t>(r) <= g.Rows.size();
}

void FitDates(EntryGrid &g)
{
    g.RowDates.resize(g.Rows.size());
}

// A copy of row r (grid row) as a new operation.
std::vector<std::string> NewOperationCopy(const EntryGrid &g, int r)
{
    // Short rows gain '' cells; c > 0 skips clearing when ColumnOf finds no such column, since 0
    // is the marks column.
    std::vector<std::string> copy = g.Rows[static_cast<size_t>(r - 1)];
    copy.resize(g.Columns.size());
    for (const std::string &heading : {OperatorHeading(), KeyHeading()})
        if (const int c = ColumnOf(g, heading); c > 0)
            copy[static_cast<size_t>(c)].clear();
    return copy;
}

} // namespace

std::string OperatorHeading()
{
    return "Оператор"_w;
}

std::string KeyHeading()
{
    return "Уник.штамп"_w;
}

bool IsReadOnlyEntryColumn(const std::string &Heading)
{
    return Heading == OperatorHeading() || Heading == KeyHeading();
}

int ColumnOf(const EntryGrid &Grid, const std::string &Heading)
{
    // The last match wins; 0 doubles as "not found" because column 0 holds marks, not a heading to
    // look up.
    int found = 0;
    for (size_t c = 0; c < Grid.Columns.size(); ++c)
        if (Grid.Columns[c].Heading == Heading)
            found = static_cast<int>(c);
    return found;
}

int DoubleRow(EntryGrid &Grid, int Current)
{
    if (!IsDataRow(Grid, Current))
        return Current;
    FitDates(Grid);
    // Inserting at index Current puts the copy below: for Current 2 the copy becomes grid row 3,
    // while row 2 stays current.
    Grid.Rows.insert(Grid.Rows.begin() + Current, NewOperationCopy(Grid, Current));
    Grid.RowDates.insert(Grid.RowDates.begin() + Current, std::string());
    return Current;
}

int AppendRow(EntryGrid &Grid)
{
    FitDates(Grid);
    std::vector<std::string> row(Grid.Columns.size());
    if (!Grid.Rows.empty())
        row = NewOperationCopy(Grid, static_cast<int>(Grid.Rows.size()));
    // The copied mark is replaced by "N"; the row is empty only when the grid has no columns.
    if (!row.empty())
        row[0] = kAppendedMark;
    Grid.Rows.push_back(std::move(row));
    Grid.RowDates.emplace_back();
    return static_cast<int>(Grid.Rows.size());
}

int MarkRowForDeletion(EntryGrid &Grid, int Current)
{
    if (!IsDataRow(Grid, Current))
        return Current;
    auto &row = Grid.Rows[static_cast<size_t>(Current - 1)];
    // An empty row gets at least one cell so row[0] exists.
    if (row.empty())
        row.resize(std::max<size_t>(1, Grid.Columns.size()));
    row[0] = kDeletionMark;
    // On the last row the cursor stays put.
    return IsDataRow(Grid, Current + 1) ? Current + 1 : Current;
}

int RestoreRow(EntryGrid &Grid, int Current)
{
    if (IsDataRow(Grid, Current) && Grid.Cell(0, Current) == kDeletionMark)
        Grid.Rows[static_cast<size_t>(Current - 1)][0] = kRestoredMark;
    return Current;
}

void InverseMarks(EntryGrid &Grid)
{
    for (auto &row : Grid.Rows) {
        if (row.empty())
            row.resize(std::max<size_t>(1, Grid.Columns.size()));
        // Row numbers and "N" also become "X".
        row[0] = row[0] == kDeletionMark ? kRestoredMark : kDeletionMark;
    }
}

} // namespace qdm
