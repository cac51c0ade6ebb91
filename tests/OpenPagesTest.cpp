// The open pages built from server answers, read without any window.
#include "pages/OpenPages.h"

#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/AnswerRouting.h"
#include "pages/PageAnswers.h"
#include "pages/PageLifetime.h"
#include "pages/PagePins.h"
#include "support/FakeLink.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <map>

using namespace qdm;

namespace {

// What the pages announced, in order: "opened 0", "filled 0" ...
class PageEvents {
public:
    explicit PageEvents(OpenPages &pages)
    {
        const auto note = [this](const char *what) {
            return [this, what](int i) { log.push_back(what + (" " + std::to_string(i))); };
        };
        QObject::connect(&pages, &OpenPages::PageOpened, note("opened"));
        QObject::connect(&pages, &OpenPages::PageFilled, note("filled"));
        QObject::connect(&pages, &OpenPages::FreshnessChanged, note("freshness"));
        QObject::connect(&pages, &OpenPages::CurrentChanged, note("current"));
        QObject::connect(&pages, &OpenPages::PageClosed, note("closed"));
    }
    std::vector<std::string> log;
};

class PagesFromAnswers : public ::testing::Test {
protected:
    PagesFromAnswers()
    {
        S.Credentials = "IVAN"_w + "·"_w + "pw" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        S.DataStamp = "ST1\r\nST2\r\n";
        S.ClearLoginTables();
        S.FormsRegistry[3] = {"BAL", "Баланс"_w, ""};
        S.FormsRegistry[4] = {"KASSA", "Касса"_w, ""};
        S.FormsCount = 5;
    }
    // Sends Request and puts its answer on the pages, as the main window's
    // dispatcher does.
    FormAnswerApplied Ask(const std::string &Request, char Letter = 'R')
    {
        const LinkReply reply = link.SendRequest({Request, Letter, "TabSheet", {}, {}});
        const ArrivedAnswer arrived{reply.Answer, reply.Received, CommandHeader(reply.Command)};
        return answers.ApplyFormAnswer(ReduceCommand(reply.Command, false), reply.Answer, Letter,
                                       arrived, markup);
    }
    static std::vector<std::string> Texts(const FormPage &page)
    {
        std::vector<std::string> out;
        for (const FormPageLine &l : page.Lines)
            out.push_back(l.Text);
        return out;
    }

    Session S;
    std::map<std::string, std::string> server;
    test::FakeLink link{
        S, [this](const LinkRequest &r) { return test::FakeReply(server[r.Request]); }};
    OpenPages pages;
    PageEvents events{pages};
    PageAnswers answers{S, pages};
    ReportMarkupPart markup;
};

TEST_F(PagesFromAnswers, EachFormPageKeepsItsLinesCommandsAndOwnAnswerBytes)
{
    server["R BAL"] = "N:F5:X\r\n<FONT COLOR=#0000FF>Актив\r\nN:ENTER:Z\r\nПассив"_w;
    server["R KASSA"] = "Приход\r\nРасход"_w;
    const FormAnswerApplied bal = Ask("R BAL");
    const FormAnswerApplied kassa = Ask("R KASSA");

    ASSERT_EQ(pages.Count(), 2);
    EXPECT_EQ(bal.Index, 0);
    EXPECT_EQ(kassa.Index, 1);
    const FormPage &p = pages.At(0);
    EXPECT_EQ(p.Caption, "Баланс"_w);
    EXPECT_EQ(p.FormName, "BAL");
    EXPECT_EQ(p.Request, "·R BAL"_w);
    EXPECT_EQ(p.Header, "600A2L@@");
    EXPECT_EQ(p.Content, PageContent::List);
    // The command lines are not shown; the markup stays for the report
    // markup part (the default removes nothing) and gives the colour.
    ASSERT_EQ(p.Lines.size(), 2u);
    EXPECT_EQ(p.Lines[1].Text, "Пассив"_w);
    EXPECT_EQ(p.Lines[0].Colour, 0xFF0000u);
    EXPECT_EQ(p.Commands.at(0, 5), "X");
    EXPECT_EQ(p.Commands.at(1, 13), "Z");
    // Its own answer, not the last one the link carried.
    EXPECT_EQ(p.Answer, server["R BAL"]);
    EXPECT_EQ(p.Received, WinToDos(server["R BAL"], 255));
    EXPECT_EQ(Texts(pages.At(1)), (std::vector<std::string>{"Приход"_w, "Расход"_w}));
    EXPECT_EQ(pages.At(1).Received, WinToDos(server["R KASSA"], 255));
    // Filled under the session's whole stamp.
    EXPECT_EQ(p.Stamp, S.DataStamp);
    EXPECT_EQ(p.Freshness, PageFreshness::Current);
    EXPECT_EQ(events.log, (std::vector<std::string>{"opened 0", "filled 0", "freshness 0",
                                                    "opened 1", "filled 1", "freshness 1"}));
}

TEST_F(PagesFromAnswers, ASecondAnswerReplacesTheContentOfTheSamePage)
{
    server["R BAL"] = "Старый"_w;
    Ask("R BAL");
    S.DataStamp = "ST9";
    server["r BAL"] = "Новый\r\nN:F2:Y"_w;
    // The letter is read without regard to case.
    const FormAnswerApplied again = Ask("r BAL");
    EXPECT_EQ(again.Index, 0);
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(Texts(pages.At(0)), std::vector<std::string>{"Новый"_w});
    EXPECT_EQ(pages.At(0).Commands.at(0, 0), "1");
    EXPECT_EQ(pages.At(0).Commands.at(0, 2), "Y");
    EXPECT_EQ(pages.At(0).Answer, server["r BAL"]);
    EXPECT_EQ(pages.At(0).Request, "·r BAL"_w);
    EXPECT_EQ(pages.At(0).Stamp, "ST9");
}

// A "Q-" answer asks questions: the page keeps its lines and answer.
TEST_F(PagesFromAnswers, QuestionsLeaveTheShownContentAlone)
{
    server["R BAL"] = "Строка"_w;
    Ask("R BAL");
    server["R BAL"] = "Q-Y: Показать?"_w;
    const FormAnswerApplied q = Ask("R BAL");
    EXPECT_TRUE(q.Questions);
    EXPECT_EQ(Texts(pages.At(0)), std::vector<std::string>{"Строка"_w});
    EXPECT_EQ(pages.At(0).Answer, "Строка"_w);
    EXPECT_EQ(pages.At(0).Freshness, PageFreshness::Current);
}

TEST_F(PagesFromAnswers, AConditionalFormStaysMarkedUnlessItIsAnErrorForm)
{
    const std::string conditional = "Фо"_w + "p" + "ма ве"_w + "p" + "на условно"_w;
    const std::string error = "в п"_w + "p" + "ошлом есть ошибка ABCD-123."_w;
    struct Case {
        std::string answer;
        PageFreshness freshness;
        std::string stamp;
    } cases[] = {
        {"Итог\r\n"_w + conditional, PageFreshness::Marked, ""},
        {error + "\r\n" + conditional, PageFreshness::Current, "ST"},
        {"Итог"_w, PageFreshness::Current, "ST"},
    };
    S.DataStamp = "ST";
    for (const Case &c : cases) {
        server["R BAL"] = c.answer;
        Ask("R BAL");
        EXPECT_EQ(pages.At(0).Freshness, c.freshness) << DosToWin(WinToDos(c.answer, 255));
        EXPECT_EQ(pages.At(0).Stamp, c.stamp);
    }
}

// The list of forms (letter F) gets an Enter command on its first line.
TEST_F(PagesFromAnswers, TheListOfFormsOpensAFormWithEnter)
{
    server["F"] = "Баланс"_w;
    Ask("F", 'F');
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.At(0).Commands.at(0, 13), "R #1");
    EXPECT_EQ(pages.At(0).Answer, "Баланс"_w);
}

TEST(OpenPages, ClosingKeepsThePageForItsNextOpening)
{
    OpenPages pages;
    PageEvents events{pages};
    const int i = pages.Open("Баланс"_w, "BAL");
    pages.Fill(i, PageContent::List, {{"Строка"_w, 0}}, {}, "Строка"_w, "");
    pages.SetCurrent(i);
    ASSERT_NE(pages.Current(), nullptr);
    EXPECT_EQ(pages.Current()->Caption, "Баланс"_w);

    pages.Close(i);
    pages.Close(i); // closed already: nothing happens
    EXPECT_FALSE(pages.At(i).Shown);
    EXPECT_EQ(pages.At(i).Request, "·R BAL·"_w);
    EXPECT_EQ(pages.Open("БАЛАНС "_w, "BAL"), i);
    EXPECT_TRUE(pages.At(i).Shown);
    EXPECT_EQ(pages.At(i).Lines.size(), 1u);
    pages.SetCurrent(-1); // the journal page
    EXPECT_EQ(pages.Current(), nullptr);
    EXPECT_EQ(events.log, (std::vector<std::string>{"opened 0", "filled 0", "current 0", "closed 0",
                                                    "opened 0", "current -1"}));
}

TEST(OpenPages, ASelectedLineBeyondANewFillMovesToItsLastLine)
{
    OpenPages pages;
    const int i = pages.Open("Баланс"_w, "BAL");
    pages.Fill(i, PageContent::List, {{"1", 0}, {"2", 0}, {"3", 0}}, {}, "", "");
    pages.SetSelectedLine(i, 2);
    pages.Fill(i, PageContent::List, {{"1", 0}}, {}, "", "");
    EXPECT_EQ(pages.At(i).SelectedLine, 0);
}

TEST(PageAnswers, TheHeaderIsTheFieldAfterTheCredentials)
{
    const std::string dot = "·"_w;
    EXPECT_EQ(CommandHeader("IVAN" + dot + "pw" + dot + "600A2L@@" + dot + "R BAL"), "600A2L@@");
    EXPECT_EQ(CommandHeader("IVAN" + dot + "pw" + dot + "600A2L@@"), "600A2L@@");
    EXPECT_EQ(CommandHeader("IVAN" + dot + "pw"), "");
}

// A pin is the form's: every open page of the form shows it, and the next
// run reads it back from the user's file.
TEST(PagePins, APinIsStoredForTheFormAndShownOnItsPages)
{
    test::TempHome home;
    InitExeDir();
    Session S;
    OpenPages pages;
    const int a = pages.Open("Баланс"_w, "BAL");
    const int b = pages.Open("Баланс за год"_w, "BAL");
    const int other = pages.Open("Касса"_w, "KASSA");
    EXPECT_FALSE(StoreFormPin(S, pages, "BAL", true)); // no user yet: nothing stored
    EXPECT_FALSE(pages.At(a).Pinned);

    S.UserName = "IVAN";
    EXPECT_TRUE(StoreFormPin(S, pages, "BAL", true));
    EXPECT_TRUE(pages.At(a).Pinned);
    EXPECT_TRUE(pages.At(b).Pinned);
    EXPECT_FALSE(pages.At(other).Pinned);
    EXPECT_TRUE(ReadFormPin(S, "BAL"));
    EXPECT_FALSE(ReadFormPin(S, "KASSA"));
    // The page of free commands is never pinned, whatever the file holds.
    EXPECT_TRUE(StoreFormPin(S, pages, kFreeCommandsForm, true));
    EXPECT_FALSE(ReadFormPin(S, kFreeCommandsForm));
    EXPECT_FALSE(ReadFormPin(S, ""));
}

} // namespace

namespace {

TEST(PageLifetime, AnAutoCloseFieldThatIsNoNumberCountsAsFiveMinutes)
{
    Session S;
    const QDateTime now(QDate(2026, 1, 21), QTime(10, 0));
    const std::pair<const char *, int> cases[] = {{"15", 15}, {" 7 ", 7}, {"abc", 5}, {"", 5}};
    for (const auto &[text, minutes] : cases) {
        S.Regimes.AutoCloseMinutesText = text;
        EXPECT_EQ(AutoCloseMinutes(S), minutes) << text;
        EXPECT_EQ(PageCloseTime(S, now), now.addSecs(60LL * minutes)) << text;
    }
}

} // namespace

// A page nobody marked yet is neither stale nor current (its tab shows no
// image); a caption is announced when it changes, and only then, and the
// page goes by its new caption.
TEST(OpenPages, ANewPageIsUnmarkedAndARenameIsAnnouncedOnce)
{
    OpenPages pages;
    const int i = pages.Add("Баланс"_w, "BAL");
    EXPECT_EQ(pages.At(i).Freshness, PageFreshness::Unmarked);
    std::vector<int> renamed;
    QObject::connect(&pages, &OpenPages::PageRenamed, [&](int page) { renamed.push_back(page); });
    pages.SetCaption(i, "Баланс"_w);
    pages.SetCaption(i, "Баланс за год"_w);
    pages.SetCaption(7, "нет такой"_w);
    EXPECT_EQ(renamed, std::vector<int>{i});
    EXPECT_EQ(pages.At(i).Caption, "Баланс за год"_w);
    // Found by its new caption, whatever its case and blanks; no longer by the old.
    EXPECT_EQ(pages.IndexOf(" баланс ЗА год "_w), i);
    EXPECT_EQ(pages.IndexOf("Баланс"_w), -1);
}
