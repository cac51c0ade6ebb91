// The client's link against the real qdm-server over both links: the
// login batches, a form and the data stamp.
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "core/Session.h"
#include "link/Link.h"
#include "platform/Qddll.h"
#include "support/ScriptedDialogs.h"

#include <filesystem>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

// Starts the real server as a child process, with its box directory and books file in a temporary
// directory, and points the client's Session at its port on 127.0.0.1. Each request then goes
// through the client's own Link. SendWith sets the credentials and options header on the session
// before every call, because Link takes them from there. The test runs the same exchanges twice,
// switching TcpMode, so both links are covered.
class ServerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_home.path() / "qdmcache");
        fs::create_directories(m_work.path() / "box");
        // With "--port 0" the server picks a free port, and Port() reads it from the server's
        // output; 0 means the line never came.
        m_server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--dir", (m_work.path() / "box").string(), "--port", "0",
                                     "--books", (m_work.path() / "books.sqlite").string()});
        m_port = m_server->Port();
        ASSERT_NE(m_port, 0) << m_server->Output();
        m_session.IdTCPClient1.Host = "127.0.0.1";
        m_session.IdTCPClient1.Port = m_port;
        m_session.IdTCPClient1.BoundIP.clear();
    }

    LinkReply SendWith(const std::string &request, char kind, const std::string &credentials,
                       const std::string &dir)
    {
        m_session.Credentials = credentials;
        // The header is reset for each request to the start-up form, "600A2L@@" padded to 32
        // characters.
        m_session.OptionsHeader = StartHeader();
        return m_link.SendRequest({request, kind, "_", HeaderKind::Options, dir});
    }
    std::string Send(const std::string &request, char kind, const std::string &credentials)
    {
        return SendWith(request, kind, credentials, Dir()).Answer;
    }
    std::string Dir() const { return (m_work.path() / "box").string() + "/"; }

    qdm::test::TempHome m_home;
    qdm::test::TempDir m_work;
    Session m_session;
    Link m_link{m_session};
    qdm::test::ScriptedDialogs m_dialogs{m_session};
    std::unique_ptr<ServerProcess> m_server;
    std::uint16_t m_port = 0;
};

TEST_F(ServerEndToEnd, LoginAndFormsOverBothLinks)
{
    const std::string credentials = "REG\xB7"
                                    "1\xB7";
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "TCP/IP" : "BOX");
        m_session.TcpMode = tcp;
        if (tcp) {
            // Over TCP only, "VERSION" in place of the directory, with request "nil" and no
            // credentials, asks for the banner.
            const std::string banner = SendWith("nil", ' ', "", "VERSION").Answer;
            EXPECT_EQ(banner, std::string("ZRK-IP Bridge v.1.9U, DLL: ") + qddll::qddllver());
        }
        // Five lines give three sections because Sections cuts at each bare "E" answer: the two
        // "E" lines split the answers to "E YC", "I" and "R USERS".
        const auto batch1 = Sections(Send("E YC\r\nE\r\nI\r\nE\r\nR USERS", '_', credentials));
        ASSERT_EQ(batch1.size(), 3u);
        EXPECT_EQ(Lines(batch1[1]).at(9), "T");
        // The stamp is cleared first, so a non-empty stamp afterwards shows that the form's answer
        // set it.
        m_session.DataStamp.clear();
        const std::string plan = Send("R PLAN", 'R', credentials);
        EXPECT_EQ(Lines(plan).at(0), "План счетов"_w) << WinToUtf8(plan);
        EXPECT_FALSE(m_session.DataStamp.empty());
        const std::string balance = Send("R BALANS", 'R', credentials);
        EXPECT_NE(balance.find("Итого"_w), std::string::npos);
        // The same user with password "9" instead of "1" is refused with an answer starting "E-".
        EXPECT_EQ(Send("I", 'I',
                       "REG\xB7"
                       "9\xB7")
                      .rfind("E-", 0),
                  0u);
    }
}

} // namespace
} // namespace qdm::server::test
