#include "widgets/FormLineDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

namespace qdm {

namespace {

// Ten screens of lines or more: enough that scrolling back and forth and
// repaints find their lines. A line kept with its glyphs takes about 3 KB
// (70 characters), so a list keeps 1.5 MB at most.
constexpr int kMaxCachedLines = 512;

} // namespace

const QTextLayout *FormLineDelegate::Layout(const QStyleOptionViewItem &option, int width) const
{
    if (option.font != m_font || width != m_width) {
        m_lines.clear();
        m_font = option.font;
        m_width = width;
    }
    if (const auto found = m_lines.constFind(option.text); found != m_lines.cend())
        return found->get();
    if (m_lines.size() >= kMaxCachedLines)
        m_lines.clear();
    // The layout the style makes for an item's text: no wrapping, the
    // item's direction and alignment, one line as wide as the text's room.
    auto layout = std::make_shared<QTextLayout>(option.text, option.font);
    // Its glyphs kept: without, the layout lets them go when laid out and
    // every paint shapes the text again (the first one twice).
    layout->setCacheEnabled(true);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout->setTextOption(textOption);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    // Several lines or a line cut short: the style's drawing elides them.
    const bool plain = layout->lineCount() == 1 && layout->lineAt(0).naturalTextWidth() <= width;
    auto &kept = m_lines[option.text];
    if (plain)
        kept = std::move(layout);
    return kept.get();
}

void FormLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool plainItem = opt.features == QStyleOptionViewItem::HasDisplay &&
                           !opt.text.isEmpty() && !index.data(Qt::FontRole).isValid() &&
                           !(opt.state & QStyle::State_Editing);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QTextLayout *layout = nullptr;
    QRect textRect;
    if (plainItem && opt.direction == Qt::LeftToRight &&
        (opt.displayAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft) {
        // Left-aligned text begins at the item's left edge and the margin,
        // wherever the style would put the room for it: the room need not
        // be measured (which would lay the text out once more).
        textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        layout = Layout(opt, textRect.width());
    } else if (plainItem) {
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        textRect = room.adjusted(margin, 0, -margin, 0);
        layout = Layout(opt, textRect.width());
    }
    if (!layout) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // What the style does for an item view item: the background, the text
    // in the text colour (the highlighted one when selected), the focus
    // frame.
    painter->save();
    painter->setClipRect(opt.rect, Qt::IntersectClip);
    if (HasBackground(opt))
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QTextLine line = layout->lineAt(0);
    const QRect placed =
        QStyle::alignedRect(opt.direction, opt.displayAlignment,
                            QSize(int(line.width()), int(line.height())), textRect);
    layout->draw(painter, placed.topLeft());
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(
            group == QPalette::Disabled ? QPalette::Disabled : QPalette::Normal,
            opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

bool FormLineDelegate::HasBackground(const QStyleOptionViewItem &opt)
{
    // The item panel draws a background brush, the selection, an alternate
    // row or the hovered item; a plain line has none of them, and the style
    // (which works out its frame colours on every call) is spared.
    return opt.backgroundBrush.style() != Qt::NoBrush ||
           (opt.state & (QStyle::State_Selected | QStyle::State_MouseOver)) ||
           (opt.features & QStyleOptionViewItem::Alternate);
}

} // namespace qdm
