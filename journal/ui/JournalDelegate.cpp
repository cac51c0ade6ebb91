/*
 * Paints each cell of the journal grid and tells the grid how tall a row must be. `paint` fills
 * the cell, picks its pen, then draws by column: a day image, right-aligned amounts, wrapped
 * texts, or (through `PaintBlocks`) three stacked blocks. `HeightFor` measures the same texts at
 * the column's painted width, so a row's height matches what painting draws. Both read the model's
 * `Look` and its data roles, and painting itself never changes a row's height.
 */
#include "journal/ui/JournalDelegate.h"

#include "journal/JournalModel.h"
#include "journal/ui/WrappedCellText.h"
#include "widgets/ColorRefQt.h"
#include "widgets/TreeIcons.h"

#include <QPainter>
#include <QTableView>
#include <algorithm>

namespace qdm {

namespace {

// Both day pixmaps are made at this side. Each is drawn one pixel in from the cell's top-left
// corner.
constexpr int kImageSide = 16;

// A role with no value gives an empty string, so such a cell draws nothing.
QString Text(const QModelIndex &index, int role = Qt::DisplayRole)
{
    return index.data(role).toString();
}

} // namespace

JournalDelegate::JournalDelegate(QTableView *View, const JournalModel *Model, QObject *parent)
    : QStyledItemDelegate(parent), m_view(View), m_model(Model),
      m_beforeDay(TreeIcon(kImageBeforeDay).pixmap(kImageSide)),
      m_afterDay(TreeIcon(kImageAfterDay).pixmap(kImageSide))
{
}

// The model can give its own colour for each cell as an RGB hex number, with a separate role for
// the selected state. A cell without that value falls back to the grid's colours.
QColor JournalDelegate::TextColour(const QModelIndex &Index, bool Selected,
                                   const QPalette &Palette) const
{
    const QVariant c =
        Index.data(Selected ? JournalModel::SelectedTextColourRole : JournalModel::TextColourRole);
    if (c.isValid())
        return QColorOfRgbHex(c.toUInt());
    // The grid's own font colour; a selected cell's text is light on navy.
    return Selected ? QColorOf(kColorWhite) : Palette.color(QPalette::Text);
}

void JournalDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                            const QModelIndex &Index) const
{
    // Every call counts, whatever the column, so `PaintCount` is the number of cells painted.
    ++m_paints;
    const QRect cell = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    const int column = Index.column();
    QPainter &p = *Painter;
    // The save, clip, font and pen are undone by `restore` at the end. Without it they would carry
    // over to the next cell, and wrapped text could spill into its neighbours.
    p.save();
    p.setClipRect(cell);
    p.setFont(Option.font);
    const QFontMetrics metrics(Option.font);
    QColor fill = Option.palette.color(QPalette::Base);
    // The order sets the precedence. The number column keeps the button colour even when its row
    // is selected, and the date's own fill shows only on unselected rows.
    if (column == kJournalNumber)
        fill = Option.palette.color(QPalette::Button);
    else if (selected)
        fill = QColorOfRgbHex(JournalColours::kSelectedFill);
    else if (column == kJournalDate)
        fill = QColorOfRgbHex(JournalColours::kDateFill);
    p.fillRect(cell, fill);
    // The number column always takes its unselected text colour, to match its unselected fill.
    p.setPen(TextColour(Index, selected && column != kJournalNumber, Option.palette));
    switch (column) {
    case kJournalPosition: {
        const int image = Index.data(JournalModel::ImageIndexRole).toInt();
        // Any other image index leaves the cell with just its fill.
        if (image == kImageBeforeDay || image == kImageAfterDay)
            p.drawPixmap(cell.left() + 1, cell.top() + 1,
                         image == kImageBeforeDay ? m_beforeDay : m_afterDay);
        break;
    }
    case kJournalAmount:
        // Two pixels are kept clear on each side.
        p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                   Text(Index));
        break;
    case kJournalBlock:
        PaintBlocks(p, cell, Index, selected);
        break;
    case kJournalText:
        DrawWrappedCellText(p, cell, cell.top(), Text(Index, JournalModel::ShownTextRole), metrics,
                            false);
        break;
    case kJournalComment:
    case kJournalOperator:
    case kJournalTimeStamp:
    case kJournalKey:
        DrawWrappedCellText(p, cell, cell.top(), Text(Index), metrics, false);
        break;
    case kJournalDate:
        // The column is the date's own width and two pixels (less the grid
        // line in the table look): the text starts one pixel in and has no
        // margin on the right, or its last figure would be cut.
        p.drawText(cell.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   Text(Index));
        break;
    default:
        p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   Text(Index));
        break;
    }
    p.restore();
}

void JournalDelegate::PaintBlocks(QPainter &P, const QRect &Cell, const QModelIndex &Index,
                                  bool Selected) const
{
    // The blocks are painted only in the traditional look; in the table look this column stays
    // filled but empty.
    if (m_model->Look() != JournalLook::Traditional)
        return;
    const QFontMetrics metrics(P.font());
    // Each call returns the bottom of what it drew, and the next block starts there. This keeps
    // the blocks stacked in the order that `HeightFor` measures them.
    int top = DrawWrappedCellText(P, Cell, Cell.top(), Text(Index, JournalModel::ShownTextRole),
                                  metrics, false);
    P.setPen(
        QColorOfRgbHex(Selected ? JournalColours::kCommentSelected : JournalColours::kComment));
    // An operation without a comment leaves its line empty.
    top = DrawWrappedCellText(P, Cell, top, Text(Index, JournalModel::CommentBlockRole), metrics,
                              false);
    P.setPen(QColorOfRgbHex(Selected ? JournalColours::kAmountSelected : JournalColours::kAmount));
    DrawWrappedCellText(P, Cell, top, Text(Index, JournalModel::OperatorLineRole), metrics, true);
}

int JournalDelegate::HeightFor(const QModelIndex &Index, const QFont &Font) const
{
    // The width is the column's width less one pixel when the grid lines are shown. For example, a
    // 300-pixel column gives 299. Without a view the width is 0.
    const QFontMetrics metrics(Font);
    // The cell as it is painted: the grid line takes a pixel of the column.
    const int width =
        m_view ? m_view->columnWidth(Index.column()) - (m_view->showGrid() ? 1 : 0) : 0;
    if (Index.column() == kJournalBlock && m_model->Look() == JournalLook::Traditional) {
        // Two line heights come first. With a 15-pixel font that is 30, and then each block's
        // height and `kRowGap` are added.
        int h = 2 * metrics.height();
        for (int role : {int(JournalModel::ShownTextRole), int(JournalModel::CommentBlockRole),
                         int(JournalModel::OperatorLineRole)})
            h += BlockHeight(Text(Index, role), metrics, width);
        return h + kRowGap;
    }
    if (Index.column() == kJournalText && m_model->Look() == JournalLook::Table)
        return BlockHeight(Text(Index, JournalModel::ShownTextRole), metrics, width) + kRowGap;
    return 0;
}

QSize JournalDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    // The width reported is the column's full width. Only the height comes from `HeightFor`, and
    // it is 0 for columns that decide no height.
    const int width = m_view ? m_view->columnWidth(Index.column()) : Option.rect.width();
    return {width, HeightFor(Index, Option.font)};
}

} // namespace qdm
