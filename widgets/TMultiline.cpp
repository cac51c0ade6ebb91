#include "widgets/TMultiline.h"

#include "core/Win1251.h"

namespace qdm {

namespace {

constexpr int kListRequestRole = Qt::UserRole + 1;

} // namespace

TMultiline::TMultiline(QWidget *parent) : QTableWidget(parent)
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

void TMultiline::SetNode(QTreeWidgetItem *node)
{
    if (node == m_node)
        return;
    m_node = node;
    update();
}

std::string TMultiline::GridCell(int Col, int Row) const
{
    if (Col < 0 || Col >= columnCount() || Row < 0 || Row > rowCount())
        return {};
    const QTableWidgetItem *i = Row == 0 ? horizontalHeaderItem(Col) : item(Row - 1, Col);
    return i ? QStringToWin(i->text()) : std::string();
}

void TMultiline::SetGridCell(int Col, int Row, const std::string &Text)
{
    if (Col < 0 || Col >= columnCount() || Row < 0 || Row > rowCount())
        return;
    if (Row == 0) {
        if (!horizontalHeaderItem(Col))
            setHorizontalHeaderItem(Col, new QTableWidgetItem);
        horizontalHeaderItem(Col)->setText(WinToQString(Text));
        return;
    }
    if (QTableWidgetItem *i = item(Row - 1, Col))
        i->setText(WinToQString(Text));
    else
        setItem(Row - 1, Col, new QTableWidgetItem(WinToQString(Text)));
}

std::string TMultiline::ColumnListRequest(int Col) const
{
    const QTableWidgetItem *h =
        Col >= 0 && Col < columnCount() ? horizontalHeaderItem(Col) : nullptr;
    return h ? h->data(kListRequestRole).toByteArray().toStdString() : std::string();
}

void TMultiline::SetColumnListRequest(int Col, const std::string &Request)
{
    if (Col < 0 || Col >= columnCount())
        return;
    if (!horizontalHeaderItem(Col))
        setHorizontalHeaderItem(Col, new QTableWidgetItem);
    horizontalHeaderItem(Col)->setData(kListRequestRole, QByteArray::fromStdString(Request));
}

} // namespace qdm
