// Text drawn inside a journal cell in blocks, lines broken by characters
// (not words): characters are added to a line one by one, and as soon as the
// line's width plus the left margin reaches the right limit (the cell's
// right edge less the margin), the line, the character just added included,
// is done. The rest is the block's last line.
//
// A block takes its lines' height in the cell, and the row's height measure
// one line's height plus 5 pixels more than its broken lines: rows grow to
// fit their text. The delegate measures with the same rules it draws by.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace qdm {

inline constexpr int kCellMargin = 10; // left and right
inline constexpr int kBlockGap = 5;

// Text broken into lines for a cell CellWidth pixels wide. A cell too narrow
// for one character gives the text as one line.
QStringList WrapByCharacters(const QString &Text, const QFontMetrics &Metrics, int CellWidth);

// The row height measure of one block of Text: its lines' height + 5.
int BlockHeight(const QString &Text, const QFontMetrics &Metrics, int CellWidth);

// Draws Text as one block from Top inside Cell, left-aligned at the margin
// or right-aligned at the right limit; returns the top of the next block.
int DrawWrappedCellText(QPainter &Painter, const QRect &Cell, int Top, const QString &Text,
                        const QFontMetrics &Metrics, bool AlignRight);

} // namespace qdm
