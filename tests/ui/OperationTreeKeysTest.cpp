// The tree of operation kinds answers Enter and a press on a kind: the
// operation editor is asked to open that kind with the journal's lines,
// a node opens and closes with its image, and no label is edited.
#include "journal/ui/OperationTreeKeys.h"

#include "JournalFixture.h"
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
        QObject::connect(&journal.Actions(), &JournalActions::OperationChosen,
                         [this](const OperationNodeRef &node, const std::vector<std::string> &) {
                             chosen.push_back(WinToUtf8(node->Text));
                         });
    }
    QTreeWidgetItem *Item(std::initializer_list<const char *> path) const
    {
        QTreeWidgetItem *item = form.TreeView1()->topLevelItem(0);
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
        form.TreeView1()->setCurrentItem(item);
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form.TreeView1(), &e);
    }
    static bool Shows(QTreeWidgetItem *item, int image)
    {
        return item->icon(0).pixmap(16).toImage() == TreeIcon(image).pixmap(16).toImage();
    }

    OperationTreeKeys keys{form, journal.Tree(), journal.Actions()};
    std::vector<std::string> chosen;
};

} // namespace

TEST_F(TreeKeys, EnterOpensANodeOrTheEditorOnAKind)
{
    QTreeWidgetItem *cash = Item({"Касса"});
    ASSERT_NE(cash, nullptr);
    Enter(cash);
    EXPECT_TRUE(cash->isExpanded());
    EXPECT_TRUE(Shows(cash, 3));
    EXPECT_TRUE(chosen.empty());
    Enter(cash);
    EXPECT_FALSE(cash->isExpanded());
    EXPECT_TRUE(Shows(cash, 0));

    QTreeWidgetItem *income = Item({"Касса", "Приход наличных"});
    ASSERT_NE(income, nullptr);
    Enter(income);
    EXPECT_EQ(chosen, std::vector<std::string>{"Приход наличных"});
    // A deeper node keeps its image when it opens.
    QTreeWidgetItem *stock = Item({"Склад"});
    ASSERT_NE(stock, nullptr);
    ASSERT_GT(stock->childCount(), 0);
    QTreeWidgetItem *deeper = stock->child(0);
    const QImage before = deeper->icon(0).pixmap(16).toImage();
    deeper->setExpanded(true);
    EXPECT_EQ(deeper->icon(0).pixmap(16).toImage(), before);
}

TEST_F(TreeKeys, APressOnAKindOpensTheEditorAndNoLabelIsEdited)
{
    emit form.TreeView1()->itemPressed(Item({"Касса"}), 0);
    EXPECT_TRUE(chosen.empty()); // a node with children
    emit form.TreeView1()->itemPressed(Item({"Зарплата", "Начисление"}), 0);
    EXPECT_EQ(chosen, std::vector<std::string>{"Начисление"});
    EXPECT_EQ(form.TreeView1()->editTriggers(), QAbstractItemView::NoEditTriggers);
}
