// The answer dispatcher without any window: an answer goes in, the pages,
// the pop-up answers and what the dispatcher announces come out.
#include "pages/AnswerDispatcher.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "pages/PopupAnswerList.h"
#include "support/FakeLink.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <map>

using namespace qdm;

namespace {

// A link that runs a wait series as the program's link does and ends it
// when told (the user's "Стоп" in the wait window).
class WaitingLink : public test::FakeLink {
public:
    using FakeLink::FakeLink;
    void BeginWaitSeries() override { ++begun; }
    bool KeepWaitSeries() override
    {
        return stopAfter < 0 || static_cast<int>(sent.size()) < stopAfter;
    }
    void EndWaitSeries() override { ++ended; }
    int begun = 0, ended = 0;
    int stopAfter = -1; // requests of the series before "Стоп"; -1 never
};

class AnswersInModelsOut : public ::testing::Test {
protected:
    AnswersInModelsOut()
    {
        S.Credentials = "IVAN"_w + "·"_w + "pw" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        S.DataStamp = "ST1";
        S.LoggedIn = true;
        S.ClearLoginTables();
        S.FormsRegistry[3] = {"BAL", "Баланс"_w, ""};
        S.FormsRegistry[4] = {"OTHER", "Другая"_w, ""};
        S.FormsCount = 5;
        const auto note = [this](std::string what) {
            return [this, what](auto...) { told.push_back(what); };
        };
        QObject::connect(&dispatcher, &AnswerDispatcher::FormPagePrepared, note("prepared"));
        QObject::connect(&dispatcher, &AnswerDispatcher::QuestionsArrived, note("questions"));
        QObject::connect(&dispatcher, &AnswerDispatcher::FormListFilled, note("list"));
        QObject::connect(&dispatcher, &AnswerDispatcher::AnswerProcessed, note("processed"));
        QObject::connect(&dispatcher, &AnswerDispatcher::JournalRefreshAsked, note("journal"));
        QObject::connect(&dispatcher, &AnswerDispatcher::MessageRaised,
                         [this](const UserMessage &m) { messages.push_back(m); });
        QObject::connect(&pages, &OpenPages::PageFilled,
                         [this](int i) { told.push_back("filled " + std::to_string(i)); });
    }
    std::string Cmd(const std::string &command) const
    {
        return S.Credentials + S.OptionsHeader + "·"_w + command;
    }
    static std::vector<std::string> Texts(const FormPage &page)
    {
        std::vector<std::string> out;
        for (const FormPageLine &l : page.Lines)
            out.push_back(l.Text);
        return out;
    }

    Session S;
    std::map<std::string, std::string> answers;
    WaitingLink link{S, [this](const LinkRequest &r) -> test::FakeReply {
                         const auto it = answers.find(r.Request);
                         return test::FakeReply(it == answers.end() ? "OK" : it->second);
                     }};
    OpenPages pages;
    PopupAnswerList popups;
    AnswerDispatcher dispatcher{S, link, pages, popups};
    std::vector<std::string> told;
    std::vector<UserMessage> messages;
};

} // namespace

TEST_F(AnswersInModelsOut, AFormAnswerFillsItsPageAndAnnouncesWhatFollows)
{
    dispatcher.ProcessServerAnswer(Cmd("R BAL"),
                                   "N:F5:R DETAIL\r\n<FONT COLOR=#FF0000>total\r\nsecond\r\n", 'R',
                                   "TabSheet", Asker::User);
    ASSERT_EQ(pages.Count(), 1);
    const FormPage &page = pages.At(0);
    EXPECT_EQ(page.Caption, "Баланс"_w);
    EXPECT_EQ(page.FormName, "BAL");
    EXPECT_EQ(page.Request, "·R BAL"_w);
    EXPECT_EQ(Texts(page), (std::vector<std::string>{"<FONT COLOR=#FF0000>total", "second"}));
    EXPECT_EQ(page.Lines[0].Colour, 0x0000FFu); // 0x00BBGGRR
    EXPECT_EQ(page.Commands.at(0, 5), "R DETAIL");
    EXPECT_EQ(page.Stamp, "ST1");
    EXPECT_EQ(page.Freshness, PageFreshness::Current);
    EXPECT_EQ(page.SelectedLine, 0);
    EXPECT_FALSE(page.QuestionsShown);
    EXPECT_EQ(pages.CurrentIndex(), 0); // the user asked: the page is in front
    // The page waits until it is filled, then its list's click, its
    // questions, the end.
    EXPECT_EQ(told, (std::vector<std::string>{"filled 0", "filled 0", "prepared", "list",
                                              "questions", "processed"}));
    EXPECT_TRUE(messages.empty());

    // The program's own request leaves the active page as it is.
    pages.SetCurrent(kJournalPage);
    dispatcher.ProcessServerAnswer(Cmd("R OTHER"), "other", 'R', "TabSheet");
    EXPECT_TRUE(pages.JournalActive());
    EXPECT_EQ(Texts(*pages.Find("Другая"_w)), std::vector<std::string>{"other"});
}

TEST_F(AnswersInModelsOut, AQuestionsAnswerShowsTheWaitingLineAndTheQuestionsOnly)
{
    std::vector<std::string> heads;
    QObject::connect(&dispatcher, &AnswerDispatcher::QuestionsArrived,
                     [&](int, const std::string &head, Asker) { heads.push_back(head); });
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "Q-Y: итоги?"_w, 'R', "TabSheet");
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(Texts(pages.At(0)), std::vector<std::string>{"Waiting for input..."});
    EXPECT_EQ(heads, std::vector<std::string>{"Q-Y: итоги?"_w});
    EXPECT_EQ(std::count(told.begin(), told.end(), "list"), 0);
    EXPECT_EQ(pages.At(0).Freshness, PageFreshness::Current);
}

TEST_F(AnswersInModelsOut, FailuresAndErrorsAreToldAndKeepWhatIsShown)
{
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "x", 'R', "TabSheet");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Ошибка!\r\nОтвет сервера пуст!"_w);
    EXPECT_EQ(pages.Count(), 0);

    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "report", 'R', "TabSheet");
    messages.clear();
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "Error#7 refused", 'R', "TabSheet", Asker::Program,
                                   LinkOutcome::NoConnection);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Ошибка!\r\nError#7 refused\r\n"_w);
    EXPECT_EQ(Texts(pages.At(0)), std::vector<std::string>{"report"});
    EXPECT_EQ(pages.At(0).Freshness, PageFreshness::Stale);

    // A server error is framed and shown where the answer goes.
    S.LoggedIn = false;
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "E-25: вне года"_w, 'R', "TabSheet");
    EXPECT_EQ(Texts(pages.At(0)).front(), "следующая команда породила ошибку ·R BAL"_w);
    messages.clear();
    dispatcher.ProcessServerAnswer(Cmd("D 1"), "not deleted", 'D', "J");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Ошибка!\r\nnot deleted"_w);
}

TEST_F(AnswersInModelsOut, OtherAnswersGoToTheirModelsOrAreAnnounced)
{
    dispatcher.ProcessServerAnswer(Cmd("B 1"), "one\r\ntwo", 'B', "B");
    const FormPage *cmd = pages.Find(CommandLinePageCaption());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->Content, PageContent::List);
    EXPECT_EQ(Texts(*cmd), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(pages.Current(), cmd);

    dispatcher.ProcessServerAnswer(Cmd("Q 1"), "what", 'Q', "Q");
    const FormPage *text = pages.Find(UnhandledPageCaption());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Content, PageContent::Text);
    EXPECT_EQ(text->Request, "");

    // Pop-up answers: one per context, replaced by the next of its context.
    dispatcher.ProcessServerAnswer(Cmd("F A"), "first", 'F', "One");
    dispatcher.ProcessServerAnswer(Cmd("F B"), "second", 'F', "Two");
    dispatcher.ProcessServerAnswer(Cmd("F A"), "again", 'F', "One");
    ASSERT_EQ(popups.Count(), 2);
    EXPECT_EQ(popups.At(0).Text, "again");
    EXPECT_EQ(popups.At(1).Caption, "Two");

    // The journal, the tree, a write and the users are announced.
    std::vector<std::string> journal;
    QObject::connect(&dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a, LinkOutcome, const std::string &command) {
                         journal = {a, command};
                     });
    dispatcher.ProcessServerAnswer(Cmd("J O MC=1,1 1,31 ALL"), "rows", 'J', "J");
    EXPECT_EQ(journal, (std::vector<std::string>{"rows", "·J O MC=1,1 1,31 ALL"_w}));
    std::string written;
    QObject::connect(&dispatcher, &AnswerDispatcher::JournalWritten,
                     [&](char letter, const std::string &context) {
                         written = std::string(1, letter) + context;
                     });
    dispatcher.ProcessServerAnswer(Cmd("O 1"), "ABAC-101", 'O', "J");
    EXPECT_EQ(written, "OJ");
    written.clear();
    dispatcher.ProcessServerAnswer(Cmd("D 1"), "удалено 1"_w, 'D', "J");
    EXPECT_EQ(written, "DJ");
    std::string tree;
    QObject::connect(&dispatcher, &AnswerDispatcher::OperationTreeArrived,
                     [&](const std::string &a) { tree = a; });
    dispatcher.ProcessServerAnswer(Cmd("T"), "tree text", 'T', "T");
    EXPECT_EQ(tree, "tree text");
    std::vector<std::string> users;
    QObject::connect(
        &dispatcher, &AnswerDispatcher::UsersListArrived,
        [&](const std::vector<std::string> &n, const std::vector<bool> &) { users = n; });
    dispatcher.ProcessServerAnswer(Cmd("U"), "H\r\nPETR\r\nIVAN\r\n\r\nx", 'U', "U:");
    EXPECT_EQ(users, (std::vector<std::string>{"PETR", "IVAN"}));
    EXPECT_TRUE(link.sent.empty());
}

// The follow-ups of a form are one wait: the series ends whatever happens,
// and "Стоп" ends the rest.
TEST_F(AnswersInModelsOut, FollowUpsRunAsOneWaitThatTheUserCanStop)
{
    std::string answer = "line\r\n";
    for (int i = 0; i < 5; ++i)
        answer += "N:AUTO:R F" + std::to_string(i) + "\r\n";
    link.stopAfter = 2;
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), answer, 'R', "TabSheet");
    EXPECT_EQ(link.sent.size(), 2u);
    EXPECT_GE(link.begun, 1);
    EXPECT_EQ(link.begun, link.ended);

    // Unstopped, one answer sends at most its share.
    link.sent.clear();
    link.stopAfter = -1;
    answer = "line\r\n";
    for (int i = 0; i < 2 * kMaxFollowUpsPerAnswer; ++i)
        answer += "N:AUTO:A F" + std::to_string(i) + "\r\n";
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), answer, 'R', "TabSheet");
    EXPECT_EQ(static_cast<int>(link.sent.size()), kMaxFollowUpsPerAnswer);
}

// A follow-up is sent and its answer dispatched as its line is read: the
// other form is on its page before this form's page is filled and its
// list's click asks for anything; the form's stamp is the one after them.
TEST_F(AnswersInModelsOut, FollowUpsGoOutAsTheirLinesAreRead)
{
    answers["R OTHER"] = "other line";
    answers["A NOTE"] = "noted";
    QObject::connect(&link, &RequestLink::ExchangeAnswered, [this] { S.DataStamp = "ST2"; });
    QObject::connect(&dispatcher, &AnswerDispatcher::FormListFilled,
                     [this](int i) { told.push_back("list of " + pages.At(i).FormName); });
    dispatcher.ProcessServerAnswer(Cmd("R BAL"),
                                   "first\r\nN:AUTO:R OTHER\r\nsecond\r\nN:AUTO:A NOTE\r\nthird",
                                   'R', "TabSheet", Asker::User);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0].request, "R OTHER");
    EXPECT_EQ(link.sent[1].request, "A NOTE");
    const int bal = pages.IndexOf("Баланс"_w);
    const int other = pages.IndexOf("Другая"_w);
    // (The new page shows "Waiting for input..." first: its last fill counts.)
    const auto at = [this](const std::string &what) {
        return std::find(told.rbegin(), told.rend(), what).base() - told.begin();
    };
    EXPECT_LT(at("list of OTHER"), at("filled " + std::to_string(bal)));
    EXPECT_LT(at("filled " + std::to_string(other)), at("list of BAL"));
    EXPECT_EQ(Texts(pages.At(bal)), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(pages.At(bal).Stamp, "ST2");
    EXPECT_EQ(pages.CurrentIndex(), bal); // the follow-up's page stays behind
    EXPECT_EQ(link.begun, 1);
    EXPECT_EQ(link.ended, 1);
}

// Markup that cannot be removed is told once per such line, through the
// general error box.
TEST_F(AnswersInModelsOut, EachLineOfBadMarkupIsTold)
{
    struct BadMarkup : ReportMarkupPart {
        bool StripReportTags(std::string &line, const std::string &) override
        {
            return line.find("<BAD") == std::string::npos;
        }
    } markup;
    dispatcher.SetReportMarkup(&markup);
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "<BAD 1\r\nok\r\n<BAD 2", 'R', "TabSheet");
    dispatcher.SetReportMarkup(nullptr);
    EXPECT_EQ(messages,
              std::vector<UserMessage>(2, ErrorMessage("Ошибка обработки HTML разметки."_w)));
    EXPECT_EQ(messages[0].Text, "Ошибка!\r\nОшибка обработки HTML разметки.\r\n"_w);
}

// The page it closes is left for the page it came from, and that one for
// the page it came from in turn, which is asked for anew.
TEST_F(AnswersInModelsOut, AFormThatClosesItselfShowsItsCallerAgain)
{
    dispatcher.ProcessServerAnswer(Cmd("R OTHER"), "other", 'R', "TabSheet", Asker::User);
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "bal", 'R', "TabSheet", Asker::User);
    ASSERT_EQ(pages.Current()->Caption, "Баланс"_w);
    const int calling = pages.Add("Свод"_w, "SVOD");
    pages.SetStamp(calling, "ST1");
    pages.SetReturnCaption(pages.IndexOf("Другая"_w), "Свод"_w);
    told.clear();
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "a\r\nN:AUTO:#C:#close\r\nb"_w, 'R', "TabSheet",
                                   Asker::User);
    EXPECT_FALSE(pages.Find("Баланс"_w)->Shown);
    ASSERT_NE(pages.Current(), nullptr);
    EXPECT_EQ(pages.Current()->Caption, "Свод"_w);
    EXPECT_EQ(pages.Current()->Stamp, ""); // asked for anew
    EXPECT_TRUE(
        dispatcher.findChild<QTimer *>("BceButtonClickTimer")->isActive()); // the rest later
    EXPECT_EQ(std::find(told.begin(), told.end(), "processed"), told.end());
}

// A page that is not current is asked for again with its request; the
// journal page's refresh is the journal's; a page the user turns to while
// an answer is dispatched is not asked for.
TEST_F(AnswersInModelsOut, RefreshesAskForStalePagesOnly)
{
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), "bal", 'R', "TabSheet", Asker::User);
    answers["·R BAL"_w] = "fresh";
    dispatcher.RefreshFormSheet(0); // current: nothing
    EXPECT_TRUE(link.sent.empty());
    pages.SetStamp(0, "");
    dispatcher.RefreshFormSheet(0);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, "·R BAL"_w);
    EXPECT_EQ(link.sent[0].context, "_·R BAL"_w);
    EXPECT_EQ(Texts(pages.At(0)), std::vector<std::string>{"fresh"});
    EXPECT_EQ(pages.At(0).Freshness, PageFreshness::Current);

    told.clear();
    dispatcher.RefreshFormSheet(kJournalPage);
    EXPECT_EQ(told, std::vector<std::string>{"journal"});

    // While dispatching (here: inside a follow-up's answer) the page the
    // user turns to is left alone.
    link.sent.clear();
    pages.SetStamp(0, "");
    int chosenWhileBusy = 0;
    QObject::connect(&dispatcher, &AnswerDispatcher::FormListFilled, [&](int) {
        ++chosenWhileBusy;
        dispatcher.RefreshChosenPage();
    });
    dispatcher.ProcessServerAnswer(Cmd("R OTHER"), "other", 'R', "TabSheet");
    EXPECT_EQ(chosenWhileBusy, 1);
    EXPECT_TRUE(link.sent.empty());
    dispatcher.RefreshChosenPage(); // done: the active page, stale, is asked for
    EXPECT_EQ(link.sent.size(), 1u);
}
