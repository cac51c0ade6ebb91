/*
 * Shows the lines of one `OpenPages` page in a list view. The model keeps only the row count it
 * last announced and the size hint of one row. Text and colour are read from the page on every
 * `data` call. When `OpenPages` reports that this page was filled, the model resets. Pages are
 * held through a `QPointer`, so once `OpenPages` is gone the model reports no rows.
 */
#include "mainwindow/ui/FormLinesModel.h"

#include "core/Win1251.h"
#include "pages/OpenPages.h"
#include "widgets/ColorRefQt.h"

namespace qdm {

FormLinesModel::FormLinesModel(OpenPages &Pages, int Index, QObject *parent)
    : QAbstractListModel(parent), m_pages(&Pages), m_index(Index),
      m_rows(static_cast<int>(Pages.At(Index).Lines.size()))
{
    connect(&Pages, &OpenPages::PageFilled, this, &FormLinesModel::PageFilled);
}

void FormLinesModel::PageFilled(int Index)
{
    // Fills of other pages are ignored; each model follows only its own index.
    if (Index != m_index)
        return;
    beginResetModel();
    // The new count is read between the begin and the end of the reset, so the view never asks for
    // a row the page no longer has.
    m_rows = static_cast<int>(m_pages->At(m_index).Lines.size());
    // The stored size hint belonged to the old lines and is dropped.
    m_sizedRow = -1;
    endResetModel();
}

int FormLinesModel::rowCount(const QModelIndex &parent) const
{
    // A list model has no child rows, and a model whose pages are gone has none either.
    return parent.isValid() || !m_pages ? 0 : m_rows;
}

QVariant FormLinesModel::data(const QModelIndex &index, int role) const
{
    if (!m_pages || !index.isValid() || index.row() >= m_rows)
        return {};
    const FormPageLine &line = m_pages->At(m_index).Lines[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return WinToQString(line.Text);
    case Qt::ForegroundRole:
        // Black (0) is what a line without a colour reads: the list's own.
        return line.Colour == 0 ? QVariant() : QVariant(QColorOf(line.Colour));
    case Qt::SizeHintRole:
        // Only the one row that was given a size hint reports it; every other row uses the view's
        // default.
        return index.row() == m_sizedRow ? QVariant(m_rowSize) : QVariant();
    default:
        return {};
    }
}

bool FormLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::SizeHintRole || !index.isValid() || index.row() >= m_rows)
        return false;
    // Only one hint is kept: a hint for a new row replaces the previous row's hint.
    m_sizedRow = index.row();
    m_rowSize = value.toSize();
    emit dataChanged(index, index, {Qt::SizeHintRole});
    return true;
}

} // namespace qdm
