// The whole login sequence over both links against the real qdm-server and
// its demo books: what the dialog's button does, from the fields to the
// filled session.
#include "ServerProcess.h"
#include "core/LoginState.h"
#include "core/Win1251.h"
#include "link/LinkState.h"
#include "link/LoginSequence.h"
#include "link/SendRequest.h"
#include "settings/ReportPeriod.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

class LoginAgainstServer : public ::testing::Test {
protected:
    void Start(bool yearChange = false)
    {
        ResetLoginState();
        ClearLoginTables();
        OptionsPeriod.Reset();
        InstallLink();
        fs::create_directories(work.path() / "Box");
        if (yearChange)
            fs::create_directories(work.path() / "Box" / "_NY_");
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--dir", (work.path() / "Box").string(), "--port", "0",
                                     "--books", (work.path() / "books.sqlite").string()});
        port = server->Port();
        ASSERT_NE(port, 0) << server->Output();
    }
    void TearDown() override
    {
        SetRequestSender(nullptr);
        TcpMode = false;
        ResetLoginState();
        OptionsPeriod.Reset();
    }
    LoginDialogFields Fields(bool tcp, const std::string &user, const std::string &password)
    {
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
    qdm::test::ScriptedDialogs dialogs;
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
    LoginHooks hooks;
};

} // namespace

TEST_F(LoginAgainstServer, DemoUserLogsInOverBothLinks)
{
    Start();
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "TCP/IP" : "BOX");
        LoginDialogFields f = Fields(tcp, "reg", "1");
        const LoginResult r = RunLoginSequence(f, hooks);
        ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn)
            << ::testing::PrintToString(dialogs.shownTextsUtf8()) << server->Output();
        EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
        EXPECT_EQ(UserName, "REG");
        EXPECT_NE(ReportYear, 0);
        EXPECT_EQ(FirstYear, SecondYear);
        EXPECT_EQ(r.StartCommands, std::vector<std::string>{"R PLAN"});
        EXPECT_NE(FormCaptionByName("PLAN"), "TEMP~~~");
        EXPECT_NE(FormCaptionByName("KASSA"), "TEMP~~~");
        int forms = 0;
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
    EXPECT_EQ(RunLoginSequence(guest, hooks).Outcome, LoginOutcome::DialogAgain);
    EXPECT_EQ(dialogs.shownTextsUtf8(), std::vector<std::string>{"Доступ запрещен"});

    dialogs.clear();
    LoginDialogFields wrong = Fields(true, "REG", "wrong");
    const LoginResult r = RunLoginSequence(wrong, hooks);
    EXPECT_EQ(r.Outcome, LoginOutcome::DialogAgain);
    EXPECT_EQ(r.Focus, DialogField::User);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shownTextsUtf8()[0].rfind("Ошибка\rE-", 0), 0u);
    EXPECT_FALSE(LoggedIn);
}

TEST_F(LoginAgainstServer, YearChangeWhenTheComputerIsInTheNewYear)
{
    Start(true);
    LoginDialogFields f = Fields(false, "REG", "1");
    // A computer already in the year after the server's working year.
    ResetLoginState();
    const LoginResult probe = RunLoginSequence(f, hooks);
    ASSERT_EQ(probe.Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(dialogs.shownTextsUtf8());
    const int year = FirstYear;
    f = Fields(false, "REG", "1");
    const LoginResult r = RunLoginSequence(f, hooks, QDate(year + 1, 1, 10));
    ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_EQ(FirstYear, year);
    EXPECT_EQ(SecondYear, year + 1);
    EXPECT_EQ(ReportYear, year + 1);
    EXPECT_TRUE(ExchangeDir.ends_with("_NY_\\"));
    EXPECT_TRUE(OptionsPeriod.SecondYearEnabled);
}

} // namespace qdm::server::test
