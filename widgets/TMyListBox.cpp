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
#include <vector>

namespace qdm {

namespace {
// Widest row in pixels: a line of a hundred thousand characters still
// scrolls, and no size overflows.
constexpr long long kMaxExtent = 1 << 22;
} // namespace

TMyListBox::TMyListBox(QWidget *parent) : QListView(parent)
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

int TMyListBox::count() const
{
    return model() ? model()->rowCount() : 0;
}

QString TMyListBox::LineText(int Row) const
{
    return model() && Row >= 0 && Row < count() ? model()->index(Row, 0).data().toString()
                                                : QString();
}

int TMyListBox::currentRow() const
{
    return currentIndex().row();
}

void TMyListBox::setCurrentRow(int Row)
{
    if (!model())
        return;
    const QModelIndex index = model()->index(Row, 0);
    if (!selectionModel() || !index.isValid()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

bool TMyListBox::IsLineSelected(int Row) const
{
    return model() && selectionModel() && selectionModel()->isRowSelected(Row);
}

std::vector<int> TMyListBox::SelectedRows() const
{
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TMyListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    emit CurrentRowChanged(current.row());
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
    const LineMetrics metrics = Metrics();
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const long long extent = std::min(
        static_cast<long long>(std::ceil(static_cast<qreal>(m_extentChars) * metrics.CharWidth)) +
            2 * margin,
        kMaxExtent);
    model()->setData(model()->index(n - 1, 0), QSize(static_cast<int>(extent), metrics.RowHeight),
                     Qt::SizeHintRole);
}

// Measuring shapes text, which costs more than the rest of a new page's
// fill: the figures of the last few fonts are kept for every list (all are
// made alike; the style and the icon size are part of the key).
TMyListBox::LineMetrics TMyListBox::Metrics() const
{
    struct Kept {
        QFont Font;
        QPointer<QStyle> Style; // a style that went matches no list
        QSize IconSize;
        bool Wrap;
        LineMetrics Metrics;
    };
    static std::vector<Kept> kept;
    const QFont f = font();
    for (const Kept &k : kept)
        if (k.Style == style() && k.IconSize == iconSize() && k.Wrap == wordWrap() && k.Font == f)
            return k.Metrics;
    constexpr std::size_t kFonts = 8;
    if (kept.size() == kFonts)
        kept.erase(kept.begin());
    kept.push_back({f, style(), iconSize(), wordWrap(), Measure()});
    return kept.back().Metrics;
}

TMyListBox::LineMetrics TMyListBox::Measure() const
{
    LineMetrics m;
    // A character is as wide as the widest of these, in fractions of a
    // pixel (a rounded advance falls short over a long line): no line of
    // them is cut.
    const QFontMetricsF metrics(font());
    for (const QChar c : WinToQString("WШЩЖМЮ@%—"_w))
        m.CharWidth = std::max(m.CharWidth, metrics.horizontalAdvance(c));
    // A one-line row's height depends on the font (and the fonts that stand
    // in for its missing letters), not on the text: a sample of Latin and
    // Cyrillic letters and digits is measured as the list's delegate
    // measures a line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = WinToQString("Wj0Йщу"_w);
    m.RowHeight =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    return m;
}

void TMyListBox::changeEvent(QEvent *e)
{
    QListView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        ApplyHorizontalExtent();
}

void TMyListBox::mouseReleaseEvent(QMouseEvent *e)
{
    QListView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid())
        emit Clicked();
}

void TMyListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QListView::mouseDoubleClickEvent(e);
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
    QListView::keyPressEvent(e);
    if (currentRow() != row)
        emit Clicked();
}

} // namespace qdm
