#include "widgets/TMultiline.h"

namespace qdm {

TMultiline::TMultiline(QWidget *parent) : QTableWidget(parent)
{
}

void TMultiline::SetMarkRow(int v)
{
    if (v == m_markRow)
        return;
    m_markRow = v;
    update();
}

void TMultiline::SetMarkCol(int v)
{
    if (v == m_markCol)
        return;
    m_markCol = v;
    update();
}

void TMultiline::SetNode(QTreeWidgetItem *node)
{
    if (node == m_node)
        return;
    m_node = node;
    update();
}

} // namespace qdm
