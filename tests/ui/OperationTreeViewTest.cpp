/*
 * Checks that the operation tree view is filled with images, hot keys and an opened root, widens
 * the left splitter pane, and reports load errors through a dialog and the status panel. It also
 * checks that nodes stay alive across reloads, that login shows or hides the tree, and that model
 * changes cause repaints. Each test loads its own tree through LoadTree, either with the default
 * text or with a Wire string, and then reads the view's model, the journal's tree adapter and the
 * recorded dialogs. The fixture only adds small readers over the view and the form's controls.
 */
#include "EventLoopWaits.h"
#include "JournalFixture.h"
#include "NamedControls.h"
#include "PaintCounter.h"
#include "journal/OperationTreeModel.h"
#include "link/ServerFormsTree.h"
#include "support/FileBytes.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TreeIcons.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace qdm;
using qdm::test::Wire;

namespace {

class TreeView : public test::JournalFixture {
protected:
    QTreeView *Tree() const { return JournalFixture::TreeView(); }
    QModelIndex Top(int Row) const { return Tree()->model()->index(Row, 0); }
    int Children(const QModelIndex &Item) const { return Tree()->model()->rowCount(Item); }
    // The width of the splitter's first pane; value(0) gives 0 if the splitter has no panes.
    int LeftPaneWidth() const
    {
        return test::Named<QSplitter>(form, "Splitter1")->sizes().value(0);
    }
    // Returns the panel text as Win-1251 bytes, so callers convert back with WinToUtf8 or test for
    // emptiness.
    std::string Status(int panel) const
    {
        return QStringToWin(test::StatusPanel(form, static_cast<size_t>(panel))->text());
    }
};

bool SameIcon(const QIcon &a, const QIcon &b)
{
    return a.pixmap(16).toImage() == b.pixmap(16).toImage();
}

} // namespace

TEST_F(TreeView, FillsTheTreeWithImagesHotKeysAndTheRootOpenedOneLevel)
{
    form.ShowOperationTree(true);
    LoadTree();
    // Two top-level rows: the plan of operation kinds and the hot-key branch.
    ASSERT_EQ(Tree()->model()->rowCount(), 2);
    const QModelIndex root = Top(0);
    const QModelIndex hotKeys = Top(1);
    EXPECT_EQ(TextOf(root), "План видов операций");
    EXPECT_EQ(TextOf(hotKeys), "Горячие клавиши");
    ASSERT_EQ(Children(hotKeys), 1);
    EXPECT_EQ(TextOf(hotKeys.model()->index(0, 0, hotKeys)), "Приход наличных");
    EXPECT_TRUE(Tree()->isExpanded(root));
    const QModelIndex cash = ItemNamed("Касса", root);
    ASSERT_TRUE(cash.isValid());
    EXPECT_FALSE(Tree()->isExpanded(cash));
    const QModelIndex income = ItemNamed("Приход наличных", cash);
    ASSERT_TRUE(income.isValid());
    // Image numbers by role: 3 for an opened group, 2 for the hot-key branch, 0 for a closed
    // group, 1 for an operation leaf.
    EXPECT_TRUE(SameIcon(IconOf(root), TreeIcon(3)));
    EXPECT_TRUE(SameIcon(IconOf(hotKeys), TreeIcon(2)));
    EXPECT_TRUE(SameIcon(IconOf(cash), TreeIcon(0)));
    EXPECT_TRUE(SameIcon(IconOf(income), TreeIcon(1)));
    // The nodes of one kind share one drawn picture, not a copy each.
    int groups = 0;
    for (int i = 0; i < Children(root); ++i) {
        const QModelIndex child = root.model()->index(i, 0, root);
        if (Children(child) == 0)
            continue;
        ++groups;
        // Equal cache keys show that the groups share one QIcon rather than holding equal copies.
        EXPECT_EQ(IconOf(child).cacheKey(), IconOf(cash).cacheKey()) << i;
    }
    // Requires at least two groups, so the shared-picture check compares something.
    EXPECT_GE(groups, 2);
    EXPECT_EQ(WinToUtf8(Status(3)), "Дерево загружено.");
    EXPECT_TRUE(dialogs.shown().empty());

    // Items lead to the model's nodes and back.
    const OperationNodeRef node = journal.Tree().NodeOf(income);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text, "Приход наличных"_w);
    EXPECT_EQ(node->Record->AmountFlag, 1);
    EXPECT_EQ(journal.Tree().IndexOf(node.get()), income);
    EXPECT_EQ(journal.Tree().FindNodeByPath(Wire(test::kCashLine)), node);
}

TEST_F(TreeView, TheLeftPaneWidensToTheLongestHotKeyAndNeverNarrows)
{
    form.ShowOperationTree(true);
    // The pane starts at 200 before any tree is loaded.
    ASSERT_EQ(LeftPaneWidth(), 200);
    const std::string longHotKey = "Очень длинное название горячей клавиши для проверки ширины";
    LoadTree(Wire("Корень|>Узел|>>##F2 ALT " + longHotKey + "|>>##F3 ALT Короткое|"));
    // Only the F2 line counts: its text width plus one indentation plus 120, which must exceed the
    // starting 200.
    const int wanted =
        TextWidthForFont(Tree()->font(), Utf8ToWin(longHotKey)) + Tree()->indentation() + 120;
    ASSERT_GT(wanted, 200);
    EXPECT_EQ(LeftPaneWidth(), wanted);
    // A tree with shorter hot keys leaves the pane as wide as it is.
    LoadTree();
    // The default tree's hot keys are shorter, yet the width stays at the wider value.
    EXPECT_EQ(LeftPaneWidth(), wanted);
}

TEST_F(TreeView, AFailedLoadKeepsWhatWasReadAndSaysWhy)
{
    // "Без уровня" carries no level mark, so the load stops there and ">Дальше" is never added;
    // the root keeps its one child, stays closed, and the status panel stays empty.
    LoadTree(Wire("Корень|>Узел|Без уровня|>Дальше|"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(WinToUtf8(dialogs.shown()[0].text).find("Error adding Без уровня"),
              std::string::npos);
    ASSERT_EQ(Tree()->model()->rowCount(), 2);
    EXPECT_EQ(Children(Top(0)), 1);
    EXPECT_FALSE(Tree()->isExpanded(Top(0)));
    EXPECT_TRUE(Status(3).empty());
}

// An eleventh field line of a node ends the load with an error box; the
// node keeps its ten fields, the nodes after it are not added.
TEST_F(TreeView, AnEleventhFieldLineEndsTheLoadWithAnError)
{
    std::string text = "Корень|>Узел|";
    // Eleven field lines, ПОЛЕ1 to ПОЛЕ11; the eleventh is the one the error names.
    for (int i = 1; i <= 11; ++i)
        text += ">>#ПОЛЕ" + std::to_string(i) + "|";
    LoadTree(Wire(text + ">Второй|"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(WinToUtf8(dialogs.shown()[0].text).find("ПОЛЕ11"), std::string::npos);
    EXPECT_TRUE(Status(3).empty());
    const QModelIndex root = Top(0);
    ASSERT_EQ(Children(root), 1);
    const OperationNodeRef node = journal.Tree().NodeOf(root.model()->index(0, 0, root));
    ASSERT_NE(node, nullptr);
    // Fields[9] is the tenth field, the last one kept.
    EXPECT_EQ(node->Record->Fields[9], "ПОЛЕ10"_w);
}

// A line whose parent level is missing is left out (and logged) with its
// children; the load goes on.
TEST_F(TreeView, ALineWithoutItsParentLevelIsLeftOut)
{
    // "Сирота" is at level 3 directly under a level-1 node, so it and its level-4 child are
    // dropped; "Второй" is still added.
    LoadTree(Wire("Корень|>Узел|>>>Сирота|>>>>Ребенок сироты|>Второй|"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(WinToUtf8(Status(3)), "Дерево загружено.");
    const QModelIndex root = Top(0);
    ASSERT_EQ(Children(root), 2);
    EXPECT_EQ(Children(root.model()->index(0, 0, root)), 0);
    // The dropped line's text must appear in the log file.
    EXPECT_NE(test::ReadFileBytes(QdmLogPath()).find("Сирота"_w), std::string::npos);
}

// A node kept from before a reload stays readable (it keeps its tree), and
// is no node of the new tree: nothing dangles.
TEST_F(TreeView, ANodeKeptAcrossAReloadStaysValid)
{
    EXPECT_EQ(journal.Tree().FindNodeByPath(Wire(test::kCashLine)), nullptr); // no tree yet
    LoadTree();
    OperationNodeRef kept = journal.Tree().FindNodeByPath(Wire(test::kCashLine));
    ASSERT_NE(kept, nullptr);
    // A weak pointer observes the old tree's lifetime without keeping it alive.
    const std::weak_ptr<const OperationTree> oldTree = journal.Tree().Tree();
    LoadTree();
    // The kept node alone holds its old tree, so its text and parent stay readable.
    EXPECT_FALSE(oldTree.expired());
    EXPECT_EQ(kept->Text, "Приход наличных"_w);
    EXPECT_EQ(kept->Parent->Text, "Касса"_w);
    // The new model has no index for a node of the old tree.
    EXPECT_FALSE(journal.Tree().IndexOf(kept.get()).isValid());
    EXPECT_NE(journal.Tree().FindNodeByPath(Wire(test::kCashLine)), kept);
    kept.reset();
    // Dropping the last reference frees the old tree.
    EXPECT_TRUE(oldTree.expired());
}

TEST_F(TreeView, TheLoginShowsOrHidesTheTreeStep)
{
    // With the tree hidden, the trace button and the splitter are disabled as well.
    form.ShowOperationTree(false);
    EXPECT_TRUE(test::Named<QWidget>(form, "Panel2")->isHidden());
    EXPECT_TRUE(Tree()->isHidden());
    EXPECT_FALSE(test::Named<QToolButton>(form, "TraceButton")->isEnabled());
    EXPECT_FALSE(test::Named<QSplitter>(form, "Splitter1")->isEnabled());

    form.ShowOperationTree(true);
    EXPECT_FALSE(test::Named<QWidget>(form, "Panel2")->isHidden());
    EXPECT_FALSE(Tree()->isHidden());
    EXPECT_TRUE(test::Named<QToolButton>(form, "TraceButton")->isEnabled());
    EXPECT_TRUE(test::Named<QSplitter>(form, "Splitter1")->isEnabled());
    EXPECT_TRUE(Tree()->isEnabled());
    // Showing the tree resets the left pane to 200.
    EXPECT_EQ(LeftPaneWidth(), 200);
}

TEST_F(TreeView, FormNodesOfTheServerFormsTreeShowImageTwenty)
{
    // A title line, an indented group and a "PLAN" form row: the group gets no icon, the form node
    // gets kImageFormNode.
    form.ShowServerForms(
        BuildServerFormsTree("Формы сервера\r\n     Основные\r\nPLAN    План счетов\r\n"_w));
    QTreeWidgetItem *root = test::Named<QTreeWidget>(form, "ServerFormsTreeView")->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem *group = root->child(0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_TRUE(group->icon(0).isNull());
    EXPECT_TRUE(SameIcon(group->child(0)->icon(0), TreeIcon(kImageFormNode)));
}

// The view draws what the model announces: a new tree and an image the
// opening of a group changed.
TEST_F(TreeView, WhatTheModelAnnouncesIsDrawnAgain)
{
    form.ShowOperationTree(true);
    // The tree's tab is made current and the form shown so that the viewport actually paints.
    test::Named<QTabWidget>(form, "PageControl2")->setCurrentWidget(Tree()->parentWidget());
    form.show();
    LoadTree();
    test::PaintCounter paints(Tree()->viewport());
    QApplication::processEvents();
    ASSERT_TRUE(Tree()->isVisible());

    // Paints from the first load are discarded; RunUntil then waits up to 1000 ms for a repaint
    // caused by the reload.
    paints.count = 0;
    LoadTree();
    EXPECT_TRUE(test::RunUntil([&] { return paints.count > 0; }, 1000));
    EXPECT_EQ(TextOf(Top(0)), "План видов операций");

    const QModelIndex cash = ItemNamed("Касса", Top(0));
    ASSERT_TRUE(cash.isValid());
    QApplication::processEvents();
    paints.count = 0;
    // Expanding through the model rather than the view: the icon changes to 3 and the view has to
    // repaint on the model's announcement alone.
    journal.Tree().Model().SetExpanded(
        journal.Tree().Model().IndexOf(journal.Tree().NodeOf(cash).get()), true);
    EXPECT_TRUE(test::RunUntil([&] { return paints.count > 0; }, 1000));
    EXPECT_TRUE(SameIcon(IconOf(cash), TreeIcon(3)));
}
