/*
 * Adapts a table view's model to the grid source interface, with an optional header row, and
 * reports no columns or rows once the view or its model is gone.
 */
#include "printing/ui/TableViewGridSource.h"

#include "core/Win1251.h"

#include <QAbstractItemModel>

namespace qdm {

int TableViewGridSource::ColCount() const
{
    return m_table && m_table->model() ? m_table->model()->columnCount() : 0;
}

int TableViewGridSource::RowCount() const
{
    if (!m_table || !m_table->model())
        return 0;
    return m_table->model()->rowCount() + (m_titles == TitlesFromHeader ? 1 : 0);
}

std::string TableViewGridSource::Cell(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return {};
    const QAbstractItemModel *model = m_table->model();
    // With header titles, source row 0 is the header and source row 1 maps to model row 0.
    if (m_titles == TitlesFromHeader) {
        if (row == 0)
            return QStringToWin(model->headerData(col, Qt::Horizontal).toString());
        --row;
    }
    return QStringToWin(model->data(model->index(row, col)).toString());
}

int TableViewGridSource::ColWidth(int col) const
{
    if (col < 0 || col >= ColCount() || m_table->isColumnHidden(col))
        return 0;
    return m_table->columnWidth(col);
}

} // namespace qdm
