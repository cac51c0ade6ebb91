// The page control's tabs in rows: how the rows are made, and which page
// changes count as the user's.
#include "widgets/TabRows.h"

#include "ui/TabClicks.h"
#include "widgets/PageTabs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace qdm;

namespace {

class TabRowsTest : public ::testing::Test {
protected:
    TabRowsTest()
    {
        for (const char *caption : {"Journal", "Balance sheet", "Cash", "A rather long caption",
                                    "Bank", "Sales ledger", "Stock"}) {
            pc.addTab(new QWidget, QString::fromLatin1(caption));
        }
        pc.resize(260, 300);
        pc.show();
        QApplication::processEvents();
        QObject::connect(&pc, &PageTabs::PageChosen, [this](int i) { chosen.push_back(i); });
    }
    PageTabs pc;
    TabRows *tabs = pc.Tabs();
    std::vector<int> chosen;
};

} // namespace

TEST_F(TabRowsTest, RowsHoldEveryShownTabOnceAndFillTheWidth)
{
    pc.setTabVisible(4, false);
    pc.setCurrentIndex(1);
    const auto rows = tabs->RowsFor(tabs->width());
    ASSERT_GT(rows.size(), 1u);
    std::set<int> seen;
    for (const auto &row : rows) {
        int width = 0;
        for (int i : row) {
            EXPECT_TRUE(seen.insert(i).second) << i;
            width += tabs->TabRect(i).width();
            EXPECT_EQ(tabs->TabRect(i).height(), tabs->TabRect(row[0]).height());
        }
        EXPECT_EQ(width, tabs->width()); // stretched to the whole width
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 5, 6}));
    EXPECT_TRUE(tabs->TabRect(4).isEmpty());
    // The current tab's row is next to the page; the header is as tall as
    // its rows.
    const auto &last = rows.back();
    EXPECT_NE(std::find(last.begin(), last.end(), 1), last.end());
    EXPECT_EQ(tabs->height(), static_cast<int>(rows.size()) * tabs->TabRect(1).height());

    // A tab wider than the whole header is cut to it.
    pc.resize(60, 300);
    QApplication::processEvents();
    EXPECT_LE(tabs->TabRect(3).width(), tabs->width());
    EXPECT_GT(tabs->TabRect(3).width(), 0);
    // One row when everything fits, tabs at their own width from the left.
    pc.resize(2000, 300);
    QApplication::processEvents();
    EXPECT_EQ(tabs->RowsFor(tabs->width()).size(), 1u);
    EXPECT_EQ(tabs->TabRect(0).left(), 0);
}

TEST_F(TabRowsTest, OnlyTheUsersChoicesArePageChoices)
{
    int changes = 0;
    QObject::connect(&pc, &QTabWidget::currentChanged, [&](int) { ++changes; });
    pc.setCurrentIndex(2); // the program's
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(chosen.empty());

    test::ClickTab(&pc, 5);
    EXPECT_EQ(pc.currentIndex(), 5);
    EXPECT_EQ(chosen, std::vector<int>{5});
    test::ClickTab(&pc, 5); // already the current page
    EXPECT_EQ(chosen, std::vector<int>{5});

    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(&pc, &ctrlTab);
    EXPECT_EQ(pc.currentIndex(), 6);
    EXPECT_EQ(chosen, (std::vector<int>{5, 6}));
}

// In one row each tab takes the room a header that never measured it
// before gives it, however it changed since the header was last laid out.
TEST_F(TabRowsTest, TabsTakeTheRoomOfWhatTheyShowNow)
{
    pc.resize(3000, 300);
    QApplication::processEvents();
    QPixmap square(16, 16);
    square.fill(Qt::red);
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"a longer caption", [&] { pc.setTabText(2, QStringLiteral("Cash and its equivalents")); }},
        {"a shorter caption", [&] { pc.setTabText(3, QStringLiteral("Long")); }},
        {"an icon", [&] { pc.setTabIcon(4, QIcon(square)); }},
        {"larger icons", [&] { pc.setIconSize(QSize(32, 32)); }},
        {"a larger font",
         [&] {
             QFont f = pc.font();
             f.setPointSize(f.pointSize() + 6);
             pc.setFont(f);
         }},
        {"another current tab", [&] { pc.setCurrentIndex(5); }},
        {"a tab inserted before the others",
         [&] { pc.insertTab(0, new QWidget, QStringLiteral("A new first page")); }},
        {"a tab removed", [&] { pc.removeTab(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < pc.count(); ++i)
            tabs->TabRect(i); // what the header kept before the change
        c.change();
        QApplication::processEvents();
        ASSERT_EQ(tabs->RowsFor(tabs->width()).size(), 1u);
        PageTabs fresh;
        fresh.setFont(pc.font());
        fresh.setIconSize(pc.iconSize());
        for (int i = 0; i < pc.count(); ++i)
            fresh.addTab(new QWidget, pc.tabIcon(i), pc.tabText(i));
        fresh.setCurrentIndex(pc.currentIndex());
        fresh.resize(pc.size());
        fresh.show();
        QApplication::processEvents();
        for (int i = 0; i < pc.count(); ++i)
            EXPECT_EQ(tabs->TabRect(i).size(), fresh.Tabs()->TabRect(i).size()) << i;
    }
}

namespace {

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

// Whatever brought a page to the front (a tab chosen, a page inserted before
// it or the current one taken out), what changes on it is drawn; a page
// taken out of the control draws wherever it goes next.
TEST_F(TabRowsTest, TheShownPageDrawsItsChanges)
{
    auto labelOf = [](QWidget *page) { return page->findChild<QLabel *>(); };
    for (int i = 0; i < pc.count(); ++i)
        (new QLabel(QStringLiteral("Page %1").arg(i), pc.widget(i)))->show();
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"a tab chosen", [&] { pc.setCurrentIndex(4); }},
        {"back to the first", [&] { pc.setCurrentIndex(0); }},
        {"another tab chosen", [&] { pc.setCurrentIndex(6); }},
        {"a page inserted before it",
         [&] {
             auto *page = new QWidget;
             new QLabel(QStringLiteral("New"), page);
             pc.insertTab(0, page, QStringLiteral("New"));
         }},
        {"a new page made current",
         [&] {
             auto *page = new QWidget;
             new QLabel(QStringLiteral("Newer"), page);
             pc.setCurrentIndex(pc.addTab(page, QStringLiteral("Newer")));
         }},
        {"the current page taken out", [&] { pc.removeTab(pc.currentIndex()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        QApplication::processEvents();
        QLabel *label = labelOf(pc.currentWidget());
        ASSERT_TRUE(label);
        PaintCounter counter;
        label->installEventFilter(&counter);
        label->setText(label->text() + QStringLiteral("+"));
        QApplication::processEvents();
        EXPECT_GT(counter.paints, 0);
        label->removeEventFilter(&counter);
    }
    // A page taken out, shown in another window.
    QWidget elsewhere;
    elsewhere.resize(300, 200);
    elsewhere.show();
    QApplication::processEvents();
    QWidget *taken = pc.widget(pc.currentIndex() == 1 ? 2 : 1);
    pc.removeTab(pc.indexOf(taken));
    taken->setParent(&elsewhere);
    taken->show();
    QApplication::processEvents();
    PaintCounter counter;
    labelOf(taken)->installEventFilter(&counter);
    labelOf(taken)->setText(QStringLiteral("Elsewhere"));
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// A header that keeps room for pictures is as high before the first one
// comes as after: the page under it does not move.
TEST_F(TabRowsTest, AHeaderKeepingRoomForPicturesKeepsItsHeightWhenOneComes)
{
    QFont small = tabs->font();
    small.setPointSize(6); // its text lower than a picture
    tabs->setFont(small);
    ASSERT_LT(tabs->fontMetrics().height(), tabs->iconSize().height());
    tabs->SetKeepIconRoom(true);
    QApplication::processEvents();
    const QRect page = pc.currentWidget()->geometry();
    const int height = tabs->height();

    QPixmap picture(tabs->iconSize());
    picture.fill(Qt::red);
    pc.setTabIcon(1, QIcon(picture));
    QApplication::processEvents();
    EXPECT_EQ(tabs->height(), height);
    EXPECT_EQ(pc.currentWidget()->geometry(), page);
    // The room kept is a picture's own: with a picture shown, no more.
    tabs->SetKeepIconRoom(false);
    QApplication::processEvents();
    EXPECT_EQ(tabs->height(), height);
}
