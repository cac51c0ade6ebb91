/*
 * Adapts a GridSource to the text grid print job. Refresh sizes the columns and body rows from the
 * grid, column widths scale the grid's own widths to the body, and cells are read from the grid at
 * each drawing.
 */
#include "printing/TStringGridPrintJob.h"

#include <algorithm>
#include <cstdint>

namespace qdm {

void TCustomStringGridPrintJob::SetStringGrid(GridSource *grid)
{
    if (m_grid == grid)
        return;
    m_grid = grid;
    Refresh();
}

void TCustomStringGridPrintJob::Refresh()
{
    BeginUpdate();
    const bool titles = (Options() & joHeader) != 0;
    SetColCount(m_grid ? m_grid->ColCount() : 1);
    // The header strip prints the grid's first row, so the body holds one row fewer.
    SetRowCount(m_grid ? m_grid->RowCount() - (titles ? 1 : 0) : 1);
    EndUpdate();
    TSpecialTextGridPrintJob::Refresh();
}

int TCustomStringGridPrintJob::GetColumnWidth(int col)
{
    if (!m_grid)
        return 100;
    if (col == kIndexColumn)
        return IndexColumnWidth();
    const int cols = m_grid->ColCount();
    if (col < 0 || col >= cols)
        return 0;
    std::int64_t available = GetBodyRect().width();
    if (IndexColumn())
        available -= IndexColumnWidth();
    std::int64_t total = 0;
    for (int c = 0; c < cols; ++c)
        total += std::max(0, m_grid->ColWidth(c));
    // Columns all of width 0 share the body equally.
    if (total <= 0)
        return static_cast<int>(available / cols - 1);
    // Shares follow the on-screen widths: with a body of 1000 and widths 100 and 300, column 1
    // gets 300*1000/400 - 1 = 749.
    return static_cast<int>(std::max(0, m_grid->ColWidth(col)) * available / total - 1);
}

std::string TCustomStringGridPrintJob::GetCellText(int pageIndex, int col, int row)
{
    if (!m_grid)
        return {};
    if (col == kIndexColumn || row == kFooterRow)
        return TSpecialTextGridPrintJob::GetCellText(pageIndex, col, row);
    // The grid may have changed since the last refresh: never read past it.
    if (col < 0 || col >= m_grid->ColCount())
        return {};
    std::int64_t gridRow = 0;
    if (row != kHeaderRow)
        gridRow = static_cast<std::int64_t>(row) + ((Options() & joHeader) ? 1 : 0);
    if (gridRow < 0 || gridRow >= m_grid->RowCount())
        return {};
    return m_grid->Cell(col, static_cast<int>(gridRow));
}

} // namespace qdm
