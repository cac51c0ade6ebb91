// How the journal grid draws its cells and how tall its rows are, in both
// looks (journal/JournalModel.h):
// * column 1: the image of the position in the day;
// * column 2: the date on white (navy when selected), also while the grid
//   is yellow;
// * column 3: the amount right-aligned in green;
// * traditional look, column 4: three blocks one below the other, the
//   operation (black), the comment (red, its line left empty without one)
//   and the operator, time and key (green, right-aligned); the row's height
//   is twice a line's height, each block's lines and 5 pixels, and 5 pixels
//   more (journal/ui/WrappedCellText.h);
// * table look, columns 5 to 9: each its text, wrapped; column 5 decides the
//   row's height: its lines and 10 pixels.
// A selected row is filled navy and its texts take their selected colours.
//
// Row heights come from `sizeHint`, which the grid asks only for the rows it
// measures (journal/ui/JournalGrid.h fits the rows in view); painting never
// changes a height. `PaintCount` counts painted cells (for the benchmark).
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

class QTableView;

namespace qdm {

class JournalModel;

class JournalDelegate : public QStyledItemDelegate {
public:
    JournalDelegate(QTableView *View, const JournalModel *Model, QObject *parent = nullptr);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // The height the row of Index needs for that column's text at the
    // column's present width; 0 for the columns that decide no height.
    int HeightFor(const QModelIndex &Index, const QFont &Font) const;

    long long PaintCount() const { return m_paints; }

private:
    void PaintBlocks(QPainter &P, const QRect &Cell, const QModelIndex &Index, bool Selected) const;
    QColor TextColour(const QModelIndex &Index, bool Selected, const QPalette &Palette) const;

    QPointer<QTableView> m_view;
    const JournalModel *m_model;
    QPixmap m_beforeDay;
    QPixmap m_afterDay;
    mutable long long m_paints = 0;
};

} // namespace qdm
