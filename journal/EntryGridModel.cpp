/*
 * Presents an EntryGrid as a flat Qt table: model row r is grid row r + 1, and the headings come
 * through header data. Edits from the view (setData, setHeaderData) and from the window layer all
 * go through SetCell, which emits one signal per change. Row commands change the grid through
 * ChangeRows; RowsChanged then tells the view about the new row count and every cell. After every
 * reset and row command, RowDates is resized to the row count.
 */
#include "journal/EntryGridModel.h"

#include "core/Win1251.h"
#include "journal/EntryRows.h"

#include <QByteArray>
#include <utility>

namespace qdm {

EntryGridModel::EntryGridModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void EntryGridModel::SetGrid(EntryGrid Grid)
{
    // The reset brackets the swap so views drop every index into the old grid.
    beginResetModel();
    m_grid = std::move(Grid);
    FitRowDates();
    endResetModel();
}

void EntryGridModel::Clear()
{
    SetGrid({});
}

void EntryGridModel::FitRowDates()
{
    m_grid.RowDates.resize(m_grid.Rows.size());
}

void EntryGridModel::SetCell(int Column, int Row, const std::string &Text)
{
    // Row may equal rowCount because grid rows are 1-based: Row == rowCount is the last data row.
    if (Column < 0 || Column >= columnCount() || Row < 0 || Row > rowCount())
        return;
    const auto c = static_cast<std::size_t>(Column);
    if (Row == 0) {
        m_grid.Columns[c].Heading = Text;
        emit headerDataChanged(Qt::Horizontal, Column, Column);
        return;
    }
    auto &row = m_grid.Rows[static_cast<std::size_t>(Row - 1)];
    // A row shorter than the column count is widened first, so writing column 5 of a two-cell row
    // works.
    if (row.size() <= c)
        row.resize(m_grid.Columns.size());
    row[c] = Text;
    const QModelIndex at = index(Row - 1, Column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void EntryGridModel::RowsChanged(int Before)
{
    FitRowDates();
    const int after = rowCount();
    // The counts are told first, the contents after: a row command keeps
    // the columns, so the view keeps their widths.
    if (after > Before) {
        // Example: Before 3, after 5 announces model rows 3 and 4.
        beginInsertRows({}, Before, after - 1);
        endInsertRows();
    } else if (after < Before) {
        beginRemoveRows({}, after, Before - 1);
        endRemoveRows();
    }
    // All cells are reported because a doubled row shifts every row below it.
    if (after > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(after - 1, columnCount() - 1));
}

int EntryGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_grid.Rows.size());
}

int EntryGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_grid.Columns.size());
}

QVariant EntryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Cell gives '' for cells past a short row's end.
    return WinToQString(Cell(index.column(), index.row() + 1));
}

bool EntryGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    SetCell(index.column(), index.row() + 1, QStringToWin(value.toString()));
    return true;
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and sections outside the columns fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const EntryColumn &column = m_grid.Columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return WinToQString(column.Heading);
    // The raw Windows-1251 bytes; an empty array for columns without a record.
    if (role == ListRequestRole)
        return column.Record ? QByteArray::fromStdString(column.Record->ListRequest) : QByteArray();
    return {};
}

bool EntryGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                   int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole)
        return false;
    SetCell(section, 0, QStringToWin(value.toString()));
    return true;
}

Qt::ItemFlags EntryGridModel::flags(const QModelIndex &index) const
{
    // The read-only columns are found by heading text; with no flags the view can neither focus,
    // select nor edit them.
    if (!index.isValid() || index.column() == 0 || IsReadOnlyEntryColumn(Cell(index.column(), 0)))
        return Qt::NoItemFlags; // never the current cell
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

} // namespace qdm
