/*
 * Checks Session's login state and lookup tables, the account title request sent through a link,
 * the status panel texts, and the bounds of TCommandsNArray. ClearLoginTables runs in SetUp, so
 * each test starts from three fixed registry rows and an empty alias table. The fixture's FakeLink
 * answers every request with the current value of answer and records each request in sent. A test
 * therefore sets answer before a call and inspects sent after it.
 */
#include "core/Session.h"

#include "core/CommandsNArray.h"
#include "core/ExeDir.h"
#include "core/Win1251.h"
#include "link/AccountTitle.h"
#include "support/FakeLink.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace qdm;

namespace {

// A fresh session with its tables cleared, and a fake link that records
// what is sent.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { S.ClearLoginTables(); }

    Session S;
    test::FakeReply answer{""};
    // The lambda reads answer when each request is made, not when the link is built, so
    // reassigning answer changes later replies.
    test::FakeLink link{S, [this](const LinkRequest &) { return answer; }};
    // Declared after link, so it binds to a member that has already been built.
    std::vector<test::FakeLink::Sent> &sent = link.sent;
};

} // namespace

TEST_F(SessionTest, ResetGivesStartValues)
{
    S.UserName = "IVANOV";
    S.Credentials = "x";
    S.OptionsHeader = "12345678";
    S.ReportYear = 2024;
    S.LoggedIn = true;
    S.PeriodColor = 0xFF00FF;
    S.FormFont.Name = "Arial";
    S.Aliases[0] = {"T", "T ALT"};
    // ExeDir is a global. It is set and saved here to show that the reset leaves it alone, and
    // cleared afterwards so later tests do not see it.
    const std::string home = ExeDir = "/somewhere/";

    S.ResetLoginState();

    // The reset header is a fixed 8-character start padded with spaces to 32 characters.
    EXPECT_EQ(S.OptionsHeader, "600A2L@@                        ");
    EXPECT_EQ(S.OptionsHeader.size(), 32u);
    EXPECT_EQ(S.UserName, "");
    EXPECT_EQ(S.Credentials, "");
    EXPECT_EQ(S.ReportYear, 0);
    EXPECT_FALSE(S.LoggedIn);
    EXPECT_EQ(S.PeriodColor, 0);
    EXPECT_EQ(S.FormFont, FontInfo{});
    EXPECT_EQ(S.FormsCount, 0);
    EXPECT_EQ(S.Aliases[0].Value, "");
    EXPECT_EQ(S.FormsRegistry[0].Name, "");
    EXPECT_EQ(ExeDir, home); // the home is fixed for the run
    ExeDir.clear();
}

TEST_F(SessionTest, SecondLoginDoesNotSeeTheFirstOnesTables)
{
    S.Aliases[0] = {"T", "T ALT"};
    S.FormsRegistry[3] = {"BALANS", "Баланс"_w, {}};
    S.FormsRegistry[4] = {"OBOROT", "Обороты"_w, {}};
    S.FormsCount = 5;

    // Clearing drops every registry row after the three fixed ones, along with all aliases. Names
    // from the first login then neither resolve nor find a caption, and FormsCount goes back to 3.
    S.ClearLoginTables();

    EXPECT_EQ(S.FormsCount, 3);
    EXPECT_EQ(S.LookupAlias("T"), "T");
    EXPECT_EQ(S.FormCaptionByName("BALANS"), "TEMP~~~");
    EXPECT_EQ(S.FormsRegistry[3].Name, "");
    EXPECT_EQ(S.FormsRegistry[0].Name, "ПЛАН"_w);
    EXPECT_EQ(S.FormsRegistry[1].Caption, "План счетов"_w);
    EXPECT_EQ(S.FormsRegistry[2].Caption, "Формы на сервере"_w);
}

TEST_F(SessionTest, LookupAlias)
{
    // The lookup ignores case and returns the alias's Value. It stops at the first row with an
    // empty Value, so row 3, which comes after the empty row 2, is never reached. An unmatched
    // name, the empty name included, comes back unchanged.
    EXPECT_EQ(S.LookupAlias("t"), "t"); // empty table
    S.Aliases[0] = {"F", "F MY"};
    S.Aliases[1] = {"T", "T ALT"};
    S.Aliases[3] = {"X", "NEVER"}; // after the row with an empty Value
    struct Case {
        std::string name, want;
    } cases[] = {
        {"t", "T ALT"}, {"T", "T ALT"}, {"f", "F MY"}, {"X", "X"}, {"unknown", "unknown"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S.LookupAlias(c.name), c.want) << c.name;
}

TEST_F(SessionTest, FormCaptionByName)
{
    // Only the last part of a path is compared, after either kind of separator. Latin letters are
    // upper-cased, so "plan" matches, but Cyrillic ones are not. An unknown name gives "TEMP~~~".
    // A trailing separator leaves an empty name, which meets row 4, the first free row, and so
    // gives an empty caption.
    S.FormsRegistry[3] = {"BALANS", "Баланс"_w, {}};
    S.FormsCount = 4;
    struct Case {
        std::string name, want;
    } cases[] = {
        {"C:\\FORMS\\plan", "План счетов"_w},
        {"/home/user/forms/plan", "План счетов"_w},
        {"plan", "План счетов"_w},
        {"ПЛАН"_w, "План счетов"_w},
        {"план"_w, "TEMP~~~"}, // only Latin letters are upper-cased
        {"balans", "Баланс"_w},
        {"unknown", "TEMP~~~"},
        {"C:\\FORMS\\", ""}, // compares '' with the first free row
        {"f", "Формы на сервере"_w},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S.FormCaptionByName(c.name), c.want) << c.name;
}

// A row past a table's end is refused, not written over the next member.
TEST_F(SessionTest, LoginTablesRefuseRowsPastTheirEnd)
{
    // Both the non-const and the const operator[] throw std::out_of_range one row past the end,
    // while row RegistryRows - 1 can still be read.
    const Session &C = S;
    EXPECT_EQ(C.FormsRegistry[RegistryRows - 1].Name, "");
    EXPECT_THROW(S.FormsRegistry[RegistryRows], std::out_of_range);
    EXPECT_THROW(C.Aliases[AliasRows], std::out_of_range);
}

TEST_F(SessionTest, FormNameFromCaption)
{
    const std::string dot = "·"_w;
    struct Case {
        std::string s, want;
    } cases[] = {
        {dot + "R BAL" + dot + "X", "BAL"},
        {dot + "F", "F"},
        {"  ", "temp~~~"},
        {"", "temp~~~"},
        {"BAL", "BAL"},
        {"R  PLAN " + dot + "Q", "PLAN"},
        {dot + "R " + dot, "temp~~~"},
        {dot + "F ", "temp~~~"}, // not exactly "·F": cut before its "·"
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormNameFromCaption(c.s), c.want) << c.s;
}

TEST_F(SessionTest, AccountTitleUsesTheRegistryBeforeTheServer)
{
    S.Credentials = "IVANOV" + "·"_w + "pw" + "·"_w;
    S.ExchangeDir = "C:\\_REG_\\";
    // "PLAN" is found in the registry by its upper-cased form, so the title comes back without any
    // request.
    EXPECT_EQ(AccountTitle(S, link, "PLAN"), "План счетов"_w);
    EXPECT_TRUE(sent.empty());

    answer = "Касса"_w;
    // Row 0 is skipped in the search, so this name goes to the server as an 'E' request carrying
    // the session's credentials, header and exchange directory.
    EXPECT_EQ(AccountTitle(S, link, "ПЛАН"_w), "Касса"_w); // row 0 is not searched
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, "E [n2 " + "ПЛАН"_w + "]");
    EXPECT_EQ(sent[0].kind, 'E');
    EXPECT_EQ(sent[0].context, "E");
    EXPECT_EQ(sent[0].credentials, S.Credentials);
    EXPECT_EQ(sent[0].header, S.OptionsHeader);
    EXPECT_EQ(sent[0].dir, S.ExchangeDir);
}

TEST_F(SessionTest, AccountTitleGivesTheCodeBackOnAnyFailure)
{
    // The first reply has only an error text. The others have a failed outcome, and the last has a
    // text that would pass as a title, so the outcome must be checked and not just the text.
    const std::vector<test::FakeReply> failures = {
        {"E-25: операция вне базы этого года"_w},
        {"Error#9 Unable to connect", LinkOutcome::NoConnection},
        {"Error#0 - Unknown error.", LinkOutcome::RequestNotWritten},
        {"E-00: Can not get a reply from server.", LinkOutcome::NoReply},
        {"E-02 Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w, LinkOutcome::CompressionError},
        {"Ошибка криптования вщникла в библиотеке QDDLL.DLL"_w, LinkOutcome::DecipherFailure},
        {"Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w, LinkOutcome::DecompressFailure},
        {"Couldn't wait for the server to close C:\\_REG_\\123.OUT file.",
         LinkOutcome::AnswerFileError},
        {"Failure to read C:\\_REG_\\123.OUT file.", LinkOutcome::AnswerFileError},
        // A link failure whose text looks like an account title.
        {"Касса"_w, LinkOutcome::ConnectionClosed},
    };
    for (const auto &a : failures) {
        answer = a;
        EXPECT_EQ(AccountTitle(S, link, "50"), "50") << a.Answer;
    }
}

// The status panels' texts are kept as they are put, panel by panel, and
// every text is announced: logic can be checked by what it says, without a
// window.
TEST_F(SessionTest, StatusTextsAreKeptByPanelAndAnnounced)
{
    std::vector<std::pair<std::string, int>> posted;
    // StatusPosted is a Qt signal, and the lambda records every post in the order it is made.
    QObject::connect(&S, &Session::StatusPosted,
                     [&](const std::string &t, int panel) { posted.emplace_back(t, panel); });
    EXPECT_EQ(S.StatusText(0), "");
    S.ShowStatus("Готов"_w, 0);
    S.ShowStatus("On-line", 2);
    // This writes to panel 0 and replaces the earlier text there. Panels never set and indices out
    // of range read as empty.
    S.StatusMessageBeep("Beep");
    EXPECT_EQ(S.StatusText(0), "Beep");
    EXPECT_EQ(S.StatusText(1), "");
    EXPECT_EQ(S.StatusText(2), "On-line");
    EXPECT_EQ(S.StatusText(7), "");
    EXPECT_EQ(S.StatusText(-1), "");
    EXPECT_EQ(posted, (std::vector<std::pair<std::string, int>>{
                          {"Готов"_w, 0}, {"On-line", 2}, {"Beep", 0}}));
}

TEST(CommandsNArray, GrowsOnDemandAndRefusesWritesOutsideItsBounds)
{
    // Rows are allocated only up to the highest row written. Reads beyond them, or outside the
    // bounds, return an empty string. Valid rows are 0 to 10000 and valid columns 0 to 20. A
    // refused set writes nothing and allocates nothing, and clear() drops the stored text.
    TCommandsNArray a;
    EXPECT_EQ(a.at(0, 0), "");
    EXPECT_EQ(a.at(10000, 20), "");
    EXPECT_TRUE(a.set(5, 13, "R BAL"));
    EXPECT_EQ(a.allocatedRows(), 6);
    EXPECT_EQ(a.at(5, 13), "R BAL");
    EXPECT_EQ(a.at(4, 13), "");
    EXPECT_TRUE(a.set(10000, 20, "last"));
    EXPECT_EQ(a.at(10000, 20), "last");
    struct Cell {
        int row, col;
    } outside[] = {{-1, 0}, {10001, 0}, {0, -1}, {0, 21}, {INT32_MAX, 0}};
    for (const auto &c : outside) {
        EXPECT_FALSE(a.set(c.row, c.col, "x")) << c.row << "," << c.col;
        EXPECT_EQ(a.at(c.row, c.col), "");
    }
    EXPECT_EQ(a.allocatedRows(), 10001);
    a.clear();
    EXPECT_EQ(a.at(5, 13), "");
}
