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
        // The line ends at its last blank, which stays on it; a word longer
        // than the line is broken where the line is full.
        qsizetype end = i;
        if (i + 1 < Text.size() && Text.at(i + 1) != QLatin1Char(' ')) {
            const qsizetype blank = Text.lastIndexOf(QLatin1Char(' '), i);
            if (blank >= start && blank < i)
                end = blank;
        }
        lines << Text.mid(start, end + 1 - start);
        start = end + 1;
        width = Metrics.horizontalAdvance(Text.mid(start, i + 1 - start));
    }
    lines << Text.mid(start);
    return lines;
}

int BlockHeight(const QString &Text, const QFontMetrics &Metrics, int CellWidth)
{
    return static_cast<int>(WrapCellText(Text, Metrics, CellWidth).size()) * Metrics.height();
}

int DrawWrappedCellText(QPainter &Painter, const QRect &Cell, int Top, const QString &Text,
                        const QFontMetrics &Metrics, bool AlignRight)
{
    const int lineHeight = Metrics.height();
    const int left = Cell.left() + kCellMargin;
    const int right = Cell.right() + 1 - kCellMargin;
    for (const QString &line : WrapCellText(Text, Metrics, Cell.width())) {
        if (Top > Cell.bottom())
            break;
        const QRect box(left, Top, std::max(1, right - left), lineHeight);
        Painter.drawText(box, (AlignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, line);
        Top += lineHeight;
    }
    return Top;
}

} // namespace qdm
