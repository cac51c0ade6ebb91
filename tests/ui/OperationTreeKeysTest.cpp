// The tree of operation kinds: Enter opens and closes a node, which shows
// its image; no label is edited.
#include "journal/ui/OperationTreeKeys.h"

#include "JournalFixture.h"
#include "NamedControls.h"
#include "widgets/TreeIcons.h"

#include <QKeyEvent>
#include <QTreeWidget>

using namespace qdm;

namespace {

class TreeKeys : public test::JournalFixture {
protected:
    TreeKeys()
    {
        form.ShowOperationTree(true);
        LoadTree();
    }
    QTreeWidgetItem *Item(std::initializer_list<const char *> path) const
    {
        QTreeWidgetItem *item = test::Named<QTreeWidget>(form, "TreeView1")->topLevelItem(0);
        for (const char *name : path) {
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; item && i < item->childCount(); ++i)
                if (QStringToWin(item->child(i)->text(0)) == Utf8ToWin(name))
                    next = item->child(i);
            item = next;
        }
        return item;
    }
    void Enter(QTreeWidgetItem *item)
    {
        test::Named<QTreeWidget>(form, "TreeView1")->setCurrentItem(item);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(test::Named<QTreeWidget>(form, "TreeView1"), &e);
    }
    static bool Shows(QTreeWidgetItem *item, int image)
    {
        return item->icon(0).pixmap(16).toImage() == TreeIcon(image).pixmap(16).toImage();
    }

    OperationTreeKeys keys{journal.Tree()};
};

} // namespace

TEST_F(TreeKeys, EnterOpensAndClosesANodeWithItsImage)
{
    QTreeWidgetItem *cash = Item({"Касса"});
    ASSERT_NE(cash, nullptr);
    Enter(cash);
    EXPECT_TRUE(cash->isExpanded());
    EXPECT_TRUE(Shows(cash, 3));
    Enter(cash);
    EXPECT_FALSE(cash->isExpanded());
    EXPECT_TRUE(Shows(cash, 0));

    // A deeper node keeps its image when it opens.
    QTreeWidgetItem *stock = Item({"Склад"});
    ASSERT_NE(stock, nullptr);
    ASSERT_GT(stock->childCount(), 0);
    QTreeWidgetItem *deeper = stock->child(0);
    const QImage before = deeper->icon(0).pixmap(16).toImage();
    deeper->setExpanded(true);
    EXPECT_EQ(deeper->icon(0).pixmap(16).toImage(), before);
}

TEST_F(TreeKeys, NoLabelIsEdited)
{
    EXPECT_EQ(test::Named<QTreeWidget>(form, "TreeView1")->editTriggers(),
              QAbstractItemView::NoEditTriggers);
}
