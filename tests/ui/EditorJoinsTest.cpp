// The editor joined to the journal's windows: autotrack and the tree open
// operations in it, its breadcrumbs apply the journal's filter, a lookup
// releases the trace button, the check boxes exclude each other.
#include "JournalFixture.h"
#include "NamedControls.h"
#include "journal/ui/EntryGridEvents.h"
#include "journal/ui/JournalActions.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "mainwindow/ui/CommandConsole.h"
#include "widgets/TMultiline.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

using namespace qdm;
using namespace qdm::test;

namespace {

class EditorJoins : public JournalFixture {
protected:
    EditorJoins()
    {
        PlaceEditorWindow(window);
        LoadTree();
        LoadJournal(JournalText({kCashLine, kStockLine, kPayLine}));
        link.sent.clear();
    }
    OperationEditor &editor() { return window.Editor(); }

    OperationEditorWindow window{Services(), journal};
};

} // namespace

TEST_F(EditorJoins, AutotrackOpensTheCurrentRowsOperation)
{
    journal.Grid().SetCurrentRow(1);
    journal.Grid().ShowOperationSummary();
    journal.Actions().AutotrackJournal();
    ASSERT_NE(editor().Grid(), nullptr);
    EXPECT_EQ(editor().KindPath().back(), "Поступление товара"_w);
    EXPECT_EQ(editor().Grid()->GridCell(editor().Grid()->columnCount() - 1, 1), "ABAA-002");
    // The tree shows the kind.
    ASSERT_TRUE(TreeView()->currentIndex().isValid());
    EXPECT_EQ(TextOf(TreeView()->currentIndex()), "Поступление товара");
}

TEST_F(EditorJoins, AClickOrEnterOnAKindOpensTheJournalsLinesOnIt)
{
    journal.Grid().SetCurrentRow(0);
    const QModelIndex item = ItemNamed("Приход наличных");
    ASSERT_TRUE(item.isValid());
    emit TreeView()->clicked(item);
    ASSERT_NE(editor().Grid(), nullptr);
    EXPECT_EQ(editor().KindPath().back(), "Приход наличных"_w);
    EXPECT_EQ(editor().Grid()->GridCell(2, 1), "50");
    // Enter on another kind: the same lines on that kind.
    TreeView()->setCurrentIndex(ItemNamed("Начисление"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(TreeView(), &enter);
    EXPECT_EQ(editor().KindPath().back(), "Начисление"_w);
}

// A node with children is a group of kinds: a click or Enter opens no editor.
TEST_F(EditorJoins, ANodeWithChildrenOpensNoEditor)
{
    journal.Grid().SetCurrentRow(0);
    const QModelIndex cash = ItemNamed("Касса");
    ASSERT_TRUE(cash.isValid());
    ASSERT_GT(TreeView()->model()->rowCount(cash), 0);
    emit TreeView()->clicked(cash);
    EXPECT_EQ(editor().Grid(), nullptr);
    TreeView()->setCurrentIndex(cash);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(TreeView(), &enter);
    EXPECT_EQ(editor().Grid(), nullptr);
}

// A kind chosen with Enter on an empty journal (a first day) opens a new
// empty operation of that kind with the keyboard in its first cell that
// takes typing; Tab leads from the tree through the editor to the journal,
// and leaves the journal and the comment instead of staying in them.
TEST_F(EditorJoins, TheKeyboardReachesANewOperationFromTheTree)
{
    form.show();
    QApplication::setActiveWindow(&form);
    LoadJournal(JournalText({}));
    QTreeView *tree = TreeView();
    tree->setFocus();
    tree->setCurrentIndex(ItemNamed("Приход наличных"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(tree, &enter);
    TMultiline *grid = editor().Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->GridCell(1, 0), "Сумма"_w);
    EXPECT_EQ(grid->GridCell(1, 1), "");
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 1);

    // The order of Tab: tree, the editor's controls, the journal.
    std::vector<QWidget *> chain;
    for (QWidget *w = tree->nextInFocusChain(); w && w != tree && chain.size() < 200;
         w = w->nextInFocusChain())
        if (w->isVisibleTo(&form) && (w->focusPolicy() & Qt::TabFocus))
            chain.push_back(w);
    auto at = [&](QWidget *w) { return std::find(chain.begin(), chain.end(), w) - chain.begin(); };
    QWidget *comment = editor().Panel().findChild<QWidget *>("CommentField");
    ASSERT_NE(comment, nullptr);
    EXPECT_LT(at(grid), at(comment));
    EXPECT_EQ(at(test::Named<QTableView>(form, "StringGrid1")), at(comment) + 1);
    EXPECT_LT(at(comment), static_cast<std::ptrdiff_t>(chain.size()));
    EXPECT_FALSE(test::Named<QTableView>(form, "StringGrid1")->tabKeyNavigation());
    EXPECT_TRUE(static_cast<QTextEdit *>(comment)->tabChangesFocus());
    CommandConsole console(form, main.dispatcher);
    EXPECT_TRUE(console.Edit()->tabChangesFocus());
}

// A kind chosen with the mouse takes the keyboard to the grid as well: what
// the user types straight after the click is the first cell's, not lost in
// the tree's keyboard search.
TEST_F(EditorJoins, TypingAfterAClickOnAKindGoesIntoTheNewOperation)
{
    form.show();
    QApplication::setActiveWindow(&form);
    LoadJournal(JournalText({}));
    QTreeView *tree = TreeView();
    tree->setFocus();
    const QModelIndex item = ItemNamed("Приход наличных");
    tree->scrollTo(item);
    const QPoint at = tree->visualRect(item).center();
    MouseAt(tree->viewport(), at, QEvent::MouseButtonPress);
    MouseAt(tree->viewport(), at, QEvent::MouseButtonRelease);
    TMultiline *grid = editor().Grid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->hasFocus());
    const auto type = [](int key, const QString &text) {
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, key, Qt::NoModifier, text);
            QApplication::sendEvent(QApplication::focusWidget(), &e);
        }
    };
    for (const QChar c : QStringLiteral("777.25"))
        type(c == '.' ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), c);
    type(Qt::Key_Tab, {});
    EXPECT_EQ(grid->GridCell(1, 1), "777.25");
}

TEST_F(EditorJoins, ABreadcrumbAppliesTheJournalsFilterWithTheNodesText)
{
    journal.Grid().SetCurrentRow(0);
    journal.Grid().ShowOperationSummary();
    journal.Actions().AutotrackJournal();
    ASSERT_NE(editor().Grid(), nullptr);
    link.sent.clear();
    editor().BranchButtons()[1]->click(); // "Касса"
    ASSERT_FALSE(link.sent.empty());
    const std::string query = WinToUtf8(link.sent.back().request);
    EXPECT_NE(query.find("PATH=·Касса·"), std::string::npos) << query;
    EXPECT_TRUE(journal.Grid().Filtered());
}

TEST_F(EditorJoins, ALookupReleasesTheTraceButton)
{
    journal.Grid().SetCurrentRow(0);
    journal.Grid().ShowOperationSummary();
    journal.Actions().AutotrackJournal();
    commands[Command::TraceButton]->setChecked(true);
    TMultiline &grid = *editor().Grid();
    auto *events = grid.findChild<EntryGridEvents *>();
    events->MultilineMouseUp(grid.visualRect(grid.model()->index(0, 2)).center(), false);
    EXPECT_FALSE(test::Named<QToolButton>(form, "TraceButton")->isChecked());
}

TEST_F(EditorJoins, TheCheckBoxesExcludeEachOther)
{
    QCheckBox *group = test::Named<QCheckBox>(form, "CollectGroupOperationCheckBox");
    QCheckBox *one = test::Named<QCheckBox>(form, "ForceOneOperationCheckBox");
    commands[Command::CollectGroupOperationCheckBox]->setEnabled(true);
    one->click();
    EXPECT_TRUE(one->isChecked());
    group->click(); // "Сбор группы": "Одна операция" off, autotrack on
    EXPECT_TRUE(group->isChecked());
    EXPECT_FALSE(one->isChecked());
    EXPECT_TRUE(test::Named<QToolButton>(form, "TraceButton")->isChecked());
    group->click();
    EXPECT_FALSE(test::Named<QToolButton>(form, "TraceButton")->isChecked());
    group->click();
    one->click(); // "Одна операция": "Сбор группы" off
    EXPECT_FALSE(group->isChecked());
    EXPECT_TRUE(one->isChecked());
}
