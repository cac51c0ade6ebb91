// The soft command "O " + operation line: the operation opens in the
// operation editor on the kind its path names, or the user is told the
// command is wrong.
#include "journal/ui/SoftCommandOperation.h"

#include "JournalFixture.h"
#include "NamedControls.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "widgets/TMultiline.h"

using namespace qdm;

namespace {

class SoftCommandOperation : public test::JournalFixture {
protected:
    SoftCommandOperation()
    {
        PlaceEditorWindow(editor);
        LoadTree();
    }
    OperationEditorWindow editor{Services(), journal};
};

} // namespace

TEST_F(SoftCommandOperation, TheLineOpensOnItsKindOrIsRefused)
{
    OpenSoftCommandOperation(S, main.pageModel, journal.Tree(), editor.Editor(),
                             test::Wire(test::kCashLine));
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-001");
    auto *grid = test::Named<QWidget>(form, "PanelMultiline")
                     ->findChild<TMultiline *>(QStringLiteral("Mult"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(dialogs.shown().empty());

    const std::string unknown = test::Wire("O PD=0 DC=5 MC=3 1.00·Нет такого·Вида·^50·^51···"
                                           "·REG·0503101010·ABAA-009");
    OpenSoftCommandOperation(S, main.pageModel, journal.Tree(), editor.Editor(), unknown);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Command O is wrong");
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
}
