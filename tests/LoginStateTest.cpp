/*
 * Tests the login state kept in globals, with a fixture that resets it around each test and
 * installs a request sender that records every call and replies with answer. ResetLoginState is
 * checked to restore start values while leaving ExeDir alone. ClearLoginTables is checked to keep
 * only the three built-in form rows. Further tests cover alias and caption lookup, cutting a form
 * name from a caption, and AccountTitle, which asks the server only when the registry fails and
 * gives the code back on any failure. The rest covers link-failure texts and the bounds of
 * TCommandsNArray.
 */
#include "core/LoginState.h"

#include "core/LinkFailure.h"
#include "core/Win1251.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qdm;

namespace {

// Resets the login state around each test and records what is sent.
class LoginStateTest : public ::testing::Test {
protected:
    // Holds one recorded call; its fields are in a different order from the sender's arguments,
    // with kind last, so the lambda reorders them when it stores a call.
    struct Sent {
        std::string request, context, credentials, header, dir;
        char kind;
    };
    std::vector<Sent> sent;
    // The reply every request gets; empty until a test sets it.
    std::string answer;

    void SetUp() override
    {
        ResetLoginState();
        ClearLoginTables();
        // The lambda captures this, so TearDown must install nullptr before the fixture is
        // destroyed.
        SetRequestSender([this](const std::string &r, char k, const std::string &c,
                                const std::string &cr, const std::string &h, const std::string &d) {
            sent.push_back({r, c, cr, h, d, k});
            return answer;
        });
    }
    void TearDown() override
    {
        SetRequestSender(nullptr);
        ResetLoginState();
    }
};

} // namespace

TEST_F(LoginStateTest, ResetGivesStartValues)
{
    UserName = "IVANOV";
    Credentials = "x";
    OptionsHeader = "12345678";
    ReportYear = 2024;
    LoggedIn = true;
    PeriodColor = 0xFF00FF;
    FormFont.Name = "Arial";
    Aliases[0] = {"T", "T ALT"};
    // ExeDir is kept in home to show that reset leaves it untouched; it is cleared afterwards so
    // later tests do not inherit the path.
    const std::string home = ExeDir = "/somewhere/";

    ResetLoginState();

    // An 8-character code padded with blanks to exactly 32 characters.
    EXPECT_EQ(OptionsHeader, "600A2L@@                        ");
    EXPECT_EQ(OptionsHeader.size(), 32u);
    EXPECT_EQ(UserName, "");
    EXPECT_EQ(Credentials, "");
    EXPECT_EQ(ReportYear, 0);
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(PeriodColor, 0);
    EXPECT_EQ(FormFont, FontInfo{});
    EXPECT_EQ(FormsCount, 0);
    EXPECT_EQ(Aliases[0].Value, "");
    EXPECT_EQ(FormsRegistry[0].Name, "");
    EXPECT_EQ(ExeDir, home); // the home is fixed for the run
    ExeDir.clear();
}

TEST_F(LoginStateTest, SecondLoginDoesNotSeeTheFirstOnesTables)
{
    Aliases[0] = {"T", "T ALT"};
    FormsRegistry[3] = {"BALANS", "Баланс"_w, {}};
    FormsRegistry[4] = {"OBOROT", "Обороты"_w, {}};
    // Rows 0 to 4 are in use; clearing drops the count to 3, keeping only the built-in rows 0 to
    // 2.
    FormsCount = 5;

    ClearLoginTables();

    EXPECT_EQ(FormsCount, 3);
    EXPECT_EQ(LookupAlias("T"), "T");
    // TEMP~~~ is the caption given for a name no row holds.
    EXPECT_EQ(FormCaptionByName("BALANS"), "TEMP~~~");
    EXPECT_EQ(FormsRegistry[3].Name, "");
    EXPECT_EQ(FormsRegistry[0].Name, "ПЛАН"_w);
    EXPECT_EQ(FormsRegistry[1].Caption, "План счетов"_w);
    EXPECT_EQ(FormsRegistry[2].Caption, "Формы на сервере"_w);
}

TEST_F(LoginStateTest, LookupAlias)
{
    EXPECT_EQ(LookupAlias("t"), "t"); // empty table
    Aliases[0] = {"F", "F MY"};
    Aliases[1] = {"T", "T ALT"};
    // The search stops at the first row with an empty Value (row 2), so X maps to itself.
    Aliases[3] = {"X", "NEVER"}; // after the row with an empty Value
    struct Case {
        std::string name, want;
    } cases[] = {
        {"t", "T ALT"}, {"T", "T ALT"}, {"f", "F MY"}, {"X", "X"}, {"unknown", "unknown"}, {"", ""},
    };
    // Names match without regard to Latin case, the stored Value comes back as is, and an unknown
    // or empty name comes back unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(LookupAlias(c.name), c.want) << c.name;
}

TEST_F(LoginStateTest, FormCaptionByName)
{
    FormsRegistry[3] = {"BALANS", "Баланс"_w, {}};
    // Any path up to the last backslash or slash is cut off and Latin letters are upper-cased
    // before rows below FormsCount are compared.
    FormsCount = 4;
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
        EXPECT_EQ(FormCaptionByName(c.name), c.want) << c.name;
}

TEST_F(LoginStateTest, FormNameFromCaption)
{
    // The name is taken after "·R " up to the next "·" and trimmed; a caption that is exactly "·F"
    // gives F, and anything else without a name gives temp~~~.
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

TEST_F(LoginStateTest, AccountTitleUsesTheRegistryBeforeTheServer)
{
    // Credentials are the user and password, each followed by a dot.
    Credentials = "IVANOV" + "·"_w + "pw" + "·"_w;
    ExchangeDir = "C:\\_REG_\\";
    // A name the registry knows gives its caption without any request, so nothing is sent.
    EXPECT_EQ(AccountTitle("PLAN"), "План счетов"_w);
    EXPECT_TRUE(sent.empty());

    answer = "Касса"_w;
    // Row 0 is skipped, so ПЛАН goes to the server as an E request carrying the current
    // credentials, header and exchange directory, and the answer becomes the title.
    EXPECT_EQ(AccountTitle("ПЛАН"_w), "Касса"_w); // row 0 is not searched
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, "E [n2 " + "ПЛАН"_w + "]");
    EXPECT_EQ(sent[0].kind, 'E');
    EXPECT_EQ(sent[0].context, "E");
    EXPECT_EQ(sent[0].credentials, Credentials);
    EXPECT_EQ(sent[0].header, OptionsHeader);
    EXPECT_EQ(sent[0].dir, ExchangeDir);
}

TEST_F(LoginStateTest, AccountTitleGivesTheCodeBackOnAnyFailure)
{
    const std::vector<std::string> failures = {
        "E-25: операция вне базы этого года"_w,
        "Error#9 Unable to connect",
        "Error#0 - Unknown error.",
        "E-00: Can not get a reply from server.",
        "E-02 Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w,
        "Ошибка криптования вщникла в библиотеке QDDLL.DLL"_w,
        "Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w,
        "Couldn't wait for the server to close C:\\_REG_\\123.OUT file.",
        "Failure to read C:\\_REG_\\123.OUT file.",
    };
    // Both link failures and E- error answers make AccountTitle return the code itself.
    for (const auto &a : failures) {
        answer = a;
        EXPECT_EQ(AccountTitle("50"), "50") << a;
    }
    // With no sender at all, the code also comes back.
    SetRequestSender(nullptr);
    EXPECT_EQ(AccountTitle("51"), "51");
}

// Only the link's own texts count; a leading blank or an ordinary server error such as E-04 does
// not.
TEST(LinkFailure, RecognisesOnlyTheLinksOwnTexts)
{
    struct Case {
        std::string answer;
        bool failure;
    } cases[] = {
        {"Error#3 Не могу PINGануть сервер"_w, true},
        {"E-00: Соединение прекращено сервером (Connection closed gracefully)."_w, true},
        {"E-02 Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w, true},
        {"Ошибка криптования вщникла в библиотеке QDDLL.DLL"_w, true},
        {"Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w, true},
        {"Couldn't wait for the server to close X.OUT file.", true},
        {"Failure to read X.OUT file.", true},
        {"E-04: непpавильная команда"_w, false},
        {"E-25:", false},
        {"Касса"_w, false},
        {"", false},
        {" Error#1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsLinkFailure(c.answer), c.failure) << c.answer;
}

// Valid cells are rows 0 to 10000 and columns 0 to 20; reads outside give an empty string, and
// writes outside return false without growing the array.
TEST(CommandsNArray, GrowsOnDemandAndRefusesWritesOutsideItsBounds)
{
    TCommandsNArray a;
    EXPECT_EQ(a.at(0, 0), "");
    EXPECT_EQ(a.at(10000, 20), "");
    EXPECT_TRUE(a.set(5, 13, "R BAL"));
    // Setting row 5 allocates rows 0 to 5, which is 6 rows.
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
    // The refused writes, INT32_MAX included, left the row count where the write at row 10000 put
    // it.
    EXPECT_EQ(a.allocatedRows(), 10001);
    a.clear();
    EXPECT_EQ(a.at(5, 13), "");
}
