// The application's style: one of Qt's own, whose few pictures kept as PNG
// files (the extension arrows of tool bars and menu bars, the Fusion group
// box's frame) it reads as PNG by name.
//
// Why: Qt's styles read those pictures without naming their format, and an
// image read so makes Qt load every image format plugin installed (with
// their libraries, about 0.4 MiB for the life of the program) to ask each
// whether it reads PNG, before it reads the file itself. The client shows
// no picture of another format; the plugins are loaded when a picture of
// unknown format is read at last. The pictures are Qt's own files, drawn
// as the style draws them; the group box frame in bands of rows
// (kBandLines), so that its picture stretched over a tall box does not
// start the raster engine's painting threads.
#pragma once

#include <QIcon>
#include <QProxyStyle>

namespace qdm {

class PngByNameStyle : public QProxyStyle {
public:
    // Over Base, which it takes over; its pictures read by name only over
    // Fusion (other styles draw as they do).
    explicit PngByNameStyle(QStyle *Base);

    // A new style of the kind `Name` (as QStyleFactory knows it) drawn by
    // this style; nullptr when the factory makes none of that kind.
    static PngByNameStyle *Make(const QString &Name);
    // The factory's name of the kind of Style: its own, or for a proxy
    // style the name of the style it draws through.
    static QString KindOf(const QStyle *Style);

    QIcon standardIcon(StandardPixmap Pixmap, const QStyleOption *Option = nullptr,
                       const QWidget *Widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                       const QWidget *Widget = nullptr) const override;

private:
    bool m_fusion = false;
    // The extension arrows, read once: every tool bar and menu bar asks.
    mutable QIcon m_horizontalArrows[2]; // left to right, right to left
    mutable QIcon m_verticalArrows;
};

} // namespace qdm
