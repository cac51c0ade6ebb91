// The login over the real server link, against a stand-in server on an
// exchange directory and a stand-in bridge on 127.0.0.1, answering in code
// page 866 as the server does.
#include "core/CodePages.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The server's answers by the command the request carries (requests arrive in
// code page 866, every line prefixed with the login data).
std::string ServerAnswer(const std::string &request866)
{
    const std::string request = DosToWin(request866);
    const std::string brk = "E-04: непpавильная команда\r\n"_w;
    std::string answer;
    if (request.find("E YC") != std::string::npos)
        answer = "2006\r\n" + brk + "OK\r\nServer\r\n2006\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nT\r\n" +
                 brk + "N:R PLAN\r\nT=T\r\n";
    else if (request.find("G TEMP") != std::string::npos)
        answer = "Виды операций\r\n"_w + brk + "journal\r\n" + brk + "IVANOV\r\n" + brk +
                 "Формы на сервере\r\n     Бухгалтерия \r\nPLAN     *План счетов\r\n"_w
                 "BAL      Баланс\r\n01       Основные средства"_w;
    else if (request.find("\xB7R  PLAN ") != std::string::npos)
        answer = "План счетов\r\n01 Основные средства\r\n"_w;
    else if (request.find("\xB7"
                          "F") != std::string::npos)
        answer = "Формы на сервере\r\n     Бухгалтерия\r\nPLAN     План счетов\r\n"_w
                 "BAL      Баланс\r\n"_w;
    else
        answer = brk;
    return WinToDos(answer, 255);
}

class LoginOverLink : public ::testing::Test {
protected:
    test::TempHome home;
    test::TempDir tmp;
    Session S;
    Link link{S};
    test::ScriptedDialogs dialogs{S};
    test::LinkRecorder recorder{link};
    LoginHooks hooks;
    LoginDialogFields fields;

    void SetUp() override
    {
        S.ClearLoginTables();
        recorder.realSleepCapMs = 3;
        fs::create_directories(tmp.path() / "Box");
        fields.Dir = Utf8ToWin((tmp.path() / "Box").string());
        fields.User = "ivanov";
        fields.Password = "pw";
    }
    void ExpectLoggedIn(const LoginResult &r)
    {
        ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn)
            << ::testing::PrintToString(dialogs.shownTextsUtf8())
            << ::testing::PrintToString(test::TextsUtf8(r.Messages));
        EXPECT_EQ(S.ReportYear, 2006);
        EXPECT_EQ(r.StartCommands, std::vector<std::string>{"R PLAN"});
        EXPECT_EQ(S.FormCaptionByName("PLAN"), "План счетов"_w);
        EXPECT_EQ(S.FormCaptionByName("01"), "Основные средства"_w);
        ASSERT_EQ(r.ServerForms.Children.size(), 1u);
        EXPECT_EQ(r.ServerForms.Children[0].Children.size(), 2u);
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_TRUE(r.Messages.empty());
    }
};

} // namespace

TEST_F(LoginOverLink, ExchangeDirectory)
{
    fields.TcpChecked = false;
    fields.BoxChecked = true;
    test::BoxTestServer server(tmp.path() / "Box", ServerAnswer);
    ExpectLoggedIn(RunLoginSequence(S, link, fields, hooks));
    // batch 1, batch 2, the forms list, one start command
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(LoginOverLink, Bridge)
{
    std::vector<std::string> requests;
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &req) {
            if (req.find("ZRKVERSION.IN") == 0)
                return std::string("ZRK-IP Bridge v.1.9U, DLL: v. 1.8 Crypt");
            return ServerAnswer(req);
        },
        &requests));
    fields.TcpChecked = true;
    fields.BoxChecked = false;
    fields.HostPort = "127.0.0.1:" + std::to_string(peer.port());
    ExpectLoggedIn(RunLoginSequence(S, link, fields, hooks));
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].rfind("ZRKVERSION.IN", 0), 0u);
}

TEST_F(LoginOverLink, AnUnreachableBridgeIsNoVersionConflict)
{
    // A refused port, and a host that never accepts whose wait the user
    // ends: the failure is shown as it is and the login ends, the dialog
    // hidden (no version conflict: the program goes on).
    struct StopAfterAWhile : WaitObserver {
        bool Waiting(std::chrono::milliseconds elapsed) override { return elapsed < 200ms; }
    } observer;
    link.SetWaitObserver(&observer);
    test::SilentHost silent;
    int refused = 0;
    {
        test::TcpTestPeer closed([](int) {});
        refused = closed.port();
    } // nothing listens there any more
    fields.TcpChecked = true;
    fields.BoxChecked = false;
    struct Case {
        int port;
        const char *begins;
    };
    for (const Case c :
         {Case{refused, "Ошибка!\r\nError#7 "}, Case{silent.port(), "Ошибка!\r\nE-00: "}}) {
        SCOPED_TRACE(c.port);
        dialogs.clear();
        fields.HostPort = "127.0.0.1:" + std::to_string(c.port);
        const LoginResult r = RunLoginSequence(S, link, fields, hooks);
        EXPECT_EQ(r.Outcome, LoginOutcome::EndedHidden);
        EXPECT_TRUE(dialogs.shown().empty()); // the link itself tells nothing more
        ASSERT_EQ(r.Messages.size(), 1u);
        EXPECT_EQ(r.Messages[0].Kind, BoxKind::Error);
        EXPECT_EQ(r.Messages[0].Text.rfind(Utf8ToWin(c.begins), 0), 0u)
            << WinToUtf8(r.Messages[0].Text);
        EXPECT_EQ(r.Messages[0].Text.find("Конфликт версий"_w), std::string::npos);
        EXPECT_FALSE(S.LoggedIn);
    }
    link.SetWaitObserver(nullptr);
}
