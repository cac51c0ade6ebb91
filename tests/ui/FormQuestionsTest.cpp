// The questions panel of a form page against a scripted server: the
// controls an answer's questions make, the answers and the mode key the
// page's next request carries, and the "?" and argument buttons.
#include "FormPageToolsSupport.h"
#include "NamedControls.h"
#include "core/TextPieces.h"
#include "mainwindow/Questions.h"
#include "mainwindow/ui/QuestionsPanel.h"
#include "settings/FunctionKeyArguments.h"
#include "settings/UserSettingsFile.h"
#include "widgets/ControlState.h"
#include "widgets/ScreenFonts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace qdm;

namespace {

const std::string D = "·"_w;

class FormQuestions : public test::FormPageToolsFixture {
protected:
    static QWidget *Questions(QWidget *Page) { return FindChildByName(Page, "QuestionsPanel"); }
    template <class T> static T *Control(QWidget *Page)
    {
        return FindControlByClass<T>(Questions(Page));
    }
    static std::vector<QToolButton *> ArgumentButtons(QWidget *Page)
    {
        std::vector<QToolButton *> out;
        for (QWidget *w : ChildWidgets(FindChildByName(Page, "CustomPanel")))
            if (auto *b = qobject_cast<QToolButton *>(w); b && b->isCheckable())
                out.push_back(b);
        return out;
    }
};

} // namespace

TEST_F(FormQuestions, AQuestionPageIsCurrentAndItsAnswersTravel)
{
    answers["R BAL"] = "Q-Y: показать счета без движения?\r\n"_w;
    TMyTabSheet *page = Open("BAL");
    ASSERT_NE(page, nullptr);
    // The page waits for its answer, current under the stamp.
    EXPECT_EQ(List(page)->LineText(0), QStringLiteral("Waiting for input..."));
    EXPECT_EQ(page->PageStamp(), "ST1");
    EXPECT_EQ(page->ImageIndex(), 3);
    QWidget *panel = Questions(page);
    EXPECT_FALSE(panel->isHidden());
    ASSERT_EQ(ChildWidgets(panel).size(), 2u); // the label and the combo
    EXPECT_EQ(WinToUtf8(QStringToWin(qobject_cast<QToolButton *>(ChildWidgets(panel)[0])->text())),
              "Показать счета без движения?");

    // Moving to another page and back asks nothing.
    const std::size_t before = link.sent.size();
    pages.SetCurrent(kJournalPage);
    pages.SetCurrent(page->Index());
    for (const std::string &r : SentSince(before))
        EXPECT_EQ(r.find("BAL"), std::string::npos) << r;

    // "Нет", then Enter: the answer travels with the form's request.
    auto *combo = Control<QComboBox>(page);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(page->PageStamp(), "0");
    answers[D + "R BAL" + D + "0" + D] = "Q-Y: и еще раз?\r\n"_w;
    const std::size_t asked = link.sent.size();
    test::Press(form, combo, Qt::Key_Return);
    EXPECT_EQ(SentSince(asked), std::vector<std::string>{"·R BAL·0·"});
    EXPECT_EQ(LastSentRecord('R')->header, S.OptionsHeader + NoModeKey());
    // The same question again adds a second set of controls, the first
    // keeping its answer; the answers then list both sets.
    ASSERT_EQ(ChildWidgets(panel).size(), 4u);
    EXPECT_EQ(Control<QComboBox>(page)->currentIndex(), 1);
    answers[D + "R BAL" + D + "0" + D + "1" + D] = "Остатки\r\n"_w;
    auto *second = qobject_cast<QComboBox *>(ChildWidgets(panel)[3]);
    ASSERT_NE(second, nullptr);
    test::Press(form, second, Qt::Key_Return);
    EXPECT_EQ(LastSent('R'), "·R BAL·0·1·");
    EXPECT_TRUE(panel->isHidden()); // the form answered
    EXPECT_EQ(List(page)->LineText(0), WinToQString("Остатки"_w));
}

// A question's label is as wide as its text in the font it is drawn with,
// also when the page's font is larger than the window's.
TEST_F(FormQuestions, ALabelFitsItsTextInThePagesFont)
{
    answers["R BAL"] = "Q-Y: показать счета без движения?\r\n"_w;
    TMyTabSheet *page = Open("BAL");
    ASSERT_NE(page, nullptr);
    QFont big = form.font();
    big.setPointSize(form.font().pointSize() * 2 + 4);
    Questions(page)->setFont(big);
    interaction.Questions().ShowQuestions(page->Index(), "Q-Y: показать счета без движения?\r\n"_w,
                                          Asker::Program);
    // The label of the set this answer added, after the first answer's.
    ASSERT_EQ(ChildWidgets(Questions(page)).size(), 4u);
    auto *label = qobject_cast<QToolButton *>(ChildWidgets(Questions(page))[2]);
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), TextWidthForFont(label->font(), QStringToWin(label->text())) + 10);
    EXPECT_GT(TextWidthForFont(label->font(), QStringToWin(label->text())),
              TextWidthForFont(form.font(), QStringToWin(label->text())));
}

TEST_F(FormQuestions, EachKindAnswersInTheOrderItsControlsWereMade)
{
    std::string months = "Q-M:Месяц"_w;
    for (const char *m : {"Январь", "Февраль", "Март"})
        months += D + Utf8ToWin(m);
    answers["R BAL"] = "Q-Y: итоги? Q-A:"_w + D + "Счет"_w + D + "LOOK\r\n" + months + D + D;
    TMyTabSheet *page = Open("BAL");
    const std::vector<QWidget *> controls = ChildWidgets(Questions(page));
    // Yes/No (label, combo), lookup (label, combo), choice (combo alone).
    ASSERT_EQ(controls.size(), 5u);
    auto *yesNo = qobject_cast<QComboBox *>(controls[1]);
    auto *lookup = qobject_cast<QComboBox *>(controls[3]);
    auto *choice = qobject_cast<QComboBox *>(controls[4]);
    ASSERT_TRUE(yesNo && lookup && choice);
    EXPECT_EQ(QuestionHint(lookup), "LOOK");
    EXPECT_EQ(WinToUtf8(QStringToWin(choice->currentText())), "Март");
    lookup->setEditText(QStringLiteral("50 Касса"));
    choice->setCurrentIndex(1); // "Февраль": the second item
    page->SetPageStamp("0");
    dispatcher.RefreshFormSheet(page->Index());
    EXPECT_EQ(LastSent('R'), "·R BAL·1·50·2·");

    answers["R KARTA"] = "Q-?:Пароль и Q-R: "_w + D + "Счет"_w + D + "50" + D;
    TMyTabSheet *card = Open("KARTA");
    auto *password = FindControlByClass<QLineEdit>(Questions(card));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    const std::vector<QWidget *> edits = ChildWidgets(Questions(card));
    ASSERT_EQ(edits.size(), 4u);
    auto *account = qobject_cast<QLineEdit *>(edits[3]);
    EXPECT_EQ(account->maxLength(), 15);
    password->setText(QStringLiteral("secret"));
    account->setText(QStringLiteral("  51 "));
    card->SetPageStamp("0");
    dispatcher.RefreshFormSheet(card->Index());
    EXPECT_EQ(LastSent('R'), "·R KARTA·secret·51·");
}

// The log follows the questions step: its tests, then the creation of the
// "Q-?:" and "Q-S:" controls.
TEST_F(FormQuestions, TheQuestionsStepIsLogged)
{
    answers["R KARTA"] = "Q-?:Текст и Q-S: "_w + D + "Код"_w + D + "1" + D + "5" + D;
    ASSERT_NE(Open("KARTA"), nullptr);
    const std::string log = home.readFile("qdm.log.txt");
    std::size_t at = 0;
    for (const char *line : {"Pos(Q-Y: Rpl) > 0", "Before Q-A", "Before Q-M", "Before Q-?",
                             "Before Q-R:", "Before Q-S:", "Before TSpeedButton.Create(Panel)",
                             "with SpeedButton", "Before TEdit.Create(Panel);",
                             "Before TSpeedButton.Create(Panel);", "Before TEdit.Create(Panel)"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
        at += std::string(line).size();
    }
}

TEST_F(FormQuestions, AnAnswerThatWouldSplitTheRequestIsNotSent)
{
    answers["R KARTA"] = "Q-R: "_w + D + "Счет"_w + D + "50" + D;
    TMyTabSheet *page = Open("KARTA");
    auto *edit = Control<QLineEdit>(page);
    ASSERT_NE(edit, nullptr);
    // The field takes no "·" as it is typed...
    edit->clear();
    edit->setFocus();
    QKeyEvent dot(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x00B7)));
    QApplication::sendEvent(edit, &dot);
    EXPECT_EQ(edit->text(), QString());
    // ...and one put there otherwise stops the request, with a message.
    edit->setText(WinToQString("5" + D + "0"));
    const std::size_t before = link.sent.size();
    test::Press(form, edit, Qt::Key_Return);
    for (const std::string &r : SentSince(before))
        EXPECT_EQ(r.find("KARTA"), std::string::npos) << r;
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, UnsendableAnswerMessage());
    EXPECT_EQ(page->ImageIndex(), 0);
}

TEST_F(FormQuestions, TheQuestionButtonAsksTheFormAgainWithItsName)
{
    answers["R KARTA"] = "Q-R: "_w + D + "Счет"_w + D + "50" + D;
    TMyTabSheet *page = Open("KARTA");
    auto *edit = Control<QLineEdit>(page);
    edit->setText(QStringLiteral("51"));
    answers[D + "R KARTA" + D + "51" + D] = "Карточка счета 51\r\nстрока\r\n"_w;
    test::Press(form, edit, Qt::Key_Return);
    EXPECT_TRUE(Questions(page)->isHidden());
    EXPECT_EQ(WinToUtf8(page->Hint()), "·R KARTA·51·");

    answers[D + "R KARTA" + D] = "Q-R: "_w + D + "Счет"_w + D + "51" + D;
    auto *ask = qobject_cast<QToolButton *>(
        FindChildByName(FindChildByName(page, "CustomPanel"), "FormQuestionsSwitchButton"));
    ASSERT_NE(ask, nullptr);
    ask->click();
    EXPECT_EQ(LastSent('R'), "·R KARTA·");
    EXPECT_FALSE(Questions(page)->isHidden());
    ASSERT_NE(Control<QLineEdit>(page), nullptr);
    EXPECT_EQ(Control<QLineEdit>(page)->text(), QStringLiteral("51"));
}

TEST_F(FormQuestions, ThePressedArgumentButtonGivesTheModeKey)
{
    // The rows the user saved on the options window's tab "Аргументы".
    ASSERT_TRUE(SaveArguments(UserIniPath(S), "BAL",
                              {{"Shift-F1", "ДЕНЬ"_w, "01", "", "Да"_w, "за день"_w},
                               {"Shift-F2", "МЕСЯЦ"_w, "11", "12", "Да"_w, "за месяц"_w},
                               {"", "ГОД"_w, "", "", "Нет"_w, ""}}));
    answers["R BAL"] = "Баланс\r\n"_w;
    TMyTabSheet *page = Open("BAL");
    std::vector<QToolButton *> buttons = ArgumentButtons(page);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_TRUE(buttons[1]->isChecked()); // the later default wins
    EXPECT_EQ(WinToUtf8(dynamic_cast<ArgumentButton *>(buttons[1])->Hint()),
              "за месяц (Shift-F2)·11·12");

    answers[D + "R BAL"] = "Баланс за день\r\n"_w;
    buttons[0]->click();
    EXPECT_EQ(LastSent('R'), "·R BAL");
    EXPECT_EQ(LastSentRecord('R')->header, S.OptionsHeader + PadPair12("01", ""));
    EXPECT_EQ(S.ModeKey, PadPair12("01", ""));
    // Another answer of the form adds no second set of buttons.
    EXPECT_EQ(ArgumentButtons(page).size(), 3u);
    buttons[1]->click();
    EXPECT_EQ(LastSentRecord('R')->header, S.OptionsHeader + PadPair12("11", "12"));
}

// A form without saved rows has the options grid's one empty row, which
// gives a blank argument button; of rows without a caption only the first
// makes a button (a later one finds it by its caption).
TEST_F(FormQuestions, ArgumentRowsWithoutACaptionGiveOneBlankButton)
{
    answers["R BAL"] = "Баланс\r\n"_w;
    std::vector<QToolButton *> buttons = ArgumentButtons(Open("BAL"));
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->text(), QString());
    EXPECT_FALSE(buttons[0]->isChecked());

    ASSERT_TRUE(SaveArguments(UserIniPath(S), "KARTA",
                              {{"Shift-F1", "", "01", "", "Нет"_w, "первый"_w},
                               {"Shift-F2", "", "02", "", "Нет"_w, "второй"_w},
                               {"", "ГОД"_w, "", "", "Нет"_w, ""}}));
    answers["R KARTA"] = "Карточка\r\n"_w;
    buttons = ArgumentButtons(Open("KARTA"));
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text(), QString());
    EXPECT_EQ(WinToUtf8(dynamic_cast<ArgumentButton *>(buttons[0])->Hint()),
              "первый (Shift-F1)·01·");
    EXPECT_EQ(buttons[1]->text(), WinToQString("ГОД"_w));
}
