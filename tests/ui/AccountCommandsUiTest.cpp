// The account commands from the account editor's edits: create, rename and
// delete, with the clicked account, the balance rule and the hints.
#include "EditorFixture.h"
#include "NamedControls.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/AccountEditor.h"

#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using namespace qdm;
using namespace qdm::test;

namespace {

class AccountCommands : public EditorFixture {
public:
    AccountCommands()
    {
        panel.setObjectName(QStringLiteral("FunctionPanel"));
        // As the form list leaves them for the clicked line 60.2.
        MakeEditor("60.2");
        actions.ChooseAccount("60.2");
    }
    void MakeEditor(const char *clicked, bool deletable = true)
    {
        editor = AccountEditor::Make(panel, form.font(), clicked, "60",
                                     Utf8ToWin("Поставщик ООО Снабжение"), deletable);
        const auto made = editor->Edits();
        edits.assign(made.begin(), made.end());
        const std::string hint =
            Utf8ToWin("Заменить счет\r\n 60.2\r\nна\r\n60·60.2·Поставщик ООО Снабжение·");
        editor->SetReplaceHint(hint);
        actions.SetHint(Command::ReplaceButton, hint);
    }
    void Type(const char *n0, const char *n1, const char *n2)
    {
        edits[0]->setText(QString::fromUtf8(n0));
        edits[1]->setText(QString::fromUtf8(n1));
        edits[2]->setText(QString::fromUtf8(n2));
    }
    ToolBarCommands &commands() { return window.Commands(); }

    QWidget panel;
    AccountEditor *editor = nullptr;
    std::vector<QLineEdit *> edits;
};

} // namespace

TEST_F(AccountCommands, NewCreatesTheAccountAndReportsIt)
{
    Type("60", "60.3", "Поставщик ЗАО Новый");
    answers["A "] = {Utf8ToWin("субсчет 60.3 создан\r\n")};
    std::vector<std::string> status;
    QObject::connect(&S, &Session::StatusPosted,
                     [&](const std::string &t, int p) { status.push_back(WinToUtf8(t)); });
    commands().NewFor(edits[2]);
    const auto a = SentStarting("A ");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(WinToUtf8(a[0].request), "A ·60·60.3·Поставщик ЗАО Новый·\r\nE [sa 60,[as 60]]");
    EXPECT_EQ(a[0].context, "TabSheet");
    EXPECT_EQ(a[0].header.substr(0, 8), S.OptionsHeader.substr(0, 8));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_NE(std::find(status.begin(), status.end(), "Последний счет: субсчет 60.3 создан\r\n"),
              status.end());
    EXPECT_TRUE(main.pageModel.AccountToSelect().empty());
    // An existing account: the error box, and the status names the last one.
    answers["A "] = {Utf8ToWin("E-31: субсчет 60.2 уже есть, последний субсчет счета 60: 60.2")};
    commands().NewFor(edits[2]);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(status.back(), "Последний счет: , последний субсчет счета 60: 60.2");
}

// An account command whose answer never came after it may have reached the
// server: its result is unknown (not "failed"), nothing is sent again, and
// the forms are asked for again once the server answers.
TEST_F(AccountCommands, AnUnansweredCommandIsOfUnknownResultUntilTheFormsAreAskedAgain)
{
    const FakeReply lost = FakeReply::Unknown(Utf8ToWin("E-00: Соединение прекращено сервером"),
                                              LinkOutcome::ConnectionClosed);
    test::Named<QTimer>(main.dispatcher, "BceButtonClickTimer")->stop();
    Type("60", "60.3", "Поставщик ЗАО Новый");
    answers["A "] = {lost};
    commands().NewFor(edits[2]);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(WinToUtf8(dialogs.shown()[0].text).find("результат неизвестен"), std::string::npos);
    EXPECT_EQ(SentStarting("A ").size(), 1u);
    EXPECT_FALSE(test::Named<QTimer>(main.dispatcher, "BceButtonClickTimer")->isActive());
    link.SendRequest({"E [n2 50]", 'E', "E", HeaderKind::Options, {}});
    EXPECT_TRUE(test::Named<QTimer>(main.dispatcher, "BceButtonClickTimer")->isActive());
    EXPECT_EQ(SentStarting("A ").size(), 1u);
}

TEST_F(AccountCommands, FieldsThatWouldSplitTheRequestAreNotSent)
{
    Type("60", "60.3", "Имя·с точкой");
    commands().NewFor(edits[2]);
    EXPECT_TRUE(link.sent.empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(AccountCommands, RenameKeepsTheNumberOrNeedsADeletableAccount)
{
    // The name alone: "K" names the clicked account.
    Type("60", "60.2", "Новое имя");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[2]);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(WinToUtf8(link.sent[0].request), "K 60.2\r\nA ·60·60.2·Новое имя·");
    EXPECT_EQ(link.sent[0].header.substr(0, 8), "600A5L@@");
    EXPECT_NE(Boxes()[0].find("Заменить счет"), std::string::npos);
    // A new number of an account the form list found deletable: the "K"
    // still names 60.2, never the typed 60.9, which may be another account.
    link.sent.clear();
    Type("60", "60.9", "Новое имя");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[1]);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(WinToUtf8(link.sent[0].request), "K 60.2\r\nA ·60·60.9·Новое имя·");
    // Not deletable (turnovers or a balance): the "K" of a new number would
    // delete it, which Delete refuses; refused, nothing sent.
    link.sent.clear();
    dialogs.clear();
    MakeEditor("60.2", false);
    Type("60", "60.9", "Новое имя");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[1]);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_NE(Boxes().back().find("нельзя изменить"), std::string::npos);
    // Its name alone is renamed.
    Type("60", "60.2", "Новое имя");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[2]);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(WinToUtf8(link.sent[0].request), "K 60.2\r\nA ·60·60.2·Новое имя·");
}

// The tool bar's hint is the last editor's: an editor left on another page
// still asks about and renames its own account, never the one the hint
// names.
TEST_F(AccountCommands, AnEditorRenamesItsOwnAccountWhateverTheToolBarsHint)
{
    actions.SetHint(Command::ReplaceButton,
                    Utf8ToWin("Заменить счет\r\n 62.1\r\nна\r\n62·62.1·Покупатель·"));
    Type("60", "60.2", "Имя");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[1]);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request.substr(0, 9), "K 60.2\r\nA");
    EXPECT_NE(Boxes()[0].find("Заменить счет\r\n 60.2\r\n"), std::string::npos) << Boxes()[0];
    // An editor that knows no account sends nothing.
    link.sent.clear();
    dialogs.clear();
    MakeEditor("");
    Type("60", "60.2", "Имя");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    commands().ReplaceFor(edits[1]);
    EXPECT_TRUE(link.sent.empty());
    // A control of no editor is no account command at all.
    QLineEdit other(&panel);
    dialogs.clear();
    commands().ReplaceFor(&other);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(AccountCommands, DeleteWithShiftDeletesTheSelectedAccount)
{
    actions.ChooseAccount(Utf8ToWin("Указанный (суб)счет нельзя удалять. По нему есть проводки или "
                                    "остатки."));
    commands().DeleteWith(true);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_NE(Boxes()[0].find("нельзя удалять"), std::string::npos);
    actions.ChooseAccount("60.2");
    dialogs.setNextAnswer(BoxAnswer::Yes);
    answers["K "] = {Utf8ToWin("счет 60.2 удален\r\n")};
    commands().DeleteWith(true);
    // Sent, then the active page asked for again.
    ASSERT_GE(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, "K 60.2");
    EXPECT_EQ(link.sent[0].kind, 'K');
    EXPECT_EQ(link.sent[0].header.substr(0, 8), "600A5L@@");
    EXPECT_NE(Boxes().back().find("delete (sub)account 60.2 ?"), std::string::npos);
}

// Typing updates the hints, and the account Delete names: "Удалить счет "
// and the typed number, unless the form list found the line's account not
// deletable.
TEST_F(AccountCommands, TypingUpdatesTheHintsAndTheAccountToDelete)
{
    // The form list announces every change; the program joins it to the
    // account commands.
    QObject::connect(editor, &AccountEditor::Changed, &window.Accounts(),
                     &AccountCommandButtons::EditChange);
    edits[1]->setText(QStringLiteral("60.9"));
    EXPECT_EQ(WinToUtf8(QStringToWin(test::Named<QToolButton>(form, "NewButton")->toolTip())),
              "Создать счет 60·60.9·Поставщик ООО Снабжение·");
    EXPECT_EQ(WinToUtf8(QStringToWin(test::Named<QToolButton>(form, "ReplaceButton")->toolTip())),
              "Заменить счет\r\n 60.2\r\nна\r\n60·60.9·Поставщик ООО Снабжение·");
    EXPECT_EQ(WinToUtf8(actions.SelectedAccount()), "Удалить счет 60.9");
    EXPECT_EQ(WinToUtf8(QStringToWin(test::Named<QToolButton>(form, "DeleteButton")->toolTip())),
              "Удалить счет 60.9\r\n");
    EXPECT_GE(edits[1]->width(), 30);

    // The reason a line's account cannot be deleted stays: typing must not
    // lift the refusal to delete an account with turnovers or a balance.
    const std::string refusal = Utf8ToWin("Указанный (суб)счет нельзя удалять. По нему есть "
                                          "проводки или остатки.");
    actions.ChooseAccount(refusal);
    edits[2]->setText(QStringLiteral("Другое имя"));
    EXPECT_EQ(actions.SelectedAccount(), refusal);
    commands().DeleteWith(true);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_NE(Boxes().back().find("нельзя удалять"), std::string::npos);
}
