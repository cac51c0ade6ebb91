#include "widgets/DrawnPicture.h"

#include <QPainter>

namespace qdm {

QPixmap DrawnPicture(int Width, int Height, const std::function<void(QPainter &)> &Draw)
{
    QPixmap canvas(Width, Height);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter);
    }
    return PixelsOnly(canvas);
}

QPixmap PixelsOnly(const QPixmap &Pixmap)
{
    // A copy gets fresh pixel data; the engine stays with the original,
    // which goes with the caller's last reference to it.
    return Pixmap.copy();
}

} // namespace qdm
