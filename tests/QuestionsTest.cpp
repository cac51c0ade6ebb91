#include "mainwindow/Questions.h"

#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

const std::string D = "·"_w;

std::vector<std::string> Utf8(const std::vector<std::string> &v)
{
    std::vector<std::string> out;
    for (const auto &s : v)
        out.push_back(WinToUtf8(s));
    return out;
}

} // namespace

TEST(Questions, EachKindGivesItsControl)
{
    struct Case {
        const char *answer; // UTF-8, "·" as the field mark
        QuestionKind kind;
        const char *label;
        const char *hint;
        const char *text;
        int maxLength;
        bool password;
    };
    const Case cases[] = {
        {"Q-Y: показывать СЧЕТА без движения?\r\n", QuestionKind::YesNo,
         "Показывать счета без движения?", "Q-Y:", "Да", 0, false},
        {"Q-A:·счет·ДЕБЕТ\r\n", QuestionKind::Lookup, "Счет", "ДЕБЕТ", "", 0, false},
        {"Q-?:Текст для поиска\r\n", QuestionKind::Text, "Текст для поиска", "Q-?:", "", 0, false},
        {"Q-?:введите пароль\r\n", QuestionKind::Text, "Введите пароль", "Q-?:", "", 0, true},
        {"Q-R: ·Счет·50·\r\n", QuestionKind::Short, "Счет", "Q-R:", "50", 15, false},
        {"Q-S: ·С месяца·1·2·\r\n", QuestionKind::Sized, "С месяца", "Q-S:", "1", 2, false},
        {"Q-S: ·Password·x·abc·", QuestionKind::Sized, "Password", "Q-S:", "x", 10, true},
        // A marker without its fields still makes its control, empty.
        {"Q-R:", QuestionKind::Short, "", "Q-R:", "", 15, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const auto qs = ReadQuestions(Utf8ToWin(c.answer));
        ASSERT_EQ(qs.size(), 1u);
        EXPECT_EQ(qs[0].Kind, c.kind);
        EXPECT_TRUE(qs[0].HasLabel);
        EXPECT_EQ(WinToUtf8(qs[0].Label), c.label);
        EXPECT_EQ(WinToUtf8(qs[0].Hint), c.hint);
        EXPECT_EQ(WinToUtf8(qs[0].Text), c.text);
        EXPECT_EQ(qs[0].MaxLength, c.maxLength);
        EXPECT_EQ(qs[0].Password, c.password);
    }
    EXPECT_EQ(Utf8(ReadQuestions("Q-Y: x"_w)[0].Items), (std::vector<std::string>{"Да", "Нет"}));
}

TEST(Questions, ChoiceOffersTheFieldsFromTheLastBackToTheSecond)
{
    std::string months = "Q-M:Месяц"_w;
    for (const char *m : {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                          "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"})
        months += D + Utf8ToWin(m);
    const auto qs = ReadQuestions(months + D + D + "\r\n");
    ASSERT_EQ(qs.size(), 1u);
    EXPECT_FALSE(qs[0].HasLabel);
    EXPECT_EQ(WinToUtf8(qs[0].Text), "Декабрь");
    ASSERT_EQ(qs[0].Items.size(), 12u);
    EXPECT_EQ(WinToUtf8(qs[0].Items.front()), "Декабрь");
    EXPECT_EQ(WinToUtf8(qs[0].Items.back()), "Январь");
    // The twelfth month is offered first and answers 1.
    EXPECT_EQ(ChoiceAnswer(0), "1");
    EXPECT_EQ(ChoiceAnswer(11), "12");

    // Three fields: only the first is left, and it is the item.
    EXPECT_EQ(ReadQuestions("Q-M:a" + D + D)[0].Items, (std::vector<std::string>{"a"}));
    // Fewer than three fields leave the combo empty, never reading before
    // the fields' start.
    for (const std::string &few : {std::string("Q-M:"), "Q-M:a" + D + "b"}) {
        const auto q = ReadQuestions(few);
        ASSERT_EQ(q.size(), 1u) << few;
        EXPECT_TRUE(q[0].Items.empty());
        EXPECT_EQ(q[0].Text, "");
    }
}

TEST(Questions, KindsAreSoughtInWhatTheEarlierOnesLeft)
{
    // After "Q-M:" nothing is left: the "Q-R:" edit is not made.
    const auto qs = ReadQuestions("Q-M:a" + D + "b" + D + "c" + D + D + "Q-R: " + D + "L" + D);
    ASSERT_EQ(qs.size(), 1u);
    EXPECT_EQ(qs[0].Kind, QuestionKind::Choice);

    // Yes/No first, then the lookup found in the rest, in the order made.
    const auto two = ReadQuestions("Q-Y: Вопрос Q-A:"_w + D + "Счет"_w + D + "KASSA");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].Kind, QuestionKind::YesNo);
    EXPECT_EQ(two[1].Kind, QuestionKind::Lookup);
    EXPECT_EQ(two[1].Hint, "KASSA");

    // Only the first 200 characters are searched.
    EXPECT_TRUE(ReadQuestions(std::string(200, 'x') + "Q-Y: late").empty());
    EXPECT_TRUE(AnswerShowsQuestions("Q-R: " + D));
    EXPECT_TRUE(AnswerShowsQuestions("line\r\nQ-Y: x"));
    EXPECT_FALSE(AnswerShowsQuestions("line\r\nQ-R: x"));
}

TEST(Questions, AnswersOfTheControls)
{
    EXPECT_EQ(YesNoAnswer(-1), "1");
    EXPECT_EQ(YesNoAnswer(0), "1");
    EXPECT_EQ(YesNoAnswer(1), "0");
    EXPECT_EQ(ChoiceAnswer(-1), "1");
    EXPECT_EQ(ChoiceAnswer(2), "3");
    EXPECT_EQ(LookupAnswer("50.1 Касса рубли"_w), "50.1");
    EXPECT_EQ(LookupAnswer("50"), "50");
}

TEST(Questions, TheRequestCarriesTheAnswersAfterItsOwnParts)
{
    struct Case {
        std::string request;
        std::vector<std::string> answers;
        std::string want;
    };
    const Case cases[] = {
        // A Yes/No question answered "Нет" and a month on its third item.
        {D + "R BAL" + D, {"0", "3"}, D + "R BAL" + D + "0" + D + "3" + D},
        // A request without a closing "·" still names its form.
        {D + "R KARTA", {"60"}, D + "R KARTA" + D + "60" + D},
        {"  " + D + "R KARTA  ", {"60"}, D + "R KARTA" + D + "60" + D},
        // A part that occurs in the answers goes: the earlier answer "5"
        // inside the new "50", and "3" and "12" of the last refresh.
        {D + "R X" + D + "5" + D, {"50"}, D + "R X" + D + "50" + D},
        {D + "R X" + D + "3" + D + "12" + D, {"3", "12"}, D + "R X" + D + "3" + D + "12" + D},
        // An earlier answer the new ones do not hold stays.
        {D + "R X" + D + "7" + D, {"3"}, D + "R X" + D + "7" + D + "3" + D},
        // The form's own request stays whatever the answers say.
        {D + "R X" + D, {"R X"}, D + "R X" + D + "R X" + D},
        // Empty answers travel as empty fields.
        {D + "R X" + D, {"", "1"}, D + "R X" + D + D + "1" + D},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(WinToUtf8(c.request));
        const auto got = ComposeQuestionAnswers(c.request, "X", c.answers);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(WinToUtf8(*got), WinToUtf8(c.want));
    }
    // No request at all: the page's form is named.
    EXPECT_EQ(ComposeQuestionAnswers("", "KARTA", {"50"}), D + "R KARTA" + D + "50" + D);
    // Parts are cut to 255 characters.
    EXPECT_EQ(RequestParts(D + "R X" + D + std::string(300, 'a') + D)[1].size(), 255u);
}

TEST(Questions, AnAnswerThatWouldSplitTheRequestIsRefused)
{
    for (const std::string &bad : {"a" + D + "b", std::string("a\r\nb"), std::string("a\nb")}) {
        EXPECT_FALSE(AnswerIsSendable(bad));
        EXPECT_FALSE(ComposeQuestionAnswers(D + "R X" + D, "X", {"ok", bad}).has_value());
    }
    EXPECT_FALSE(UnsendableAnswerMessage().empty());
}

TEST(Questions, AskingAgainKeepsTheFormsRequest)
{
    EXPECT_EQ(RequestWithoutAnswers(D + "R KARTA" + D + "50" + D), D + "R KARTA");
    EXPECT_EQ(RequestWithoutAnswers(D + "R KARTA"), D + "R KARTA");
    EXPECT_EQ(RequestWithoutAnswers(""), "");
    const std::string client = D + "G REP.RPT\r\nline" + D + "x";
    EXPECT_EQ(RequestWithoutAnswers(client), client);
}

TEST(Questions, ModeKeyOfTheArgumentButton)
{
    EXPECT_EQ(NoModeKey(), std::string(24, ' '));
    ArgumentRow row{"Shift-F5", "ПРИХОД"_w, " 01 ", "02", "Да"_w, "приход"_w + D + "товаров"_w};
    const std::string hint = ArgumentButtonHint(row);
    EXPECT_EQ(WinToUtf8(hint), "приход товаров (Shift-F5)·01·02");
    EXPECT_EQ(ModeKeyOfHint(hint), "01" + std::string(10, ' ') + "02" + std::string(10, ' '));
    EXPECT_TRUE(ArgumentPressedAtStart(row));
    row.Default = "Нет"_w;
    EXPECT_FALSE(ArgumentPressedAtStart(row));
    EXPECT_EQ(ModeKeyOfHint("no fields"), std::string(24, ' '));
    EXPECT_EQ(ModeKeyOfHint("c" + D + "ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKL" + std::string(12, ' '));
}
