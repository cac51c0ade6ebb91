// The whole login sequence over both links against the real qdm-server and
// its demo books: what the dialog's button does, from the fields to the
// filled session.
#include "ServerProcess.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

// `S` is declared before `link` and `dialogs` because both are constructed with it, and members
// are constructed in declaration order.
class LoginAgainstServer : public ::testing::Test {
protected:
    void Start(bool yearChange = false)
    {
        // The login tables are cleared before the server starts. With `yearChange`, a `_NY_`
        // subdirectory is created inside Box, and the year-change test expects it to become the
        // exchange directory.
        S.ClearLoginTables();
        fs::create_directories(work.path() / "Box");
        if (yearChange)
            fs::create_directories(work.path() / "Box" / "_NY_");
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--dir", (work.path() / "Box").string(), "--port", "0",
                                     "--books", (work.path() / "books.sqlite").string()});
        port = server->Port();
        ASSERT_NE(port, 0) << server->Output();
    }
    LoginDialogFields Fields(bool tcp, const std::string &user, const std::string &password)
    {
        // Exactly one of the two link boxes is ticked. The host is the loopback address with this
        // server's port, and the directory path goes through Utf8ToWin.
        LoginDialogFields f;
        f.TcpChecked = tcp;
        f.BoxChecked = !tcp;
        f.HostPort = "127.0.0.1:" + std::to_string(port);
        f.Dir = Utf8ToWin((work.path() / "Box").string());
        f.User = user;
        f.Password = password;
        return f;
    }

    qdm::test::TempHome home;
    qdm::test::TempDir work;
    Session S;
    Link link{S};
    qdm::test::ScriptedDialogs dialogs{S};
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
    LoginHooks hooks;
};

} // namespace

TEST_F(LoginAgainstServer, DemoUserLogsInOverBothLinks)
{
    Start();
    // Both links run in turn against one session and one server: TCP first, then the exchange
    // directory.
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "TCP/IP" : "BOX");
        LoginDialogFields f = Fields(tcp, "reg", "1");
        const LoginResult r = RunLoginSequence(S, link, f, hooks);
        ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn)
            << ::testing::PrintToString(qdm::test::TextsUtf8(r.Messages)) << server->Output();
        EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
        EXPECT_TRUE(r.Messages.empty())
            << ::testing::PrintToString(qdm::test::TextsUtf8(r.Messages));
        // The user is typed as "reg" and is expected back in the session as "REG".
        EXPECT_EQ(S.UserName, "REG");
        EXPECT_NE(S.ReportYear, 0);
        EXPECT_EQ(S.FirstYear, S.SecondYear);
        EXPECT_EQ(r.StartCommands, std::vector<std::string>{"R PLAN"});
        EXPECT_NE(S.FormCaptionByName("PLAN"), "TEMP~~~");
        EXPECT_NE(S.FormCaptionByName("KASSA"), "TEMP~~~");
        int forms = 0;
        // Forms are counted both inside groups and at the top level of the server's form tree; at
        // least 10 are expected.
        for (const ServerFormsNode &g : r.ServerForms.Children)
            for (const ServerFormsNode &n : g.Children)
                forms += n.IsForm ? 1 : 0;
        for (const ServerFormsNode &n : r.ServerForms.Children)
            forms += n.IsForm ? 1 : 0;
        EXPECT_GE(forms, 10);
        EXPECT_NE(r.MainCaption.find("REG, "), std::string::npos);
    }
}

TEST_F(LoginAgainstServer, RefusedUsers)
{
    Start();
    LoginDialogFields guest = Fields(false, "GUEST", "3");
    const LoginResult refused = RunLoginSequence(S, link, guest, hooks);
    // GUEST is refused with the single message "Доступ запрещен" and gets the dialog again.
    EXPECT_EQ(refused.Outcome, LoginOutcome::DialogAgain);
    EXPECT_EQ(qdm::test::TextsUtf8(refused.Messages), std::vector<std::string>{"Доступ запрещен"});

    LoginDialogFields wrong = Fields(true, "REG", "wrong");
    const LoginResult r = RunLoginSequence(S, link, wrong, hooks);
    EXPECT_EQ(r.Outcome, LoginOutcome::DialogAgain);
    // A wrong password puts focus back on the user field. It yields one message beginning
    // "Ошибка\rE-", shows no dialogs, and leaves the session logged out.
    EXPECT_EQ(r.Focus, DialogField::User);
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(qdm::test::TextsUtf8(r.Messages)[0].rfind("Ошибка\rE-", 0), 0u);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(S.LoggedIn);
}

TEST_F(LoginAgainstServer, YearChangeWhenTheComputerIsInTheNewYear)
{
    Start(true);
    LoginDialogFields f = Fields(false, "REG", "1");
    // A computer already in the year after the server's working year.
    S.ResetLoginState();
    // The probe logs in with no date given, which reveals the server's working year.
    const LoginResult probe = RunLoginSequence(S, link, f, hooks);
    ASSERT_EQ(probe.Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(qdm::test::TextsUtf8(probe.Messages));
    const int year = S.FirstYear;
    f = Fields(false, "REG", "1");
    // The second login is dated 10 January of the next year; with a working year of 2026 that is
    // 2027-01-10. The first year must stay 2026, while the second and report years become 2027 and
    // the exchange directory ends in `_NY_\`.
    const LoginResult r = RunLoginSequence(S, link, f, hooks, QDate(year + 1, 1, 10));
    ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(qdm::test::TextsUtf8(r.Messages));
    EXPECT_EQ(S.FirstYear, year);
    EXPECT_EQ(S.SecondYear, year + 1);
    EXPECT_EQ(S.ReportYear, year + 1);
    EXPECT_TRUE(S.ExchangeDir.ends_with("_NY_\\"));
    EXPECT_TRUE(S.OptionsPeriod.SecondYearEnabled);
}

} // namespace qdm::server::test
