/*
 * Maps the operation editor's grid coordinates onto the view's model, converting Windows-1251
 * strings at the edge. Keeps the marked cell and repaints the viewport only when a mark changes.
 * The destructor signals before the base classes tear down.
 */
#include "widgets/TMultiline.h"

#include "core/Win1251.h"

#include <QAbstractItemModel>
#include <QByteArray>

namespace qdm {

TMultiline::TMultiline(QWidget *parent) : QTableView(parent)
{
}

TMultiline::~TMultiline()
{
    emit Destroying();
}

void TMultiline::SetMarkRow(int v)
{
    if (v == m_markRow)
        return;
    m_markRow = v;
    viewport()->update();
}

void TMultiline::SetMarkCol(int v)
{
    if (v == m_markCol)
        return;
    m_markCol = v;
    viewport()->update();
}

int TMultiline::rowCount() const
{
    return model() ? model()->rowCount() : 0;
}

int TMultiline::columnCount() const
{
    return model() ? model()->columnCount() : 0;
}

int TMultiline::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TMultiline::currentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TMultiline::setCurrentCell(int row, int column)
{
    if (model())
        setCurrentIndex(model()->index(row, column));
}

std::string TMultiline::GridCell(int Col, int Row) const
{
    // Row runs from 0 to rowCount(): row 0 reads the header and row n reads the model's row n - 1.
    // With 3 data rows, Row 3 reads model row 2 and Row 4 gives ''.
    if (Col < 0 || Col >= columnCount() || Row < 0 || Row > rowCount())
        return {};
    const QVariant text =
        Row == 0 ? model()->headerData(Col, Qt::Horizontal) : model()->index(Row - 1, Col).data();
    return QStringToWin(text.toString());
}

void TMultiline::SetGridCell(int Col, int Row, const std::string &Text)
{
    if (Col < 0 || Col >= columnCount() || Row < 0 || Row > rowCount())
        return;
    if (Row == 0)
        model()->setHeaderData(Col, Qt::Horizontal, WinToQString(Text));
    else
        model()->setData(model()->index(Row - 1, Col), WinToQString(Text));
}

std::string TMultiline::ColumnListRequest(int Col) const
{
    if (Col < 0 || Col >= columnCount())
        return {};
    // The header gives raw bytes, which are copied as they are, with no conversion.
    return model()->headerData(Col, Qt::Horizontal, ListRequestRole).toByteArray().toStdString();
}

} // namespace qdm
