/*
 * Draws the main window's tool bar look with QPainter: small pictures for the tool buttons, the
 * skin tile, and the paint handlers of `SkinToolBar` and `FlatToolButton`. Each picture helper
 * draws into a ToolPictureSide square (28 px) whose coordinates the helpers use directly.
 * `MainButtonsPicture` packs a glyph group and a mouse state into one index, and
 * `ToolButtonPicture` finds a drawing by component name in a fixed table. `SkinToolBar` keeps one
 * tile, made once, and repeats it across its width. `FlatToolButton` draws its state square, focus
 * mark and icon or text itself.
 */
#include "mainwindow/ui/ToolBarLook.h"

#include "widgets/DrawnPicture.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <functional>

namespace qdm {

namespace {

using Draw = std::function<void(QPainter &)>;

// Every picture is a 28 x 28 pixmap that DrawnPicture fills with `draw`, so all the points below
// are in those pixels.
QPixmap Picture(const Draw &draw)
{
    return DrawnPicture(ToolPictureSide, ToolPictureSide, draw);
}

QPen Pen(const QColor &c, qreal width = 1.5)
{
    // Round caps and joins soften the ends and corners of the glyphs' lines.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with lines, its top right corner folded.
void Sheet(QPainter &p, const QRectF &r = QRectF(6.5, 4.5, 15, 19))
{
    // With the default rect (left 6.5, right 21.5, top 4.5), the top edge stops at x 17.5 and a
    // diagonal cuts off a 4 x 4 corner.
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(QColor(110, 110, 120), 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(Pen(QColor(150, 170, 200), 1));
    // The rules sit 3 px apart, starting 6 px below the top and stopping 2 px above the bottom.
    // The default rect gets four rules, at y 10.5, 13.5, 16.5 and 19.5, each running from x 9.5 to
    // 18.5.
    for (qreal y = r.top() + 6; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// The strokes of a letter: flat ends, mitred corners.
void Strokes(QPainter &p, const QPainterPath &path, qreal width, const QColor &ink)
{
    // strokePath only outlines with the pen and fills nothing, so the letter's open paths never
    // get filled in.
    p.strokePath(path, QPen(ink, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

// A letter on a rounded square, drawn in strokes: `strokes` is a path in
// the picture's pixels (the square spans 5.5 to 22.5), stroked `width`
// wide. Letters of a font would load that font's bold face and its engine
// at start for three pictures.
void Letter(QPainter &p, const QPainterPath &strokes, qreal width, const QColor &ink,
            const QColor &paper)
{
    // The border is the paper colour darkened by a factor of 140, around a 17 px square from 5.5
    // to 22.5.
    p.setPen(Pen(paper.darker(140), 1));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(5.5, 5.5, 17, 17), 3, 3);
    Strokes(p, strokes, width, ink);
}

// The open path through `points` (at least one).
QPainterPath Polyline(std::initializer_list<QPointF> points)
{
    // The first point starts the path, so an empty list would dereference an end iterator.
    QPainterPath path(*points.begin());
    for (auto at = points.begin() + 1; at != points.end(); ++at)
        path.lineTo(*at);
    return path;
}

QPainterPath LetterT()
{
    // addPath keeps the bar and the stem as separate subpaths, so no mitred join forms where the
    // stem leaves the bar's middle at x 14.
    QPainterPath path = Polyline({{8.8, 10.1}, {19.2, 10.1}});
    path.addPath(Polyline({{14, 10.1}, {14, 19.2}}));
    return path;
}

QPainterPath LetterW()
{
    // The W is one five-point polyline, so its three inner corners get mitred joins.
    return Polyline({{7.6, 8.8}, {10.3, 19}, {14, 11.2}, {17.7, 19}, {20.4, 8.8}});
}

QPainterPath LetterX()
{
    // The two diagonals are separate subpaths that cross at the centre (14, 14).
    QPainterPath path = Polyline({{9.3, 8.8}, {18.7, 19.2}});
    path.addPath(Polyline({{18.7, 8.8}, {9.3, 19.2}}));
    return path;
}

void Cross(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(Pen(c, 3));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void Plus(QPainter &p, const QPointF &at, qreal arm, const QColor &c)
{
    p.setPen(Pen(c, 3));
    // Each arm reaches `arm` px from `at`, so an arm of 5 gives a plus 10 px across.
    p.drawLine(at - QPointF(arm, 0), at + QPointF(arm, 0));
    p.drawLine(at - QPointF(0, arm), at + QPointF(0, arm));
}

void Turn(QPainter &p, const QRectF &r, int start, int span, const QColor &c)
{
    p.setPen(Pen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, counted counter-clockwise from three o'clock. Reload's
    // start of 100 and span of 280 ends at 20°, leaving a gap from 20° to 100°.
    p.drawArc(r, start * 16, span * 16);
}

void ArrowHead(QPainter &p, const QPointF &tip, const QPointF &dir, const QColor &c)
{
    // `side` is `dir` turned 90°. The head's base lies 4 px back along `dir` and is 6 px wide.
    // `dir` is not normalised, so only unit vectors give that size.
    const QPointF side(-dir.y(), dir.x());
    QPolygonF head{tip, tip - dir * 4 + side * 3, tip - dir * 4 - side * 3};
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void Reload(QPainter &p, const QColor &c)
{
    Turn(p, QRectF(7, 7, 14, 14), 100, 280, c);
    // The head points right (+x) at the arc's top end, near the gap.
    ArrowHead(p, QPointF(12.5, 6.3), QPointF(1, 0), c);
}

// The glyph of a skinned button: group 0 Delete, 1 New, 2 Replace, 3 Invert.
void SkinnedGlyph(QPainter &p, int group)
{
    // The group comes from Index / 4, so 0 to 3; the default case draws group 3, Invert.
    switch (group) {
    case 0:
        Sheet(p);
        Cross(p, QRectF(11, 11, 9, 9), QColor(205, 40, 35));
        break;
    case 1:
        Sheet(p);
        Plus(p, QPointF(16.5, 16.5), 5, QColor(35, 150, 55));
        break;
    case 2: {
        Sheet(p);
        const QColor blue(35, 100, 200);
        // Two 150° arcs on the same circle face each other, each closed by a head pointing down on
        // the left or up on the right.
        Turn(p, QRectF(10, 10, 12, 12), 30, 150, blue);
        ArrowHead(p, QPointF(10.2, 17), QPointF(0, 1), blue);
        Turn(p, QRectF(10, 10, 12, 12), 210, 150, blue);
        ArrowHead(p, QPointF(21.8, 15), QPointF(0, -1), blue);
        break;
    }
    default: {
        const QColor ink(130, 50, 160);
        // A plus above a bar, drawn without a sheet.
        Plus(p, QPointF(14, 10.5), 5, ink);
        p.setPen(Pen(ink, 3));
        p.drawLine(QPointF(9, 20), QPointF(19, 20));
        break;
    }
    }
}

// The square of a button under the mouse (raised) or pressed (sunken).
void StateSquare(QPainter &p, const QRectF &square, bool pressed)
{
    // Pressed uses a darker border and a bluish translucent fill; raised uses a lighter border
    // over translucent white.
    p.setPen(Pen(pressed ? QColor(70, 90, 120) : QColor(90, 130, 190), 1));
    p.setBrush(pressed ? QColor(150, 170, 200, 150) : QColor(255, 255, 255, 120));
    p.drawRoundedRect(square, 2, 2);
}

void Printer(QPainter &p)
{
    p.setPen(Pen(QColor(90, 90, 100), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 4.5, 10, 8));
    p.setBrush(QColor(170, 175, 185));
    p.drawRoundedRect(QRectF(5.5, 11.5, 18, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 17.5, 10, 6));
}

void Floppy(QPainter &p)
{
    p.setPen(Pen(QColor(30, 50, 110), 1));
    p.setBrush(QColor(60, 90, 170));
    p.drawRoundedRect(QRectF(5.5, 5.5, 18, 18), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 5.5, 10, 6));
    p.setBrush(QColor(220, 220, 225));
    p.drawRect(QRectF(8.5, 15.5, 12, 8));
}

void Magnifier(QPainter &p)
{
    p.setPen(Pen(QColor(60, 60, 70), 2));
    p.setBrush(QColor(200, 230, 250));
    p.drawEllipse(QRectF(6, 6, 11, 11));
    p.setPen(Pen(QColor(120, 80, 40), 3.5));
    p.drawLine(QPointF(16, 16), QPointF(22, 22));
}

void Calculator(QPainter &p)
{
    p.setPen(Pen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(7.5, 4.5, 14, 20), 2, 2);
    p.setBrush(QColor(190, 220, 170));
    p.drawRect(QRectF(9.5, 6.5, 10, 4));
    p.setBrush(Qt::white);
    // A 3 x 3 key grid stepping 3.5 px across and 3.7 px down, below the display.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(9.5 + c * 3.5, 12.5 + r * 3.7, 2.5, 2.5));
}

void Console(QPainter &p)
{
    p.setPen(Pen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(30, 30, 35));
    p.drawRoundedRect(QRectF(4.5, 6.5, 20, 16), 2, 2);
    p.setPen(Pen(QColor(120, 230, 120), 1.8));
    p.drawLine(QPointF(8, 11), QPointF(11.5, 14));
    p.drawLine(QPointF(11.5, 14), QPointF(8, 17));
    p.drawLine(QPointF(13.5, 18), QPointF(19, 18));
}

void Ledger(QPainter &p)
{
    p.setPen(Pen(QColor(60, 40, 20), 1));
    p.setBrush(QColor(150, 70, 40));
    p.drawRoundedRect(QRectF(5.5, 4.5, 18, 20), 2, 2);
    p.setBrush(QColor(250, 245, 230));
    p.drawRect(QRectF(9.5, 6.5, 12, 16));
    p.setPen(Pen(QColor(120, 120, 140), 1));
    // Ruled lines at y 10, 13, 16 and 19.
    for (qreal y = 10; y < 21; y += 3)
        p.drawLine(QPointF(11, y), QPointF(20, y));
}

void Target(QPainter &p)
{
    const QColor c(180, 60, 40);
    p.setPen(Pen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6, 6, 16, 16));
    p.drawEllipse(QRectF(11, 11, 6, 6));
    p.drawLine(QPointF(14, 3.5), QPointF(14, 8));
    p.drawLine(QPointF(14, 20), QPointF(14, 24.5));
    p.drawLine(QPointF(3.5, 14), QPointF(8, 14));
    p.drawLine(QPointF(20, 14), QPointF(24.5, 14));
}

void Leaf(QPainter &p)
{
    QPainterPath leaf;
    leaf.moveTo(6, 22);
    // Two cubic curves run from the lower left to the tip at (23, 5) and back, enclosing the leaf.
    // The line drawn after them is its vein.
    leaf.cubicTo(6, 10, 14, 5, 23, 5);
    leaf.cubicTo(23, 14, 18, 22, 6, 22);
    p.setPen(Pen(QColor(30, 110, 40), 1));
    p.setBrush(QColor(80, 170, 70));
    p.drawPath(leaf);
    p.setPen(Pen(QColor(30, 110, 40), 1.2));
    p.drawLine(QPointF(6, 22), QPointF(18, 10));
}

void Sigma(QPainter &p)
{
    const QColor c(40, 80, 160);
    p.setPen(Pen(c, 2.4));
    p.setBrush(Qt::NoBrush);
    // The five points trace the sigma's top bar, middle point and bottom bar.
    QPolygonF s{QPointF(20, 7), QPointF(8, 7), QPointF(15, 14), QPointF(8, 21), QPointF(20, 21)};
    p.drawPolyline(s);
}

void Pin(QPainter &p)
{
    p.setPen(Pen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(215, 45, 40));
    p.drawEllipse(QRectF(10, 4, 9, 9));
    p.drawRect(QRectF(12.5, 12, 4, 5));
    p.setPen(Pen(QColor(90, 90, 90), 1.6));
    p.drawLine(QPointF(14.5, 17), QPointF(14.5, 25));
}

// A bold serif "A": a thin left stroke, a thick right one, the bar and the
// feet's serifs.
void FontGlyph(QPainter &p)
{
    // Each stroke is a flat-ended, mitred polyline in near-black ink.
    const auto stroke = [&p](std::initializer_list<QPointF> points, qreal width) {
        Strokes(p, Polyline(points), width, QColor(30, 30, 30));
    };
    stroke({{14.4, 5.2}, {8.4, 21.4}}, 1.7);
    // The right leg is twice as thick as the left (3.4 against 1.7).
    stroke({{13.2, 5.2}, {19.6, 21.4}}, 3.4);
    stroke({{10.2, 16.2}, {17.8, 16.2}}, 1.6);
    stroke({{5.4, 21.6}, {11.4, 21.6}}, 1.6);
    stroke({{16.4, 21.6}, {23.4, 21.6}}, 1.6);
}

void Globe(QPainter &p)
{
    p.setPen(Pen(QColor(20, 80, 160), 1.4));
    p.setBrush(QColor(140, 200, 245));
    p.drawEllipse(QRectF(5.5, 5.5, 17, 17));
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse serves as the meridian and the horizontal line as the equator.
    p.drawEllipse(QRectF(10.5, 5.5, 7, 17));
    p.drawLine(QPointF(5.5, 14), QPointF(22.5, 14));
}

void SheetGlyph(QPainter &p)
{
    Sheet(p);
}

// Captureless lambdas in the table convert to this function pointer, which lets the table be
// constexpr.
struct Glyph {
    const char *Name;
    void (*Draw)(QPainter &);
};

// The pictures of the tool buttons by component name.
constexpr Glyph kGlyphs[] = {
    {"SpeedButton1", Ledger},
    {"TraceButton", Target},
    {"SpeedButton2", Sigma},
    {"SpeedButton3", Printer},
    {"LeafButton", Leaf},
    {"SpeedButton7", Magnifier},
    {"SpeedButton8", SheetGlyph},
    {"SpeedButton9", Calculator},
    {"SpeedButton11", Console},
    {"SpeedButton10", Floppy},
    {"Notepad",
     [](QPainter &p) { Letter(p, LetterT(), 2.4, QColor(50, 50, 50), QColor(235, 235, 235)); }},
    {"WordButton", [](QPainter &p) { Letter(p, LetterW(), 2.1, Qt::white, QColor(40, 90, 180)); }},
    {"ExcelButton", [](QPainter &p) { Letter(p, LetterX(), 2.5, Qt::white, QColor(30, 130, 70)); }},
    {"ExplorerButton", Globe},
    {"FontButton", FontGlyph},
    {"ReloadButton", [](QPainter &p) { Reload(p, QColor(35, 130, 60)); }},
    {"PinButton", Pin},
    {"CloseButton", [](QPainter &p) { Cross(p, QRectF(9, 9, 10, 10), QColor(190, 40, 35)); }},
};

} // namespace

QPixmap SkinTile()
{
    QPixmap tile(SkinTileSide, SkinTileSide);
    {
        // The painter lives in its own scope, so painting has ended before the tile is handed to
        // PixelsOnly.
        QPainter p(&tile);
        // A vertical gradient runs from near-white at the top to a greyish blue at the bottom,
        // with a middle stop at 0.55.
        QLinearGradient shade(0, 0, 0, SkinTileSide);
        shade.setColorAt(0, QColor(246, 248, 252));
        shade.setColorAt(0.55, QColor(222, 229, 240));
        shade.setColorAt(1, QColor(200, 210, 226));
        p.fillRect(tile.rect(), shade);
        p.setPen(QColor(255, 255, 255, 160));
        // A half-transparent white line on the top pixel row.
        p.drawLine(0, 0, SkinTileSide - 1, 0);
    }
    return PixelsOnly(tile);
}

QPixmap MainButtonsPicture(int Index)
{
    // Index % 4 picks the state: 0 plain, 1 none, 2 sunken, 3 raised. Index 6 is group 1 (New)
    // sunken, Index 7 is New raised, and Index 5 gives a null pixmap.
    const int state = Index % 4;
    if (Index < 0 || Index > 15 || state == 1)
        return {};
    return Picture([Index, state](QPainter &p) {
        if (state != 0)
            StateSquare(p, QRectF(3.5, 3.5, 22, 22), state == 2);
        // A pressed glyph moves 1 px down and right inside its sunken square.
        if (state == 2)
            p.translate(1, 1);
        SkinnedGlyph(p, Index / 4);
    });
}

QIcon ToolButtonPicture(const QString &Name)
{
    // A linear search whose first matching name wins; an unknown name falls through to the null
    // icon.
    for (const Glyph &g : kGlyphs)
        if (Name == QLatin1String(g.Name))
            return QIcon(Picture(g.Draw));
    return {};
}

SkinToolBar::SkinToolBar(QWidget *parent) : QToolBar(parent), m_tile(SkinTile())
{
    // The bar stays fixed in place and cannot be torn off.
    setMovable(false);
    setFloatable(false);
}

void SkinToolBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // One row of tiles at y 0, repeated until the width is covered; the last tile is clipped at
    // the edge. The base paintEvent is not called, so the style draws nothing here.
    for (int x = 0; x < width(); x += m_tile.width())
        p.drawPixmap(x, 0, m_tile);
}

FlatToolButton::FlatToolButton(QWidget *parent) : QToolButton(parent)
{
    // WA_Hover makes hover changes repaint the button, which underMouse in paintEvent relies on.
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
}

void FlatToolButton::SetSkinned(bool On)
{
    m_skinned = On;
    // Repainting right away shows or hides the state square for the new mode.
    update();
}

void FlatToolButton::enterEvent(QEnterEvent *e)
{
    QToolButton::enterEvent(e);
    // Repaints so the raised square follows the mouse in.
    update();
}

void FlatToolButton::leaveEvent(QEvent *e)
{
    QToolButton::leaveEvent(e);
    // Repaints so the raised square goes when the mouse leaves.
    update();
}

void FlatToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The state square and focus mark sit 1.5 px inside the button's edge.
    const QRectF square = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // A checked button looks the same as one held down.
    const bool sunken = isDown() || isChecked();
    // Skinned or disabled buttons draw no state square of their own.
    if (!m_skinned && isEnabled() && (sunken || underMouse()))
        StateSquare(p, square, sunken);
    if (hasFocus()) {
        // The focus mark: the keyboard reaches every button of the bar.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(square, 3, 3);
    }
    // Only unskinned buttons shift their content; skinned pictures carry their own 1 px shift in
    // state 2.
    const int shift = sunken && !m_skinned ? 1 : 0;
    const QRect inner = rect().translated(shift, shift);
    if (!icon().isNull()) {
        // The icon is never drawn larger than the button.
        const QSize side = iconSize().boundedTo(size());
        // The icon is centred, then moved 1 px right and down. For a 36 px button with a 28 px
        // icon, the centre at 17 gives 17 - 14 + 1 = 4, so the icon spans 4 to 31.
        const QRect at(QPoint(inner.center().x() - side.width() / 2 + 1,
                              inner.center().y() - side.height() / 2 + 1),
                       side);
        icon().paint(&p, at, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // A button with an icon draws no text.
        return;
    }
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(inner, Qt::AlignCenter, text());
}

} // namespace qdm
