// Text drawn inside a journal cell in blocks, with a margin of 10 pixels at
// the left and at the right. Lines break by characters, not words:
// characters are added to a line one by one, and as soon as the line's
// width reaches the room between the margins, the line is done, the
// character just added on it. The rest is the block's last line, which a
// block always has: an empty text takes a line too.
//
// Heights: a block adds its lines' height and 5 pixels; the traditional
// block starts at twice a line's height and the table look's text column at
// 0, and the row is 5 pixels taller than that. The delegate measures with
// the same rules it draws by.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace qdm {

inline constexpr int kCellMargin = 10; // left and right
inline constexpr int kBlockGap = 5;    // added to a block's lines' height
inline constexpr int kRowGap = 5;      // added below the last block

// Text broken into lines for a cell CellWidth pixels wide. A cell too narrow
// for one character gives the text as one line.
QStringList WrapCellText(const QString &Text, const QFontMetrics &Metrics, int CellWidth);

// The height one block of Text adds to its row: its lines' height and
// kBlockGap.
int BlockHeight(const QString &Text, const QFontMetrics &Metrics, int CellWidth);

// Draws Text as one block from Top inside Cell, every line at the left
// margin, or, for a right-aligned block, the last line ending at the right
// limit (the lines broken before it stay at the left margin); returns the
// top of the next block, one line below the last.
int DrawWrappedCellText(QPainter &Painter, const QRect &Cell, int Top, const QString &Text,
                        const QFontMetrics &Metrics, bool AlignRight);

} // namespace qdm
