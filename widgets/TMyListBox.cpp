#include "widgets/TMyListBox.h"

#include "core/Win1251.h"
#include "widgets/FormLineDelegate.h"
#include "widgets/ScrollBarTiles.h"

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
    setItemDelegate(new FormLineDelegate(this));
    // The scroll bars run the height and the width of the page (the frame
    // is drawn in an opaque colour and needs no such care).
    PaintInTiles(verticalScrollBar());
    PaintInTiles(horizontalScrollBar());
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
// sizes): given the size here, the layout need not measure that line's
// text, which costs more than the rest of a fill.
void TMyListBox::ApplyHorizontalExtent()
{
    const int n = count();
    if (n == 0 || m_extentChars == 0)
        return;
    // A character is as wide as the widest of these, in fractions of a
    // pixel (a rounded advance falls short over a long line): no line of
    // them is cut.
    const QFontMetricsF metrics(font());
    qreal charWidth = 0;
    for (const QChar c : WinToQString("WШЩЖМЮ@%—"_w))
        charWidth = std::max(charWidth, metrics.horizontalAdvance(c));
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const long long extent =
        std::min(static_cast<long long>(std::ceil(static_cast<qreal>(m_extentChars) * charWidth)) +
                     2 * margin,
                 kMaxExtent);
    item(n - 1)->setData(Qt::SizeHintRole, QSize(static_cast<int>(extent), RowHeight()));
}

// A one-line row's height depends on the font (and the fonts that stand in
// for its missing letters), not on the text: a sample of Latin and Cyrillic
// letters and digits is measured as the list's delegate measures a line,
// once per font.
int TMyListBox::RowHeight()
{
    if (m_rowHeight > 0 && m_rowHeightFont == font())
        return m_rowHeight;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = WinToQString("Wj0Йщу"_w);
    m_rowHeight =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    m_rowHeightFont = font();
    return m_rowHeight;
}

void TMyListBox::changeEvent(QEvent *e)
{
    QListWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_rowHeight = 0;
        ApplyHorizontalExtent();
    }
}

void TMyListBox::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && itemAt(e->position().toPoint()))
        emit Clicked();
}

void TMyListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit DoubleClicked();
}

void TMyListBox::keyPressEvent(QKeyEvent *e)
{
    const QPointer<TMyListBox> self(this);
    emit KeyPressed(e->key(), e->modifiers());
    if (!self)
        return; // a handler closed the page and freed the list
    if (e->matches(QKeySequence::Copy)) {
        e->accept();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0).isPrint() && text != QStringLiteral(" ") &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit CharacterTyped(text);
        e->accept();
        return;
    }
    const int row = currentRow();
    QListWidget::keyPressEvent(e);
    if (currentRow() != row)
        emit Clicked();
}

} // namespace qdm
