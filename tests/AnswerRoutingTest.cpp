/*
 * Covers the pure routing helpers that decide where a server answer goes and how the text around
 * it is built. RouteAnswer picks a destination from the command letter and the context.
 * ReduceCommand strips the credentials and the options header from a sent command, and
 * FrameServerError wraps an error around that reduced command. AccountFromAnswer, ParseUsersList,
 * JournalQuery and PageRefreshRequest each turn an answer or the session state into text, with no
 * window involved.
 */
#include "pages/AnswerRouting.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/PageRequests.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(AnswerRouting, ByLetterAndContext)
{
    struct Case {
        char letter;
        const char *context;
        AnswerRoute route;
    };
    // The same letter can route differently by context: "U:" against "U", "J" against "_", and "T"
    // against "E". Case matters for 'a' against 'A' with these contexts.
    const Case cases[] = {
        {'A', "AUTO", AnswerRoute::Nothing},
        {'a', "x", AnswerRoute::AccountCreated},
        {'B', "", AnswerRoute::CommandLinePage},
        {'%', "", AnswerRoute::CommandLinePage},
        {'U', "U:", AnswerRoute::UserList},
        {'U', "U", AnswerRoute::CommandLinePage},
        {'0', "", AnswerRoute::Nothing},
        {'p', "", AnswerRoute::Nothing},
        {'O', "J", AnswerRoute::JournalReload},
        {'D', "J", AnswerRoute::DeleteAnswer},
        {'J', "J", AnswerRoute::JournalGrid},
        {'J', "_", AnswerRoute::JournalTextPage},
        {'N', "", AnswerRoute::BuiltInFormsPage},
        {'r', "TabSheet", AnswerRoute::FormPage},
        {'G', "AUTO:#CLOSE", AnswerRoute::FormPage},
        {'F', "Balance", AnswerRoute::PopupWindow},
        {'T', "T", AnswerRoute::OperationTree},
        {'T', "E", AnswerRoute::TreeTextPage},
        {'Q', "TabSheet", AnswerRoute::UnhandledPage},
    };
    // Streaming the letter and the context names the failing case.
    for (const auto &c : cases)
        EXPECT_EQ(RouteAnswer(c.letter, c.context), c.route) << c.letter << " " << c.context;
}

TEST(AnswerRouting, ReducedCommand)
{
    const std::string cred = "IVAN"_w + "·"_w + "pw" + "·"_w;
    const std::string shortHeader = "600A2L@@";
    const std::string longHeader = "600A2L@@" + std::string(24, ' ');
    // Everything before the delimiter that opens the command is dropped, so only "·R BAL" remains.
    EXPECT_EQ(ReduceCommand(cred + shortHeader + "·R BAL"_w, false), "·R BAL"_w);
    // A header padded with 24 blanks is cut just the same, and the trailing CR LF is dropped.
    EXPECT_EQ(ReduceCommand(cred + longHeader + "·R BAL\r\n"_w, false), "·R BAL"_w);
    EXPECT_EQ(ReduceCommand(cred + shortHeader + "·R BAL"_w, true), "·R BAL"_w);
    // With no delimiter the result is empty. An empty command passed with true gives the delimiter
    // alone.
    EXPECT_EQ(ReduceCommand("no dots at all", false), "");
    EXPECT_EQ(ReduceCommand("", true), "·"_w);
}

TEST(AnswerRouting, ErrorFrameAndInactivityHint)
{
    // A frame is needed only for an answer that starts with uppercase "E-", and only when the
    // context is not "U:".
    EXPECT_TRUE(NeedsErrorFrame("E-25: x", "TabSheet"));
    EXPECT_FALSE(NeedsErrorFrame("E-25: x", "U:"));
    EXPECT_FALSE(NeedsErrorFrame("e-25", "TabSheet"));
    EXPECT_FALSE(NeedsErrorFrame("OK E-25", "TabSheet"));

    const std::string framed = FrameServerError("·R BAL"_w, "E-25:", true);
    EXPECT_EQ(framed.find("следующая команда породила ошибку ·R BAL\r\n"_w), 0u);
    // The framed text opens with the heading and the reduced command, and it ends with the answer
    // after CR LF.
    EXPECT_EQ(framed.substr(framed.size() - 7), "\r\nE-25:");
    const std::string timedOut = FrameServerError("·R BAL"_w, "E-25:", false);
    // Passing false adds the disconnection reason, and the text then ends in a period.
    EXPECT_NE(timedOut.find("возможная причина:\r\nвы были отключены"_w), std::string::npos);
    EXPECT_EQ(timedOut.back(), '.');
}

TEST(AnswerRouting, AccountAndUsersAnswers)
{
    // The account is the word after lowercase "субсчет", ending at the next blank.
    EXPECT_EQ(AccountFromAnswer("Ok. субсчет 41.1 создан."_w), "41.1");
    EXPECT_EQ(AccountFromAnswer("субсчет 41.2"_w), "41.2");
    EXPECT_EQ(AccountFromAnswer("Субсчет 41.1 Создан"_w), ""); // matched in lower case only

    bool error = false;
    // The first line is a header, and names are read up to the first empty line.
    EXPECT_EQ(ParseUsersList("USERS\r\nIVAN\r\nPETR\r\n\r\nmore\r\n", error),
              (std::vector<std::string>{"IVAN", "PETR"}));
    EXPECT_FALSE(error);
    // An "E-" answer sets the error flag and gives no names.
    EXPECT_TRUE(ParseUsersList("E-04", error).empty());
    EXPECT_TRUE(error);
    EXPECT_TRUE(ParseUsersList("HEADER ONLY", error).empty());
    // The last name counts even without a closing CR LF.
    EXPECT_EQ(ParseUsersList("H\r\nIVAN", error), std::vector<std::string>{"IVAN"});
}

TEST(AnswerRouting, TheJournalQueryKeepsTheFilterInForce)
{
    // One journal query for every reload: a filter stays until it is cleared.
    Session session;
    session.PeriodFromMonth = 1;
    session.PeriodToMonth = 12;
    session.PeriodFromDay = 1;
    session.PeriodToDay = 31;
    session.OperatorFilter = "ALL";
    // The query is "J O MC=" followed by the months, the days and the filter, with the extra text
    // appended as given.
    EXPECT_EQ(JournalQuery(session, " X=1"), "J O MC=1,12 1,31 ALL X=1");
    session.OperatorFilter = "USER=IVAN,PETR";
    session.PeriodFromMonth = session.PeriodToMonth = 3;
    EXPECT_EQ(JournalQuery(session, ""), "J O MC=3,3 1,31 USER=IVAN,PETR");
}

TEST(PageRequests, RefreshRequestOfAPage)
{
    const std::string D = "·"_w;
    struct Case {
        const char *what;
        std::string hint;
        bool questionsShown;
        std::string answers;
        std::string request;
        char letter;
        std::string context;
    } cases[] = {
        {"the page's request", D + "R BAL", false, "", D + "R BAL", 'R', "_" + D + "R BAL"},
        {"the question answers", D + "R BAL", true, D + "R BAL" + D + "1", D + "R BAL" + D + "1",
         'R', "_" + D + "R BAL"},
        {"a client form", D + "G CF\r\nline", false, "", D + "G CF " + D + "\r\nline", 'G',
         "_" + D + "G CF\r\nline"},
        {"a client form of one line", D + "G CF", false, "", D + "G CF " + D, 'G',
         "_" + D + "G CF"},
        {"no hint", "", false, "", "", '_', "_"},
        {"no dot: the first letter", "X 1", false, "", "X 1", 'X', "_X 1"},
        {"a dot at the end", "R" + D, false, "", "R" + D, '_', "_R" + D},
    };
    for (const Case &c : cases) {
        // The context is always "_" plus the hint. With questions shown, the request is the
        // answers instead. A "G" form gets " ·" added after its first line. The letter follows the
        // first delimiter; it falls back to '_' with no hint or a trailing delimiter, and to the
        // first character when no delimiter exists.
        const PageRequest r = PageRefreshRequest(c.hint, c.questionsShown, c.answers);
        EXPECT_EQ(r.Request, c.request) << c.what;
        EXPECT_EQ(r.Letter, c.letter) << c.what;
        EXPECT_EQ(r.Context, c.context) << c.what;
    }
}
