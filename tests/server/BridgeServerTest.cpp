/*
 * Tests a TCP bridge that answers requests from a demo database. Each test starts a bridge on a
 * loopback port, sends packed frames through Exchange or a TcpTestClient, and checks the answer:
 * the database stamp, then "DUVO*END", then the server's answer in DOS text. BridgeServerTest
 * starts one bridge in SetUp. BridgeUnderAttack builds its bridge inside each test from small
 * BridgeLimits, so Start must run before Served or Holder touch m_bridge. The cases cover the
 * version probe, stamps after changes, logging, malformed frames, concurrent clients, routing to
 * the year-change database and limits on held bytes, connections and silence.
 */
#include "server/BridgeServer.h"

#include "ServerTestSupport.h"
#include "TcpTestClient.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace qdm::server::test {
namespace {

class BridgeServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // Port 0 lets the system choose a free port; Port() then reports the one actually bound,
        // which is why it must not be 0.
        ASSERT_TRUE(m_bridge.Start("127.0.0.1", 0, &error)) << error;
        ASSERT_NE(m_bridge.Port(), 0);
    }
    std::string Ask(const std::string &requestWin, const std::string &dir = "C:\\QD\\BOX\\")
    {
        // The directory travels with the request and selects how it is served, as the VERSION
        // probe and the _NY_ routing test show.
        return Exchange(m_bridge.Port(), dir, WinToDos(requestWin, 255));
    }

    DemoBooks m_demo;
    // Members are built in declaration order: the demo directory exists before the database opens
    // in it, and the database exists before the bridge that holds it. Destruction runs in reverse,
    // so the bridge goes first.
    Database m_db{Books::Open((m_demo.dir() / "b2.sqlite").string(), nullptr), false};
    // No year-change database here; only NewYearDirectoryGoesToTheYearChangeDatabase supplies one.
    BridgeServer m_bridge{m_db, nullptr};
};

TEST_F(BridgeServerTest, VersionProbeAnswersTheBannerAndTheLibraryVersion)
{
    // The directory "VERSION" turns the request into a probe, whose answer is the banner and
    // library version with no stamp and no marker.
    const std::string answer = Ask(RequestLine("nil"), "VERSION");
    EXPECT_EQ(answer, std::string("ZRK-IP Bridge v.1.9U, DLL: ") + qddll::qddllver());
}

TEST_F(BridgeServerTest, AnswerIsStampDuvoEndAndTheServersAnswer)
{
    const std::string answer = Ask(RequestLine("E [n2 50]"));
    const std::size_t end = answer.find("DUVO*END");
    ASSERT_NE(end, std::string::npos) << answer;
    EXPECT_EQ(answer.substr(0, end), m_db.Stamp());
    // end + 8 skips the eight characters of "DUVO*END" to reach the server's answer.
    EXPECT_EQ(DosToWin(answer.substr(end + 8)), "Касса\r\n"_w);
}

// A change's answer is packed while its commit is written: its stamp is the
// version that commit made, and a refused change keeps the stamp it found.
TEST_F(BridgeServerTest, TheStampOfAChangeIsTheVersionItCommitted)
{
    // Two accepted changes, then one refused. Each round reads the version first, so with version
    // 5 an accepted change expects StampOf(6) and the refused one StampOf(5).
    for (const auto &[command, changes] :
         {std::pair{"E [sa 51,0]", true}, std::pair{"E [sa 51,1]", true},
          std::pair{"K 99.9", false}}) {
        SCOPED_TRACE(command);
        const std::uint64_t before = m_db.books().DataVersion();
        const std::string answer = Ask(RequestLine(command));
        const std::size_t end = answer.find("DUVO*END");
        ASSERT_NE(end, std::string::npos) << answer;
        EXPECT_EQ(answer.substr(0, end), Database::StampOf(before + (changes ? 1 : 0)));
        EXPECT_EQ(answer.substr(0, end), m_db.Stamp());
        // Only the refused change's answer starts with "E-" right after the marker.
        EXPECT_EQ(answer.compare(end + 8, 2, "E-") == 0, !changes) << answer;
    }
}

// The log line of a request is written once its answer is on its way; every
// request still gets exactly one, the refused change and the form included.
TEST_F(BridgeServerTest, EveryRequestIsLoggedOnce)
{
    testing::internal::CaptureStderr();
    // Letters are in the same order as the commands below, so the i-th log line must carry the
    // i-th command's letter.
    const std::vector<std::string> letters = {"R", "E", "K"};
    for (const char *command : {"R PLAN", "E [sa 51,0]", "K 99.9"})
        EXPECT_NE(Ask(RequestLine(command)).find("DUVO*END"), std::string::npos);
    m_bridge.Stop(); // the lines of answers already sent are written by now
    const std::string log = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    // Splits the captured log on '\n'; text after the last newline is not counted.
    for (std::size_t from = 0, end; (end = log.find('\n', from)) != std::string::npos;
         from = end + 1)
        lines.push_back(log.substr(from, end - from));
    ASSERT_EQ(lines.size(), letters.size()) << log;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(" TCP user=REG cmd=" + letters[i] + " "), std::string::npos)
            << lines[i];
}

TEST_F(BridgeServerTest, BadFramesAreClosedWithoutAnAnswer)
{
    struct Case {
        const char *why;
        std::string bytes;
    };
    // A valid frame body, used further down cut in half.
    const std::string packed = PackRequest("X\\", WinToDos(RequestLine("I"), 255));
    const Case cases[] = {
        {"zero length", TcpTestClient::Length(0)},
        {"length above the cap, no payload read", TcpTestClient::Length(kMaxFrame + 1)},
        {"largest length", TcpTestClient::Length(0xFFFFFFFFu) + "abc"},
        {"payload that does not unpack", TcpTestClient::Length(5) + "hello"},
        {"unpacks but has no ZRK header",
         [] {
             std::string b = "HELLO\r\nREG";
             // Compressed and encrypted with the library key, so the payload unpacks but lacks the
             // ZRK header.
             qddll::compress(b);
             qddll::encrypt(b, qddll::kKey);
             return TcpTestClient::Length(static_cast<std::uint32_t>(b.size())) + b;
         }()},
        {"frame cut short", TcpTestClient::Length(static_cast<std::uint32_t>(packed.size())) +
                                packed.substr(0, packed.size() / 2)},
        {"only two bytes of the length", std::string("\x00\x01", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TcpTestClient client(m_bridge.Port());
        ASSERT_TRUE(client.connected());
        client.SendRaw(c.bytes);
        // Closing the sending side gives the server end of input, so cases that wait for more
        // bytes end too.
        client.FinishSending();
        std::string payload;
        // ReadFrame failing means the connection closed with no answer frame.
        EXPECT_FALSE(client.ReadFrame(payload));
    }
    // The bridge still serves after all of them.
    EXPECT_EQ(Ask(RequestLine("E [n2 51]")).find("DUVO*END"), m_db.Stamp().size());
}

TEST_F(BridgeServerTest, ASlowClientDoesNotHoldUpAnother)
{
    const std::string packed = PackRequest("X\\", WinToDos(RequestLine("I"), 255));
    TcpTestClient slow(m_bridge.Port());
    ASSERT_TRUE(slow.connected());
    // Sends the full length but only three bytes of the payload, leaving this frame incomplete on
    // the server.
    ASSERT_TRUE(slow.SendRaw(TcpTestClient::Length(static_cast<std::uint32_t>(packed.size())) +
                             packed.substr(0, 3)));
    // While the first frame is incomplete, a second client is served.
    const std::string other = Ask(RequestLine("E [n2 50]"));
    EXPECT_NE(DosToWin(other).find("Касса"_w), std::string::npos);
    ASSERT_TRUE(slow.SendRaw(packed.substr(3)));
    std::string payload;
    ASSERT_TRUE(slow.ReadFrame(payload));
    EXPECT_NE(UnpackAnswer(payload).find("DUVO*END"), std::string::npos);
}

TEST_F(BridgeServerTest, ManyClientsAtOnceEachGetTheirOwnAnswer)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    const char *codes[] = {"50", "51", "60", "62"};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // t % 4 spreads the eight threads over four accounts, two threads for each code.
            const std::string code = codes[t % 4];
            const std::string title = m_db.books().Data()->FindAccount(code)->title;
            for (int i = 0; i < kEach; ++i) {
                const std::string a = DosToWin(Exchange(
                    m_bridge.Port(), "D\\", WinToDos(RequestLine("E [n2 " + code + "]"), 255)));
                // The whole answer is compared, so an answer meant for another thread fails the
                // check; good must reach 8 × 25 = 200.
                if (a == DosToWin(m_db.Stamp()) + "DUVO*END" + title + "\r\n")
                    ++good;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(good.load(), kThreads * kEach);
}

TEST_F(BridgeServerTest, ConnectionsThatArriveTogetherAreEachServed)
{
    // Many connections waiting at once, all open before any sends: the
    // first may stay with the accepting thread, the rest go to the lanes in
    // turn, and each gets its own answer, whatever order they ask in.
    constexpr int kClients = 40;
    std::vector<std::unique_ptr<TcpTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<TcpTestClient>(m_bridge.Port()));
        ASSERT_TRUE(clients.back()->connected());
    }
    const char *codes[] = {"50", "51", "60", "62"};
    // Requests go out in the reverse of connection order, so answers cannot depend on arrival
    // order.
    for (int i = kClients - 1; i >= 0; --i) {
        const std::string packed = PackRequest(
            "D\\", WinToDos(RequestLine(std::string("E [n2 ") + codes[i % 4] + "]"), 255));
        ASSERT_TRUE(clients[i]->SendRaw(
            TcpTestClient::Length(static_cast<std::uint32_t>(packed.size())) + packed));
    }
    for (int i = 0; i < kClients; ++i) {
        std::string payload;
        ASSERT_TRUE(clients[i]->ReadFrame(payload)) << i;
        EXPECT_EQ(DosToWin(UnpackAnswer(payload)),
                  DosToWin(m_db.Stamp()) + "DUVO*END" +
                      m_db.books().Data()->FindAccount(codes[i % 4])->title + "\r\n")
            << i;
    }
}

TEST_F(BridgeServerTest, NewYearDirectoryGoesToTheYearChangeDatabase)
{
    DemoBooks ny;
    // Opened with 2027, giving the year-change database that answers "E YC" with 2027.01.
    Database nyDb{Books::Open((ny.dir() / "ny.sqlite").string(), nullptr, 2027), false};
    BridgeServer both(m_db, &nyDb);
    ASSERT_TRUE(both.Start("127.0.0.1", 0, nullptr));
    for (const char *dir : {"C:\\QD\\BOX\\_NY_\\", "/srv/box/_NY_/", "C:\\QD\\BOX\\"}) {
        const std::string a =
            DosToWin(Exchange(both.Port(), dir, WinToDos(RequestLine("E YC"), 255)));
        // Both Windows and POSIX paths containing _NY_ go to the year-change database; the plain
        // directory stays with 2026.
        const bool ny = std::string(dir).find("_NY_") != std::string::npos;
        EXPECT_NE(a.find(ny ? "2027.01" : "2026.01"), std::string::npos) << dir << ": " << a;
    }
    both.Stop();
}

// Hostile clients against a bridge of small limits, each bounded in count
// and time.
class BridgeUnderAttack : public ::testing::Test {
protected:
    void Start(BridgeLimits limits)
    {
        // Each test builds the bridge from its own limits.
        m_bridge = std::make_unique<BridgeServer>(m_db, nullptr, limits);
        std::string error;
        ASSERT_TRUE(m_bridge->Start("127.0.0.1", 0, &error)) << error;
    }
    // How many of `n` requests, one after another, get their answer.
    int Served(int n)
    {
        int served = 0;
        // ends_with checks the marker and answer after whatever stamp came first; each success
        // adds 1.
        for (int i = 0; i < n; ++i)
            served +=
                DosToWin(Exchange(m_bridge->Port(), "X\\", WinToDos(RequestLine("E [n2 50]"), 255)))
                    .ends_with("DUVO*END"
                               "Касса\r\n"_w);
        return served;
    }
    // A client that announces a frame of `length` bytes and sends all but
    // its last byte without waiting (at most 2 s), then holds the
    // connection open.
    std::unique_ptr<TcpTestClient> Holder(std::uint32_t length)
    {
        auto c = std::make_unique<TcpTestClient>(m_bridge->Port());
        // length - 1 payload bytes, so the frame never completes and the server keeps holding
        // them.
        const std::string data = TcpTestClient::Length(length) + std::string(length - 1, 'x');
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (std::size_t at = 0; at < data.size() && std::chrono::steady_clock::now() < end;) {
            const ssize_t n =
                ::send(c->fd(), data.data() + at, data.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                at += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN)
                break; // refused by the server
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return c;
    }

    DemoBooks m_demo;
    Database m_db{Books::Open((m_demo.dir() / "b3.sqlite").string(), nullptr), false};
    std::unique_ptr<BridgeServer> m_bridge;
};

TEST_F(BridgeUnderAttack, ClientsThatHoldTheBytesLeaveRoomForOthers)
{
    // Four frames that each fit, and together fill every byte the bridge
    // holds at once.
    BridgeLimits limits;
    // 1 MiB in all; four holders of 256 KiB each make 4 × 262144 = 1048576 bytes, exactly the
    // limit.
    limits.maxHeldBytes = 1u << 20;
    Start(limits);
    std::vector<std::unique_ptr<TcpTestClient>> holders;
    for (int i = 0; i < 4; ++i)
        holders.push_back(Holder(256u << 10));
    // Gives the server time to take in the held bytes before the other clients ask.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Served(10), 10) << "requests answered while the bytes were held";
}

TEST_F(BridgeUnderAttack, AtTheConnectionLimitANewConnectionTakesTheSlotOfOneStillReading)
{
    BridgeLimits limits;
    limits.workers = 1; // one acceptor: the limit holds exactly
    limits.maxConnections = 8;
    // With silence equal to the deadline, no early cutoff frees a slot, so only the slot rule can
    // make room.
    limits.silence = limits.deadline; // the slots alone
    Start(limits);
    std::vector<std::unique_ptr<TcpTestClient>> idle;
    // Eight idle connections fill all maxConnections slots before any request is sent.
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<TcpTestClient>(m_bridge->Port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Served(5), 5) << "each waited for a slot at most the client's 10 s";
}

TEST_F(BridgeUnderAttack, AConnectionSilentBeforeItsFrameIsCutOffLongBeforeTheDeadline)
{
    BridgeLimits limits;
    limits.silence = std::chrono::milliseconds(1000);
    Start(limits);
    TcpTestClient idle(m_bridge->Port());
    ASSERT_TRUE(idle.connected());
    const auto t0 = std::chrono::steady_clock::now();
    // With 1 s of allowed silence and nothing sent, the server must close the connection well
    // within 5 s.
    EXPECT_TRUE(idle.ClosedByServer());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // A frame whose length came in time has the whole deadline.
    TcpTestClient slow(m_bridge->Port());
    const std::string packed = PackRequest("X\\", WinToDos(RequestLine("I"), 255));
    ASSERT_TRUE(slow.SendRaw(TcpTestClient::Length(static_cast<std::uint32_t>(packed.size()))));
    // 1.5 s is longer than the 1 s silence, but the length has already arrived, so the frame falls
    // under the deadline and is still answered.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(slow.SendRaw(packed));
    std::string payload;
    EXPECT_TRUE(slow.ReadFrame(payload));
}

} // namespace
} // namespace qdm::server::test
