#include "widgets/TMyListBox.h"

#include "core/Win1251.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cmath>
#include <utility>

namespace qdm {

namespace {
// Widest row in pixels: a line of a hundred thousand characters still
// scrolls, and no size overflows.
constexpr long long kMaxExtent = 1 << 22;
} // namespace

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

void TMyListBox::SetHorizontalExtent(std::size_t Chars)
{
    m_extentChars = Chars;
    ApplyHorizontalExtent();
}

// The list takes the size of every row from its last line (uniform item
// sizes): that line's own size, widened to the extent, is the size the
// rows take. Measuring it here spares the layout measuring it again.
void TMyListBox::ApplyHorizontalExtent()
{
    const int n = count();
    if (n == 0 || m_extentChars == 0)
        return;
    QListWidgetItem *last = item(n - 1);
    if (last->data(Qt::SizeHintRole).isValid())
        last->setData(Qt::SizeHintRole, QVariant()); // its own size, not an earlier extent
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(last);
    QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
    if (!delegate)
        return;
    const QSize own = delegate->sizeHint(option, index);
    // A character is as wide as the widest capital, Latin or Cyrillic: no
    // line of these letters is cut either.
    // Advances in fractions of a pixel: a rounded one falls short over a
    // long line.
    const QFontMetricsF metrics(font());
    qreal charWidth = 0;
    for (const QChar c : WinToQString("WШЩЖМЮ"_w))
        charWidth = std::max(charWidth, metrics.horizontalAdvance(c));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const long long extent =
        std::min(static_cast<long long>(std::ceil(static_cast<qreal>(m_extentChars) * charWidth)) +
                     2 * margin,
                 kMaxExtent);
    last->setData(Qt::SizeHintRole,
                  QSize(std::max(static_cast<int>(extent), own.width()), own.height()));
}

void TMyListBox::changeEvent(QEvent *e)
{
    QListWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        ApplyHorizontalExtent();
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
