#include "journal/ui/WrappedCellText.h"

#include <QPainter>

namespace qdm {

QStringList WrapByCharacters(const QString &Text, const QFontMetrics &Metrics, int CellWidth)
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
        if (width >= room) {
            lines << Text.mid(start, i + 1 - start);
            start = i + 1;
            width = 0;
        }
    }
    lines << Text.mid(start);
    return lines;
}

int BlockHeight(const QString &Text, const QFontMetrics &Metrics, int CellWidth)
{
    return static_cast<int>(WrapByCharacters(Text, Metrics, CellWidth).size()) * Metrics.height();
}

int DrawWrappedCellText(QPainter &Painter, const QRect &Cell, int Top, const QString &Text,
                        const QFontMetrics &Metrics, bool AlignRight)
{
    const int lineHeight = Metrics.height();
    const int left = Cell.left() + kCellMargin;
    const int right = Cell.right() + 1 - kCellMargin;
    for (const QString &line : WrapByCharacters(Text, Metrics, Cell.width())) {
        if (Top > Cell.bottom())
            break;
        const QRect box(left, Top, std::max(1, right - left), lineHeight);
        Painter.drawText(box, (AlignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, line);
        Top += lineHeight;
    }
    return Top;
}

} // namespace qdm
