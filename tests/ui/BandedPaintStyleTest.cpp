// Tall and wide elements drawn in tiles must look exactly as the
// application's style draws them at once: whole widgets, widgets painted
// through a region of several rectangles (as the window paints a page less
// its opaque children), and elements that draw outside their own rectangle.
#include "widgets/BandedPaintStyle.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qdm {
namespace {

// The widget drawn through Region (all of it when empty) on a grey ground.
QImage Render(QWidget &w, const QRegion &region = {})
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 90, 90));
    w.render(&image, QPoint(), region, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

struct Case {
    const char *what;
    std::function<std::unique_ptr<QWidget>()> make;
};

std::unique_ptr<QWidget> TabPages()
{
    auto tabs = std::make_unique<QTabWidget>();
    tabs->addTab(new QLabel(QStringLiteral("Страница")), QStringLiteral("Баланс"));
    tabs->addTab(new QWidget, QStringLiteral("Журнал"));
    tabs->resize(665, 502);
    return tabs;
}

std::unique_ptr<QWidget> ScrollBar(Qt::Orientation o)
{
    auto bar = std::make_unique<QScrollBar>(o);
    bar->setRange(0, 100);
    bar->setPageStep(30);
    bar->setValue(40);
    bar->resize(o == Qt::Vertical ? QSize(14, 408) : QSize(645, 14));
    return bar;
}

std::unique_ptr<QWidget> List()
{
    auto list = std::make_unique<QListWidget>();
    for (int i = 0; i < 60; ++i)
        list->addItem(QStringLiteral("  41.%1  Счет покупателя %1      12 345.67").arg(i));
    list->resize(300, 424);
    return list;
}

const Case kCases[] = {
    {"tab pages", [] { return TabPages(); }},
    {"vertical scroll bar", [] { return ScrollBar(Qt::Vertical); }},
    {"horizontal scroll bar", [] { return ScrollBar(Qt::Horizontal); }},
    {"list with its frame", [] { return List(); }},
};

void Band(QWidget &w)
{
    UseBandedPainting(&w);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(&w)) {
        UseBandedPainting(area->verticalScrollBar());
        UseBandedPainting(area->horizontalScrollBar());
    }
}

TEST(BandedPaintStyle, DrawsWidgetsAsTheStyleDoes)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        auto plain = c.make();
        auto banded = c.make();
        Band(*banded);
        plain->show();
        banded->show();
        QApplication::processEvents();
        EXPECT_EQ(Render(*banded), Render(*plain));
        // Several rectangles, as a page's region less its opaque children.
        const QRect all = plain->rect();
        QRegion ring = QRegion(all) - QRegion(all.adjusted(9, 31, -7, -5));
        ring += QRect(all.center(), QSize(120, 100));
        EXPECT_EQ(Render(*banded, ring), Render(*plain, ring));
    }
}

// A style that draws a tall element's frame a few pixels outside its
// rectangle, as focus frames do.
class SpillingStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p,
                       const QWidget *w) const override
    {
        if (e != PE_FrameFocusRect)
            return QProxyStyle::drawPrimitive(e, o, p, w);
        p->setPen(QColor(255, 255, 255, 60));
        p->drawRect(o->rect.adjusted(-3, -3, 3, 3));
    }
};

TEST(BandedPaintStyle, KeepsWhatAnElementDrawsOutsideItsRectangle)
{
    // Painting a plain image has no system clip: the tiles follow the
    // element's rectangle, the outer ones reaching beyond it.
    QStyleOptionFocusRect option;
    option.rect = QRect(40, 30, 300, 200);
    auto draw = [&](QStyle &style) {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, nullptr);
        p.end();
        return image;
    };
    SpillingStyle spilling;
    std::unique_ptr<QStyle> banded(NewBandedStyle(new SpillingStyle));
    const QImage expected = draw(spilling);
    EXPECT_EQ(draw(*banded), expected);
    EXPECT_NE(expected.pixel(37, 100), qRgb(0, 0, 0)); // it does spill
}

} // namespace
} // namespace qdm
