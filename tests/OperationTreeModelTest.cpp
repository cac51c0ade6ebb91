// The tree of operation kinds as an item model, without a view: it mirrors
// the tree node for node, maps nodes and items both ways (and refuses nodes
// of a tree it no longer holds), and announces a new tree and every image
// the view's opening and closing changes.
#include "journal/OperationTreeModel.h"

#include "core/Win1251.h"
#include "journal/OperationTreeLoader.h"
#include "support/OperationTexts.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace qdm;

namespace {

std::shared_ptr<const OperationTree> DemoTree()
{
    TreeLoadResult r = LoadOperationTree(test::DemoTreeText());
    EXPECT_TRUE(r.Ok) << WinToUtf8(r.ErrorText);
    return std::make_shared<const OperationTree>(std::move(r.Tree));
}

std::string TextOf(const QModelIndex &Item)
{
    return WinToUtf8(QStringToWin(Item.data().toString()));
}

class TreeModel : public ::testing::Test {
protected:
    TreeModel()
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &a, const QModelIndex &b, const QList<int> &r) {
                             changed.push_back(a);
                             EXPECT_EQ(a, b);
                             EXPECT_TRUE(r.contains(OperationTreeModel::ImageIndexRole));
                         });
    }

    OperationTreeModel model;
    // Qt's own checks of the model's consistency, run on every change; a
    // broken one aborts the test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    int resets = 0;
    std::vector<QModelIndex> changed;
};

} // namespace

TEST_F(TreeModel, MirrorsTheTreeNodeForNode)
{
    EXPECT_EQ(model.rowCount(), 0);
    const auto tree = DemoTree();
    model.SetTree(tree);
    EXPECT_EQ(resets, 1);

    ASSERT_EQ(model.rowCount(), static_cast<int>(tree->TopLevel().size()));
    int items = 0;
    // Every node has an item with its text and image under its parent's
    // item, and the item leads back to the very node.
    tree->ForEach([&](const OperationTreeNode &node) {
        ++items;
        const QModelIndex item = model.IndexOf(&node);
        ASSERT_TRUE(item.isValid()) << WinToUtf8(node.Text);
        EXPECT_EQ(QStringToWin(item.data().toString()), node.Text);
        EXPECT_EQ(item.data(OperationTreeModel::ImageIndexRole).toInt(), node.ImageIndex);
        EXPECT_EQ(model.rowCount(item), static_cast<int>(node.Children.size()));
        EXPECT_EQ(model.parent(item), model.IndexOf(node.Parent));
        EXPECT_EQ(model.NodeOf(item).get(), &node);
    });
    EXPECT_EQ(items, 10); // the demo chart and its one hot key
    EXPECT_EQ(TextOf(model.index(0, 0)), "План видов операций");
    EXPECT_EQ(TextOf(model.index(1, 0)), "Горячие клавиши");
    EXPECT_FALSE(model.index(2, 0).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_EQ(model.NodeOf({}), nullptr);
}

// A node kept from the last tree outlives a reload, but the model does not
// lead to it: its item would be of a tree the view no longer shows.
TEST_F(TreeModel, ANewTreeResetsAndForgetsTheOldNodes)
{
    model.SetTree(DemoTree());
    const OperationNodeRef kept = model.NodeOf(model.index(0, 0));
    ASSERT_NE(kept, nullptr);
    model.SetTree(DemoTree());
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(kept->Text, Utf8ToWin("План видов операций"));
    EXPECT_FALSE(model.IndexOf(kept.get()).isValid());
    EXPECT_EQ(model.NodeOf(model.index(0, 0))->Text, kept->Text);
    EXPECT_NE(model.NodeOf(model.index(0, 0)), kept);

    model.SetTree(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.Tree()->empty());
}

// Opened, a group shows the open image and, closed, the closed one; a deeper
// node keeps its own. Each change is announced once; no change, no word.
TEST_F(TreeModel, OpeningAndClosingChangeTheImageAndSaySo)
{
    const auto tree = DemoTree();
    model.SetTree(tree);
    const QModelIndex root = model.IndexOf(tree->Root());
    const QModelIndex group = model.index(0, 0, root);
    ASSERT_TRUE(group.isValid());
    ASSERT_EQ(model.ImageOf(group), kTreeImageLevelOne);

    model.SetExpanded(group, true);
    EXPECT_EQ(model.ImageOf(group), 3);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], group);
    model.SetExpanded(group, true);
    EXPECT_EQ(changed.size(), 1u);
    model.SetExpanded(group, false);
    EXPECT_EQ(model.ImageOf(group), 0);
    EXPECT_EQ(changed.size(), 2u);

    const OperationTreeNode *deeper = nullptr;
    tree->ForEach([&](const OperationTreeNode &n) {
        if (!deeper && n.ImageIndex == kTreeImageDeeper && !n.Children.empty())
            deeper = &n;
    });
    ASSERT_NE(deeper, nullptr);
    model.SetExpanded(model.IndexOf(deeper), true);
    EXPECT_EQ(model.ImageOf(model.IndexOf(deeper)), kTreeImageDeeper);
    EXPECT_EQ(changed.size(), 2u);

    // A new tree starts from the nodes' own images.
    model.SetExpanded(group, true);
    model.SetTree(tree);
    EXPECT_EQ(model.ImageOf(model.index(0, 0, model.IndexOf(tree->Root()))), kTreeImageLevelOne);
}
