// The tree of operation kinds: Enter opens and closes a node, which shows
// its image; no label is edited.
#include "journal/ui/OperationTreeKeys.h"

#include "JournalFixture.h"
#include "NamedControls.h"
#include "widgets/TreeIcons.h"

#include <QKeyEvent>
#include <QTreeView>

using namespace qdm;

namespace {

// Every test starts with the operation tree shown and loaded, so the indexes it looks up are ready
// from its first line.
class TreeKeys : public test::JournalFixture {
protected:
    TreeKeys()
    {
        form.ShowOperationTree(true);
        LoadTree();
    }
    // Starts at the first top-level row and goes down one name per path step, each searched among
    // the children of the item before it; an empty path gives that top row.
    QModelIndex Item(std::initializer_list<const char *> path) const
    {
        QModelIndex item = TreeView()->model()->index(0, 0);
        for (const char *name : path)
            item = ItemNamed(name, item);
        return item;
    }
    // The item is made current first because Return acts on the view's current index; sendEvent
    // delivers the key at once, so the result can be checked right after the call.
    void Enter(const QModelIndex &item)
    {
        TreeView()->setCurrentIndex(item);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(TreeView(), &e);
    }
    // Compares 16-pixel renderings, not the icons themselves, so two icons drawing the same
    // picture count as equal.
    static bool Shows(const QModelIndex &item, int image)
    {
        return IconOf(item).pixmap(16).toImage() == TreeIcon(image).pixmap(16).toImage();
    }

    // The object under test wraps the journal's tree and lives as long as the fixture; the tests
    // only see its effect through the view.
    OperationTreeKeys keys{journal.Tree()};
};

} // namespace

TEST_F(TreeKeys, EnterOpensAndClosesANodeWithItsImage)
{
    const QModelIndex cash = Item({"Касса"});
    ASSERT_TRUE(cash.isValid());
    Enter(cash);
    EXPECT_TRUE(TreeView()->isExpanded(cash));
    // An opened group shows image 3; closing it brings back image 0.
    EXPECT_TRUE(Shows(cash, 3));
    Enter(cash);
    EXPECT_FALSE(TreeView()->isExpanded(cash));
    EXPECT_TRUE(Shows(cash, 0));

    // A deeper node keeps its image when it opens.
    const QModelIndex stock = Item({"Склад"});
    ASSERT_TRUE(stock.isValid());
    ASSERT_GT(stock.model()->rowCount(stock), 0);
    const QModelIndex deeper = stock.model()->index(0, 0, stock);
    // The picture is captured before expanding so any change made by the opening would show up.
    const QImage before = IconOf(deeper).pixmap(16).toImage();
    TreeView()->expand(deeper);
    EXPECT_EQ(IconOf(deeper).pixmap(16).toImage(), before);
}

TEST_F(TreeKeys, NoLabelIsEdited)
{
    EXPECT_EQ(TreeView()->editTriggers(), QAbstractItemView::NoEditTriggers);
}
