// The client's SendRequest against the real qdm-server over both links: the
// login batches, a form and the data stamp.
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "core/LoginState.h"
#include "link/LinkState.h"
#include "link/SendRequest.h"
#include "platform/Qddll.h"
#include "support/ScriptedDialogs.h"

#include <filesystem>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

class ServerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLoginState();
        fs::create_directories(m_home.path() / "qdmcache");
        fs::create_directories(m_work.path() / "box");
        m_server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--dir", (m_work.path() / "box").string(), "--port", "0",
                                     "--books", (m_work.path() / "books.sqlite").string()});
        m_port = m_server->Port();
        ASSERT_NE(m_port, 0) << m_server->Output();
        IdTCPClient1.Host = "127.0.0.1";
        IdTCPClient1.Port = m_port;
        IdTCPClient1.BoundIP.clear();
    }
    void TearDown() override { TcpMode = false; }

    std::string Send(const std::string &request, char kind, const std::string &credentials)
    {
        std::string answer;
        SendRequest(request, kind, "_", credentials, StartHeader(), Dir(), answer);
        return answer;
    }
    std::string Dir() const { return (m_work.path() / "box").string() + "/"; }

    qdm::test::TempHome m_home;
    qdm::test::TempDir m_work;
    qdm::test::ScriptedDialogs m_dialogs;
    std::unique_ptr<ServerProcess> m_server;
    std::uint16_t m_port = 0;
};

TEST_F(ServerEndToEnd, LoginAndFormsOverBothLinks)
{
    const std::string credentials = "REG\xB7"
                                    "1\xB7";
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "TCP/IP" : "BOX");
        TcpMode = tcp;
        if (tcp) {
            std::string banner;
            SendRequest("nil", ' ', "", "", StartHeader(), "VERSION", banner);
            EXPECT_EQ(banner, std::string("ZRK-IP Bridge v.1.9U, DLL: ") + qddll::qddllver());
        }
        const auto batch1 = Sections(Send("E YC\r\nE\r\nI\r\nE\r\nR USERS", '_', credentials));
        ASSERT_EQ(batch1.size(), 3u);
        EXPECT_EQ(Lines(batch1[1]).at(9), "T");
        DataStamp.clear();
        const std::string plan = Send("R PLAN", 'R', credentials);
        EXPECT_EQ(Lines(plan).at(0), "План счетов"_w) << WinToUtf8(plan);
        EXPECT_FALSE(DataStamp.empty());
        const std::string balance = Send("R BALANS", 'R', credentials);
        EXPECT_NE(balance.find("Итого"_w), std::string::npos);
        EXPECT_EQ(Send("I", 'I',
                       "REG\xB7"
                       "9\xB7")
                      .rfind("E-", 0),
                  0u);
    }
}

} // namespace
} // namespace qdm::server::test
