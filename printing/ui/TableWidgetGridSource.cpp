/*
 * Adapts a QTableWidget's items to the grid source interface, with an optional header row; a
 * destroyed table reads as empty.
 */
#include "printing/ui/TableWidgetGridSource.h"

#include "core/Win1251.h"

namespace qdm {

int TableWidgetGridSource::ColCount() const
{
    return m_table ? m_table->columnCount() : 0;
}

int TableWidgetGridSource::RowCount() const
{
    if (!m_table)
        return 0;
    return m_table->rowCount() + (m_titles == TitlesFromHeader ? 1 : 0);
}

std::string TableWidgetGridSource::Cell(int col, int row) const
{
    // The table is checked directly here, since it may have been destroyed since the last count.
    if (!m_table || col < 0 || col >= m_table->columnCount() || row < 0 || row >= RowCount())
        return {};
    if (m_titles == TitlesFromHeader) {
        if (row == 0) {
            const QTableWidgetItem *h = m_table->horizontalHeaderItem(col);
            return h ? QStringToWin(h->text()) : std::string();
        }
        --row;
    }
    // Both a cell with no item and a header with no item give an empty string.
    const QTableWidgetItem *item = m_table->item(row, col);
    return item ? QStringToWin(item->text()) : std::string();
}

int TableWidgetGridSource::ColWidth(int col) const
{
    return m_table && col >= 0 && col < m_table->columnCount() ? m_table->columnWidth(col) : 0;
}

} // namespace qdm
