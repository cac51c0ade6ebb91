/*
 * Draws a half-circle dial with eleven ticks and a red needle over a small hub, all in the
 * palette's text colour except the needle. SetPosition stores a value from 0 to 100 and asks for a
 * repaint, and paintEvent reads it back to place the needle.
 */
#include "tools/ui/NeedleGauge.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace qdm {

NeedleGauge::NeedleGauge(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void NeedleGauge::SetPosition(int Position)
{
    // An out-of-range value is clamped, so 150 draws as 100 and -5 as 0. An unchanged position
    // schedules no repaint.
    Position = std::clamp(Position, 0, 100);
    if (Position == m_position)
        return;
    m_position = Position;
    update();
}

void NeedleGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The dial's centre at the bottom middle; its radius fits both ways.
    const double r = std::max(10.0, std::min(width() / 2.0, height() - 8.0) - 6.0);
    const QPointF centre(width() / 2.0, height() - 6.0);
    // Maps a position to a point on the arc. At 50 the angle is π/2, so the point lies straight
    // above the centre. The y part is negated because screen y grows downward.
    const auto at = [&](int position, double length) {
        const double angle = M_PI * (1.0 - position / 100.0); // 180 deg at 0, 0 deg at 100
        return centre + QPointF(std::cos(angle) * length, -std::sin(angle) * length);
    };
    p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
    p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, 180 * 16);
    // Ticks at 0, 50 and 100 reach in to 0.8 r, and the others only to 0.9 r.
    for (int t = 0; t <= 100; t += 10)
        p.drawLine(at(t, r), at(t, t % 50 == 0 ? r * 0.8 : r * 0.9));
    p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, at(m_position, r * 0.85));
    p.setBrush(palette().color(QPalette::WindowText));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 4, 4);
}

} // namespace qdm
