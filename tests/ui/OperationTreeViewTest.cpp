#include "JournalFixture.h"
#include "NamedControls.h"
#include "link/ServerFormsTree.h"
#include "support/FileBytes.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TreeIcons.h"

#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

using namespace qdm;
using qdm::test::Wire;

namespace {

class TreeView : public test::JournalFixture {
protected:
    QTreeWidget *Tree() const { return test::Named<QTreeWidget>(form, "TreeView1"); }
    int LeftPaneWidth() const
    {
        return test::Named<QSplitter>(form, "Splitter1")->sizes().value(0);
    }
    std::string Status(int panel) const
    {
        return QStringToWin(test::StatusPanel(form, static_cast<size_t>(panel))->text());
    }
};

bool SameIcon(const QIcon &a, const QIcon &b)
{
    return a.pixmap(16).toImage() == b.pixmap(16).toImage();
}

QTreeWidgetItem *ChildNamed(QTreeWidgetItem *parent, const char *utf8)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (QStringToWin(parent->child(i)->text(0)) == Utf8ToWin(utf8))
            return parent->child(i);
    return nullptr;
}

} // namespace

TEST_F(TreeView, FillsTheTreeWithImagesHotKeysAndTheRootOpenedOneLevel)
{
    form.ShowOperationTree(true);
    LoadTree();
    ASSERT_EQ(Tree()->topLevelItemCount(), 2);
    QTreeWidgetItem *root = Tree()->topLevelItem(0);
    QTreeWidgetItem *hotKeys = Tree()->topLevelItem(1);
    EXPECT_EQ(WinToUtf8(QStringToWin(root->text(0))), "План видов операций");
    EXPECT_EQ(WinToUtf8(QStringToWin(hotKeys->text(0))), "Горячие клавиши");
    ASSERT_EQ(hotKeys->childCount(), 1);
    EXPECT_EQ(WinToUtf8(QStringToWin(hotKeys->child(0)->text(0))), "Приход наличных");
    EXPECT_TRUE(root->isExpanded());
    QTreeWidgetItem *cash = ChildNamed(root, "Касса");
    ASSERT_NE(cash, nullptr);
    EXPECT_FALSE(cash->isExpanded());
    QTreeWidgetItem *income = ChildNamed(cash, "Приход наличных");
    ASSERT_NE(income, nullptr);
    EXPECT_TRUE(SameIcon(root->icon(0), TreeIcon(3)));
    EXPECT_TRUE(SameIcon(hotKeys->icon(0), TreeIcon(2)));
    EXPECT_TRUE(SameIcon(cash->icon(0), TreeIcon(0)));
    EXPECT_TRUE(SameIcon(income->icon(0), TreeIcon(1)));
    // The nodes of one kind share one drawn picture, not a copy each.
    int groups = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->childCount() == 0)
            continue;
        ++groups;
        EXPECT_EQ(root->child(i)->icon(0).cacheKey(), cash->icon(0).cacheKey()) << i;
    }
    EXPECT_GE(groups, 2);
    EXPECT_EQ(WinToUtf8(Status(3)), "Дерево загружено.");
    EXPECT_TRUE(dialogs.shown().empty());

    // Items lead to the model's nodes and back.
    const OperationNodeRef node = journal.Tree().NodeOfItem(income);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text, "Приход наличных"_w);
    EXPECT_EQ(node->Record->AmountFlag, 1);
    EXPECT_EQ(journal.Tree().ItemOfNode(node.get()), income);
    EXPECT_EQ(journal.Tree().FindNodeByPath(Wire(test::kCashLine)), node);
}

TEST_F(TreeView, TheLeftPaneWidensToTheLongestHotKeyAndNeverNarrows)
{
    form.ShowOperationTree(true);
    ASSERT_EQ(LeftPaneWidth(), 200);
    const std::string longHotKey = "Очень длинное название горячей клавиши для проверки ширины";
    LoadTree(Wire("Корень|>Узел|>>##F2 ALT " + longHotKey + "|>>##F3 ALT Короткое|"));
    const int wanted =
        TextWidthForFont(Tree()->font(), Utf8ToWin(longHotKey)) + Tree()->indentation() + 120;
    ASSERT_GT(wanted, 200);
    EXPECT_EQ(LeftPaneWidth(), wanted);
    // A tree with shorter hot keys leaves the pane as wide as it is.
    LoadTree();
    EXPECT_EQ(LeftPaneWidth(), wanted);
}

TEST_F(TreeView, AFailedLoadKeepsWhatWasReadAndSaysWhy)
{
    LoadTree(Wire("Корень|>Узел|Без уровня|>Дальше|"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(WinToUtf8(dialogs.shown()[0].text).find("Error adding Без уровня"),
              std::string::npos);
    ASSERT_EQ(Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_FALSE(Tree()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(Status(3).empty());
}

// An eleventh field line of a node ends the load with an error box; the
// node keeps its ten fields, the nodes after it are not added.
TEST_F(TreeView, AnEleventhFieldLineEndsTheLoadWithAnError)
{
    std::string text = "Корень|>Узел|";
    for (int i = 1; i <= 11; ++i)
        text += ">>#ПОЛЕ" + std::to_string(i) + "|";
    LoadTree(Wire(text + ">Второй|"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(WinToUtf8(dialogs.shown()[0].text).find("ПОЛЕ11"), std::string::npos);
    EXPECT_TRUE(Status(3).empty());
    QTreeWidgetItem *root = Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    const OperationNodeRef node = journal.Tree().NodeOfItem(root->child(0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Record->Fields[9], "ПОЛЕ10"_w);
}

// A line whose parent level is missing is left out (and logged) with its
// children; the load goes on.
TEST_F(TreeView, ALineWithoutItsParentLevelIsLeftOut)
{
    LoadTree(Wire("Корень|>Узел|>>>Сирота|>>>>Ребенок сироты|>Второй|"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(WinToUtf8(Status(3)), "Дерево загружено.");
    QTreeWidgetItem *root = Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 0);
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
    const std::weak_ptr<const OperationTree> oldTree = journal.Tree().Tree();
    LoadTree();
    EXPECT_FALSE(oldTree.expired());
    EXPECT_EQ(kept->Text, "Приход наличных"_w);
    EXPECT_EQ(kept->Parent->Text, "Касса"_w);
    EXPECT_EQ(journal.Tree().ItemOfNode(kept.get()), nullptr);
    EXPECT_NE(journal.Tree().FindNodeByPath(Wire(test::kCashLine)), kept);
    kept.reset();
    EXPECT_TRUE(oldTree.expired());
}

TEST_F(TreeView, TheLoginShowsOrHidesTheTreeStep)
{
    form.ShowOperationTree(false);
    EXPECT_TRUE(test::Named<QWidget>(form, "Panel2")->isHidden());
    EXPECT_TRUE(test::Named<QTreeWidget>(form, "TreeView1")->isHidden());
    EXPECT_FALSE(test::Named<QToolButton>(form, "TraceButton")->isEnabled());
    EXPECT_FALSE(test::Named<QSplitter>(form, "Splitter1")->isEnabled());

    form.ShowOperationTree(true);
    EXPECT_FALSE(test::Named<QWidget>(form, "Panel2")->isHidden());
    EXPECT_FALSE(test::Named<QTreeWidget>(form, "TreeView1")->isHidden());
    EXPECT_TRUE(test::Named<QToolButton>(form, "TraceButton")->isEnabled());
    EXPECT_TRUE(test::Named<QSplitter>(form, "Splitter1")->isEnabled());
    EXPECT_TRUE(test::Named<QTreeWidget>(form, "TreeView1")->isEnabled());
    EXPECT_EQ(LeftPaneWidth(), 200);
}

TEST_F(TreeView, FormNodesOfTheServerFormsTreeShowImageTwenty)
{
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
