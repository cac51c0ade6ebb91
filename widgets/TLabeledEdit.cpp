/*
 * Keeps a label, created as a sibling under the edit's parent, sized to its text just below the
 * edit's left corner, and moves, shows and hides it along with the edit.
 */
#include "widgets/TLabeledEdit.h"

#include "widgets/OwnedControls.h"

namespace qdm {

TLabeledEdit::TLabeledEdit(QWidget *parent) : QLineEdit(parent), m_label(new QLabel(parent))
{
    SetFollower(m_label); // a flow of the owner's controls leaves it to its edit
    PlaceLabel();
}

void TLabeledEdit::PlaceLabel()
{
    if (!m_label)
        return;
    // The label is fitted to its text before each move, so a changed caption is not cut off.
    m_label->adjustSize();
    m_label->move(x(), y() + height());
}

void TLabeledEdit::moveEvent(QMoveEvent *e)
{
    QLineEdit::moveEvent(e);
    PlaceLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    PlaceLabel();
}

void TLabeledEdit::showEvent(QShowEvent *e)
{
    QLineEdit::showEvent(e);
    if (m_label)
        m_label->show();
    PlaceLabel();
}

void TLabeledEdit::hideEvent(QHideEvent *e)
{
    QLineEdit::hideEvent(e);
    if (m_label)
        m_label->hide();
}

} // namespace qdm
