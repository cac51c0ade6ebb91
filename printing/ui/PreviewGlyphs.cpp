/*
 * Draws the preview tool bar's button glyphs on 16 by 16 pictures with QPainter.
 * PreviewButtonGlyph starts each one with a black one-pixel pen, and Draw picks shapes by button
 * kind. It combines small helpers for the printer, page, arrow and magnifier, so related buttons
 * share a base image.
 */
#include "printing/ui/PreviewGlyphs.h"

#include "printing/ui/PreviewButtonKinds.h"
#include "widgets/DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace qdm {
namespace {

void Printer(QPainter &p)
{
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
}

void Triangle(QPainter &p, bool left, double x)
{
    p.setBrush(Qt::black);
    // The triangle is 6 wide and 10 high, from y 3 to 13, pointing left or right from x.
    const QPolygonF t = left ? QPolygonF({QPointF(x + 6, 3), QPointF(x, 8), QPointF(x + 6, 13)})
                             : QPolygonF({QPointF(x, 3), QPointF(x + 6, 8), QPointF(x, 13)});
    p.drawPolygon(t);
}

void Magnifier(QPainter &p, bool plus)
{
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1, 1, 10, 10));
    // The handle is drawn with a pen two pixels wide, then the pen goes back to one pixel for the
    // minus sign.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(10, 10), QPointF(15, 15));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

void Page(QPainter &p)
{
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 14);
    for (int y = 4; y <= 12; y += 2)
        p.drawLine(5, y, 11, y);
}

void Draw(QPainter &p, int kind)
{
    switch (kind) {
    case btnPrint:
        Printer(p);
        break;
    case btnPrintDialog:
        Printer(p);
        p.drawLine(6, 12, 10, 12);
        p.drawLine(6, 14, 10, 14);
        break;
    case btnPrinterSetupDialog:
        Printer(p);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(11, 11, 4, 4));
        break;
    case btnFirstPage:
        // A bar before the left arrow marks the first page; the last page puts its bar after the
        // right arrow.
        p.drawLine(3, 3, 3, 13);
        Triangle(p, true, 5);
        break;
    case btnPrevPage:
        Triangle(p, true, 5);
        break;
    case btnNextPage:
        Triangle(p, false, 5);
        break;
    case btnLastPage:
        Triangle(p, false, 5);
        p.drawLine(12, 3, 12, 13);
        break;
    case btnWholePage:
        Page(p);
        break;
    case btnPageWidth:
        Page(p);
        p.drawLine(0, 8, 15, 8);
        break;
    case btnZoomOut:
        Magnifier(p, false);
        break;
    case btnZoomIn:
        Magnifier(p, true);
        break;
    case btnRefresh: {
        QPainterPath arc;
        // The arc leaves a 60-degree gap at the top right, where the filled arrowhead sits.
        arc.arcMoveTo(QRectF(2, 2, 12, 12), 60);
        arc.arcTo(QRectF(2, 2, 12, 12), 60, 300);
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(13, 3), QPointF(9, 6)}));
        break;
    }
    case btnClose:
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    default:
        break;
    }
}

} // namespace

QPixmap PreviewButtonGlyph(int kind)
{
    return DrawnPicture(16, 16, [kind](QPainter &p) {
        // The user kind gets a picture with nothing drawn on it.
        if (kind == btnUser)
            return;
        p.setPen(QPen(Qt::black, 1));
        Draw(p, kind);
    });
}

} // namespace qdm
