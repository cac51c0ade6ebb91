#include "journal/ui/WrappedCellText.h"

#include <QPainter>

namespace qdm {

QStringList WrapCellText(const QString &Text, const QFontMetrics &Metrics, int CellWidth)
{
    const int room = CellWidth - 2 * kCellMargin;
    QStringList lines;
    if (room <= 0) {
        lines << Text;
        return lines;
    }
    qsizetype start = 0;
    int width = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        width += Metrics.horizontalAdvance(Text.at(i));
        if (width < room)
            continue;
        lines << Text.mid(start, i + 1 - start);
        start = i + 1;
        width = 0;
    }
    lines << Text.mid(start);
    return lines;
}

int BlockHeight(const QString &Text, const QFontMetrics &Metrics, int CellWidth)
{
    return static_cast<int>(WrapCellText(Text, Metrics, CellWidth).size()) * Metrics.height() +
           kBlockGap;
}

int DrawWrappedCellText(QPainter &Painter, const QRect &Cell, int Top, const QString &Text,
                        const QFontMetrics &Metrics, bool AlignRight)
{
    const int lineHeight = Metrics.height();
    const int left = Cell.left() + kCellMargin;
    const int right = Cell.right() + 1 - kCellMargin;
    const QStringList lines = WrapCellText(Text, Metrics, Cell.width());
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (Top <= Cell.bottom()) {
            // Only the last line of a right-aligned block ends at the right
            // limit: drawing the whole text there again, below its broken
            // lines, would show part of it twice.
            // A broken line may run past the right limit by its last
            // character, into the margin.
            const bool toRight = AlignRight && n == lines.size() - 1;
            const int end = toRight ? right : Cell.right() + 1;
            const QRect box(left, Top, std::max(1, end - left), lineHeight);
            Painter.drawText(box, (toRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                             lines[n]);
        }
        Top += lineHeight;
    }
    return Top;
}

} // namespace qdm
