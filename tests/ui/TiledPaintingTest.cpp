// Elements drawn in pieces must look exactly as they are drawn at once:
// frames through the banded style (whole widgets, widgets painted through a
// region of several rectangles, as the window paints a page less its opaque
// children, and elements that draw outside their own rectangle; group box
// frames in bands of rows, header sections in strips), and scroll
// bars painted in tiles (bars of several lengths and slider positions,
// whole and through such a region).
#include "widgets/BandedPaintStyle.h"
#include "widgets/ScrollBarTiles.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionFocusRect>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qdm {
namespace {

// The widget drawn through Region (all of it when empty) on a ground of
// that colour.
QImage Render(QWidget &w, const QRegion &region = {}, QColor ground = QColor(90, 90, 90))
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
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

// Group boxes with a title, with a check box and with neither, each
// taller than a band.
std::unique_ptr<QWidget> GroupBoxes()
{
    auto w = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(w.get());
    auto *titled = new QGroupBox(QStringLiteral("Связь с сервером"));
    auto *checked = new QGroupBox(QStringLiteral("Протокол"));
    checked->setCheckable(true);
    for (QGroupBox *box : {titled, checked, new QGroupBox}) {
        box->setMinimumHeight(190);
        column->addWidget(box);
    }
    w->resize(420, 640);
    return w;
}

// A table whose header has sections narrower and much wider than a strip,
// one of them showing the sort indicator.
std::unique_ptr<QWidget> TableWithHeader()
{
    auto table = std::make_unique<QTableView>();
    auto *model = new QStandardItemModel(4, 4, table.get());
    model->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Сумма"),
                                      QStringLiteral("Хоз. операция"), QStringLiteral("Код")});
    table->setModel(model);
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    for (const auto &[column, width] : {std::pair{0, 37}, {1, 91}, {2, 452}, {3, 180}})
        table->setColumnWidth(column, width);
    table->resize(860, 200);
    return table;
}

const Case kCases[] = {
    {"tab pages", [] { return TabPages(); }},
    {"group boxes", [] { return GroupBoxes(); }},
    {"table with its header", [] { return TableWithHeader(); }},
    {"vertical scroll bar", [] { return ScrollBar(Qt::Vertical); }},
    {"horizontal scroll bar", [] { return ScrollBar(Qt::Horizontal); }},
    {"list with its frame", [] { return List(); }},
};

void Band(QWidget &w)
{
    UseBandedPainting(&w);
    for (QGroupBox *box : w.findChildren<QGroupBox *>())
        UseBandedPainting(box);
    if (auto *table = qobject_cast<QTableView *>(&w))
        UseBandedPainting(table->horizontalHeader());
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

// A scroll area of that size whose contents need both scroll bars, each at
// Position (a fraction of its range).
std::unique_ptr<QScrollArea> Area(QSize size, double position, bool tiles)
{
    auto area = std::make_unique<QScrollArea>();
    auto *inside = new QWidget;
    inside->setMinimumSize(size.width() * 4, size.height() * 4);
    area->setWidget(inside);
    area->resize(size);
    if (tiles) {
        PaintInTiles(area->verticalScrollBar());
        PaintInTiles(area->horizontalScrollBar());
    }
    area->show();
    QApplication::processEvents();
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        bar->setValue(static_cast<int>(bar->maximum() * position));
    QApplication::processEvents();
    return area;
}

TEST(ScrollBarTiles, PaintAsTheBarItself)
{
    const struct {
        QSize size;
        double position;
    } cases[] = {
        {{120, 420}, 0.0}, {{650, 80}, 0.37},  {{420, 420}, 1.0},
        {{300, 97}, 0.5},  {{200, 1000}, 0.8}, {{46, 46}, 0.5}, // bars shorter than a tile
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width() << "x" << c.size.height() << " at " << c.position);
        auto plain = Area(c.size, c.position, false);
        auto tiles = Area(c.size, c.position, true);
        EXPECT_EQ(Render(*tiles), Render(*plain));
        const QRect all = plain->rect();
        QRegion ring = QRegion(all) - QRegion(all.adjusted(9, 31, -30, -45));
        ring += QRect(all.center(), QSize(120, 100));
        EXPECT_EQ(Render(*tiles, ring), Render(*plain, ring));
    }
}

// A bar painted whole again takes the pixels of a bar of the same look
// painted before: whatever changed in between (its slider, its palette,
// whether it is enabled, the window's size, what lies under it) shows.
TEST(ScrollBarTiles, ABarPaintedAgainShowsWhatChanged)
{
    const struct {
        const char *what;
        std::function<void(QScrollArea &)> change;
        QColor ground;
    } cases[] = {
        {"nothing", [](QScrollArea &) {}, QColor(90, 90, 90)},
        {"the slider moved",
         [](QScrollArea &a) {
             a.verticalScrollBar()->setValue(a.verticalScrollBar()->maximum() / 3);
             a.horizontalScrollBar()->setValue(a.horizontalScrollBar()->maximum());
         },
         QColor(90, 90, 90)},
        {"another palette",
         [](QScrollArea &a) {
             QPalette p = a.palette();
             p.setColor(QPalette::Button, QColor(200, 40, 40));
             p.setColor(QPalette::Window, QColor(20, 120, 20));
             a.setPalette(p);
         },
         QColor(90, 90, 90)},
        {"disabled", [](QScrollArea &a) { a.setEnabled(false); }, QColor(90, 90, 90)},
        {"another size", [](QScrollArea &a) { a.resize(a.size() + QSize(37, -21)); },
         QColor(90, 90, 90)},
        {"another ground", [](QScrollArea &) {}, QColor(250, 0, 250, 120)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto plain = Area({300, 260}, 0.25, false);
        auto tiles = Area({300, 260}, 0.25, true);
        ASSERT_EQ(Render(*tiles), Render(*plain)); // the look is kept
        c.change(*plain);
        c.change(*tiles);
        QApplication::processEvents();
        EXPECT_EQ(Render(*tiles, {}, c.ground), Render(*plain, {}, c.ground));
        // Only a part of the window: drawn, never taken from a whole bar.
        const QRect all = plain->rect();
        const QRegion part = QRegion(all) - QRegion(all.adjusted(0, 0, -8, -60));
        EXPECT_EQ(Render(*tiles, part, c.ground), Render(*plain, part, c.ground));
    }
}

} // namespace
} // namespace qdm
