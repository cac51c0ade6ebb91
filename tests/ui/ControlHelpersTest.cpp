/*
 * Exercises the widget helpers shared by the forms: the flow layout that packs a panel's children
 * into rows, lookups of controls by name, class, tag and tab caption, deferred freeing of owned
 * controls, hints, list-box binding, date-picker ranges, tab-sheet state, command arrays and
 * tree-node paths. Each test builds its own parent widget on the stack, so every child made
 * through Button or new is deleted with it at the end of the test. The assertions trace concrete
 * pixel positions and strings, so they also serve as worked examples of each helper's rules.
 */
#include "core/Win1251.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/OpenPages.h"
#include "widgets/CaptionedEdit.h"
#include "widgets/ControlProperties.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/OwnedControls.h"
#include "widgets/PageTabs.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TMultiline.h"
#include "widgets/TMyListBox.h"
#include "widgets/TreeNodePath.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Makes a push button owned by parent, at the given size and named from Latin-1 text (empty by
// default); the caller keeps only a raw pointer, since the parent deletes it.
QPushButton *Button(QWidget *parent, int w, int h, const char *name = "")
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->resize(w, h);
    return b;
}

} // namespace

// The rows start 5 pixels in and the controls touch: 5 then 85, and a third at 165 would end at
// 245, past 200, so it wraps to Y = 5 + 20 + 5 = 30; the indent moves only the wrapped rows, never
// the first.
TEST(FlowLayout, PlacesTouchingControlsAndWrapsAtTheRightEdge)
{
    // With fit the height becomes the last row's Y plus its height plus 10 (30 + 20 + 10 = 60);
    // without fit the bottom margin is 8 and the height changes only if that is larger than the
    // start height (58 over 10, but 300 stays).
    struct Case {
        int indent;
        bool fit;
        int startHeight;
        QPoint third;
        int height;
    };
    // Three buttons 80 x 20 in a panel 200 wide: the third wraps.
    const Case cases[] = {
        {0, true, 50, {5, 30}, 30 + 5 + 20 + 5},
        {100, true, 50, {105, 30}, 60},
        {0, false, 10, {5, 30}, 30 + 20 + 8},
        {0, false, 300, {5, 30}, 300}, // without Fit the height only grows
    };
    for (const auto &c : cases) {
        // A new panel per case, so no position or height from an earlier layout carries over.
        QWidget panel;
        panel.resize(200, c.startHeight);
        QWidget *a = Button(&panel, 80, 20);
        QWidget *b = Button(&panel, 80, 20);
        QWidget *d = Button(&panel, 80, 20);
        FlowLayout(&panel, c.fit, c.indent);
        EXPECT_EQ(a->pos(), QPoint(5, 5));
        EXPECT_EQ(b->pos(), QPoint(85, 5));
        EXPECT_EQ(d->pos(), c.third) << c.indent;
        EXPECT_EQ(panel.height(), c.height) << c.indent << c.fit;
    }
}

TEST(FlowLayout, EdgeRowsAndEmptyOwner)
{
    QWidget empty;
    empty.resize(200, 77);
    // With no children there is no last row to measure, so even with fit the start height of 77 is
    // kept.
    FlowLayout(&empty, true, 0);
    EXPECT_EQ(empty.height(), 77);

    // A first control wider than the panel starts a second row at Y = 10.
    QWidget panel;
    panel.resize(100, 10);
    QWidget *wide = Button(&panel, 150, 20);
    FlowLayout(&panel, true, 7);
    // X = 5 + the indent of 7, because this control already sits on a wrapped row.
    EXPECT_EQ(wide->pos(), QPoint(12, 10));

    // The row height is the last control's, not the tallest.
    QWidget mixed;
    mixed.resize(200, 10);
    Button(&mixed, 80, 40);
    Button(&mixed, 80, 20);
    QWidget *third = Button(&mixed, 80, 20);
    FlowLayout(&mixed, true, 0);
    // Y is 5 + 20 + 5 = 30, from the 20-pixel button laid out just before; the 40-pixel first
    // button would have given 50.
    EXPECT_EQ(third->pos(), QPoint(5, 30));

    // A follower stays where it is, takes no room and is not the last
    // control, whose height the rows end with.
    QWidget withLabel;
    withLabel.resize(200, 10);
    QWidget *edit = Button(&withLabel, 80, 20);
    QWidget *label = Button(&withLabel, 150, 60);
    label->move(3, 44);
    SetFollower(label);
    QWidget *after = Button(&withLabel, 80, 20);
    FlowLayout(&withLabel, true, 0);
    EXPECT_EQ(edit->pos(), QPoint(5, 5));
    EXPECT_EQ(after->pos(), QPoint(85, 5));
    EXPECT_EQ(label->pos(), QPoint(3, 44));
    // One row of 20 gives 5 + 20 + 10 = 35, not the 60-pixel label's height.
    EXPECT_EQ(withLabel.height(), 5 + 5 + 20 + 5);
}

// FindChildByName looks only at direct children and matches case exactly, and a null root gives
// null; the class lookups accept a subclass, as the TMyListBox found as a QListView shows.
TEST(ControlLookup, ByNameClassTagAndCaption)
{
    QWidget root;
    auto *first = new QLineEdit(&root);
    first->setObjectName("SearchEdit");
    auto *panel = new QWidget(&root);
    panel->setObjectName("FunctionPanel");
    auto *inner = Button(panel, 10, 10, "Inner");
    SetTag(inner, 7);
    auto *later = new QCheckBox(&root);
    SetTag(later, 7);
    auto *list = new TMyListBox(&root);
    list->setObjectName("MyListBox");

    EXPECT_EQ(FindChildByName(&root, "FunctionPanel"), panel);
    EXPECT_EQ(FindChildByName(&root, "functionpanel"), nullptr); // case-sensitive
    EXPECT_EQ(FindChildByName(&root, "Inner"), nullptr);         // children only
    EXPECT_EQ(FindChildByName(nullptr, "x"), nullptr);
    EXPECT_EQ(FindControlByClass<QLineEdit>(&root), first);
    EXPECT_EQ(FindControlByClassAndName<QListView>(&root, "MyListBox"), list);
    EXPECT_EQ(FindControlByClassAndName<QLineEdit>(&root, "MyListBox"), nullptr);
    EXPECT_EQ(FindListBox(&root), list);
    // Depth first: the button inside the panel before the later sibling.
    EXPECT_EQ(FindButtonByTag(&root, 7), inner);
    EXPECT_EQ(FindButtonByTag(&root, 8), nullptr);

    QTabWidget pc;
    pc.addTab(new QWidget, WinToQString("* Журнал операций *"_w));
    auto *journal = new QWidget;
    pc.addTab(journal, WinToQString("Журнал"_w));
    // The caption matches after trimming spaces and ignoring case, but as a whole, so the first
    // tab, which only contains the word, is not taken.
    EXPECT_EQ(FindPageByCaption(&pc, "  журнал "_w), journal);
    EXPECT_EQ(FindPageByCaption(&pc, "Баланс"_w), nullptr);
    EXPECT_EQ(PageIndexOf(&pc, journal), 1);
    // A widget that is not a page of the tab control gives -1.
    EXPECT_EQ(PageIndexOf(&pc, &root), -1);
}

TEST(ControlLookup, FreedControlsLeaveAtOnceAndDieLater)
{
    QWidget panel;
    QPointer<QPushButton> a = Button(&panel, 10, 10, "A");
    QPointer<QPushButton> b = Button(&panel, 10, 10, "B");
    // Freeing from inside one button's own click handler must not delete it
    // under the running handler.
    bool handlerFinished = false;
    QObject::connect(a.data(), &QPushButton::clicked, [&] {
        FreeOwnedComponents(&panel);
        EXPECT_FALSE(a.isNull());
        a->setText("still alive");
        handlerFinished = true;
    });
    a->click();
    EXPECT_TRUE(handlerFinished);
    // Both buttons are gone from the lookup right after the call, though neither is deleted yet.
    EXPECT_EQ(FindChildByName(&panel, "A"), nullptr);
    EXPECT_EQ(FindChildByName(&panel, "B"), nullptr);
    // Deletion waits for the deferred-delete events; delivering them here is what finally clears
    // both guarded pointers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
}

TEST(ControlUtilities, HintsBindingAndPickerRange)
{
    QToolBar bar;
    auto *act = bar.addAction("x");
    act->setObjectName("NewButton");
    // The action is found by its object name and the %20 escapes in the hint turn into spaces; a
    // null tool bar is accepted and does nothing.
    SetToolButtonHint(&bar, "NewButton", "Новая%20операция%20(F7)"_w);
    EXPECT_EQ(act->toolTip(), QString::fromUtf8("Новая операция (F7)"));
    SetToolButtonHint(nullptr, "NewButton", "x");

    TMyListBox list;
    QComboBox combo;
    QLineEdit edit;
    // A plain line edit is not accepted as the source and leaves none; a combo box or a TMultiline
    // grid is.
    BindListBoxToEditor(&edit, &list);
    EXPECT_EQ(list.SourceControl(), nullptr);
    BindListBoxToEditor(&combo, &list);
    EXPECT_EQ(list.SourceControl(), &combo);
    TMultiline grid;
    BindListBoxToEditor(&grid, &list);
    EXPECT_EQ(list.SourceControl(), &grid);

    QDateEdit picker;
    // The arguments are day, month and year of the lower bound, then of the upper: 1, 1, 2025
    // gives 1 January 2025 and 31, 12, 2026 gives 31 December 2026.
    SetPickerRange(&picker, "1", "1", "2025", "31", "12", "2026");
    EXPECT_EQ(picker.minimumDate(), QDate(2025, 1, 1));
    EXPECT_EQ(picker.maximumDate(), QDate(2026, 12, 31));
    // An unreadable day and a 30 February replace neither bound, so the earlier range stays.
    SetPickerRange(&picker, "x", "1", "2025", "30", "2", "2026"); // no such dates
    EXPECT_EQ(picker.minimumDate(), QDate(2025, 1, 1));
    EXPECT_EQ(picker.maximumDate(), QDate(2026, 12, 31));

    EXPECT_EQ(TextWidthForFont(QFont(), ""), 0);
    EXPECT_GT(TextWidthForFont(QFont(), "WWW"), TextWidthForFont(QFont(), "W"));
}

TEST(MyComponents, PageStateMirrorsOntoTheTabAndCommandsAreOwnCopies)
{
    PageTabs pc;
    pc.Images = {QIcon(), QIcon()};
    pc.addTab(new QWidget, "journal");
    OpenPages model;
    auto *sheet = new TMyTabSheet(model, model.Add("", ""));
    sheet->SetCaption("Баланс"_w);
    EXPECT_EQ(sheet->Caption(), "Баланс"_w);
    // The tab is added with no text, so the caption seen at index 1 is the one DrawTab writes.
    pc.addTab(sheet, QString());
    sheet->DrawTab();
    EXPECT_EQ(pc.tabText(1), QString::fromUtf8("Баланс"));
    EXPECT_EQ(sheet->PageIndex(), 1);
    sheet->SetTabVisible(false);
    EXPECT_FALSE(pc.isTabVisible(1));
    EXPECT_FALSE(sheet->TabVisible());

    const QDateTime t = QDateTime::currentDateTime();
    sheet->SetCloseTime(t);
    // Setting the same time twice leaves the getter returning that time.
    sheet->SetCloseTime(t);
    EXPECT_EQ(sheet->CloseTime(), t);

    TMyListBox list;
    TCommandsNArray big;
    big.set(0, 0, "1");
    big.set(500, 3, "R X");
    list.SetCommands(big);
    big.set(500, 3, "changed");
    EXPECT_EQ(list.Commands().at(500, 3), "R X"); // the list holds its own copy
    TCommandsNArray small;
    small.set(0, 0, "1");
    list.SetCommands(small);
    // The smaller fill replaces the whole array, so cell (500, 3) of the earlier fill reads empty.
    EXPECT_EQ(list.Commands().at(500, 3), ""); // no leftovers of the earlier fill

    QWidget w;
    // A widget given no tag reads 0, and a negative tag is kept as it is.
    EXPECT_EQ(Tag(&w), 0);
    SetTag(&w, -1);
    EXPECT_EQ(Tag(&w), -1);
    SetHint(&w, "·R X·"_w);
    EXPECT_EQ(HintOf(&w), "·R X·"_w);
    EXPECT_TRUE(w.toolTip().isEmpty()); // data, not a tool tip
}

TEST(TreePaths, FindByPathAndNodePath)
{
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem(&tree, QStringList{"ROOT"});
    auto *a = new QTreeWidgetItem(root, QStringList{"A"});
    auto *b = new QTreeWidgetItem(a, QStringList{"B"});
    auto *coded = new QTreeWidgetItem(a, QStringList{"0000001AB Name"});
    new QTreeWidgetItem(&tree, QStringList{"Hot keys"});

    // Paths are segments framed by middle dots, walked from the top-level item; when a segment
    // past the second has no match, the deepest node matched so far is returned, as A for
    // ·ROOT·A·X·.
    EXPECT_EQ(FindTreeNodeByPath("·ROOT·A·B·"_w, &tree), b);
    EXPECT_EQ(FindTreeNodeByPath("·ROOT·A·X·"_w, &tree), a);
    EXPECT_EQ(FindTreeNodeByPath("·ROOT·X·B·"_w, &tree), nullptr);
    // The empty segment followed by code and name finds the item whose text is "0000001AB Name".
    EXPECT_EQ(FindTreeNodeByPath("·ROOT·A··0000001AB·Name·"_w, &tree), coded);
    // Without a closing dot the last segment B is not taken, so the search ends at A.
    EXPECT_EQ(FindTreeNodeByPath("·ROOT·A·B"_w, &tree), a); // no endless loop on "B"
    EXPECT_EQ(FindTreeNodeByPath("", &tree), nullptr);

    // A top-level node gives its own text, while lower nodes leave the top level out and join the
    // rest with ъ: A, then AъB.
    EXPECT_EQ(NodePath(root), "ROOT");
    EXPECT_EQ(NodePath(a), "A");
    EXPECT_EQ(NodePath(b), "AъB"_w);
    EXPECT_EQ(NodePath(nullptr), "");
}

// A labelled edit's label is as large as its own text in its own font,
// however many labels of the same or other texts and fonts came before.
TEST(LabeledEdit, TheLabelFitsItsTextAndFont)
{
    QWidget owner;
    QFont larger = owner.font();
    larger.setPointSize(larger.pointSize() * 2);
    const struct {
        QString text;
        bool large;
    } cases[] = {{QString::fromUtf8("Найдено: 0"), false},
                 {QString::fromUtf8("Найдено: 0"), false},
                 {QString::fromUtf8("Найдено: 0"), true},
                 {QString::fromUtf8("Найдено: 125  "), false},
                 {QString(), false}};
    for (const auto &c : cases) {
        auto *edit = new CaptionedEdit(&owner);
        if (c.large)
            edit->EditLabel()->setFont(larger);
        edit->EditLabel()->setText(c.text);
        edit->move(10, 20); // the label follows, at its size
        owner.show();
        edit->show();
        // Lets the show and move take effect before the label's size and position are read; the
        // label must sit right under the edit, at its X and at the edit's Y plus its height.
        QApplication::processEvents();
        EXPECT_EQ(edit->LabelSize(), edit->EditLabel()->sizeHint()) << c.text.toStdString();
        EXPECT_EQ(edit->EditLabel()->size(), edit->EditLabel()->sizeHint()) << c.text.toStdString();
        EXPECT_EQ(edit->EditLabel()->pos(), QPoint(edit->x(), edit->y() + edit->height()));
    }
}
