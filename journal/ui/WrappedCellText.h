// Text drawn inside a journal cell in blocks: characters are added to a
// line one by one, and as soon as the line's width plus the left margin
// reaches the right limit (the cell's right edge less the margin), the line
// is done: at its last blank, so that words stay whole, or, for a word
// longer than the line, with the character just added. The rest is the
// block's last line.
//
// A block takes its lines' height in the cell; rows are as tall as their
// blocks' lines and a small padding above and below, and no taller. The
// delegate measures with the same rules it draws by.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace qdm {

inline constexpr int kCellMargin = 10; // left and right
inline constexpr int kRowPadding = 2;  // above the first block and below the last

// Text broken into lines for a cell CellWidth pixels wide. A cell too narrow
// for one character gives the text as one line.
QStringList WrapCellText(const QString &Text, const QFontMetrics &Metrics, int CellWidth);

// The height one block of Text takes: its lines' height.
int BlockHeight(const QString &Text, const QFontMetrics &Metrics, int CellWidth);

// Draws Text as one block from Top inside Cell, left-aligned at the margin
// or right-aligned at the right limit; returns the top of the next block.
int DrawWrappedCellText(QPainter &Painter, const QRect &Cell, int Top, const QString &Text,
                        const QFontMetrics &Metrics, bool AlignRight);

} // namespace qdm
