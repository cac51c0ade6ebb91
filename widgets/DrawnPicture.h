// Small pictures drawn in code: tool buttons, tree, tab and status icons.
#pragma once

#include <QPixmap>
#include <functional>

class QPainter;

namespace qdm {

// A picture of Width x Height pixels on a transparent ground, drawn by Draw
// with antialiasing. The result holds the pixels only: a pixmap keeps the
// paint engine that drew on it (its rasteriser and span buffers) for as long
// as the pixmap lives, and the windows keep dozens of these pictures for the
// whole run.
QPixmap DrawnPicture(int Width, int Height, const std::function<void(QPainter &)> &Draw);

// Pixmap's pixels without the paint engine that drew them (see above).
QPixmap PixelsOnly(const QPixmap &Pixmap);

} // namespace qdm
