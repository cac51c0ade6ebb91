#include "widgets/TMyListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

namespace qdm {

TMyListBox::TMyListBox(QWidget *parent) : QListWidget(parent)
{
}

void TMyListBox::SetSourceControl(QWidget *control)
{
    if (control == m_sourceControl)
        return;
    m_sourceControl = control;
    update();
}

void TMyListBox::SetCommands(const TCommandsNArray &commands)
{
    m_commands = commands;
    update();
}

void TMyListBox::SetCommands(TCommandsNArray &&commands)
{
    m_commands = std::move(commands);
    update();
}

void TMyListBox::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && itemAt(e->position().toPoint()))
        emit Click();
}

void TMyListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit DblClick();
}

void TMyListBox::keyPressEvent(QKeyEvent *e)
{
    const QPointer<TMyListBox> self(this);
    emit KeyDown(e->key(), e->modifiers());
    if (!self)
        return; // a handler closed the page and freed the list
    if (e->matches(QKeySequence::Copy)) {
        e->accept();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0).isPrint() && text != QStringLiteral(" ") &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit KeyPress(text);
        e->accept();
        return;
    }
    const int row = currentRow();
    QListWidget::keyPressEvent(e);
    if (currentRow() != row)
        emit Click();
}

} // namespace qdm
