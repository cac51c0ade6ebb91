// Clients that try to bring the server down, each against the real program:
// requests that inflate or answer without end, frames that announce much and
// send little, a client that trickles, SIGTERM with connections open, and a
// process out of file descriptors.
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "TcpTestClient.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <thread>

namespace qdm::server::test {
namespace {

const std::string D = "\xB7";

// The server's peak resident memory in MiB, from /proc.
long PeakMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

// Processor time the server has used, in clock ticks.
long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

std::string Body(const std::string &answer866)
{
    const std::size_t end = answer866.find("DUVO*END");
    return end == std::string::npos ? answer866 : answer866.substr(end + 8);
}

class Hostile : public ::testing::Test {
protected:
    void Start(std::vector<std::string> extra = {}, long maxFiles = 0)
    {
        std::vector<std::string> args = {"--port", "0", "--books",
                                         (m_work.path() / "books.sqlite").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        m_server = std::make_unique<ServerProcess>(args, maxFiles);
        m_port = m_server->Port();
        ASSERT_NE(m_port, 0) << m_server->Output();
    }
    std::string Ask(const std::string &text866) { return Exchange(m_port, "X\\", text866); }
    bool Serves()
    {
        return Body(Ask(WinToDos(RequestLine("E [n2 50]"), 255))) == WinToDos("Касса\r\n"_w, 255);
    }

    qdm::test::TempDir m_work;
    std::unique_ptr<ServerProcess> m_server;
    std::uint16_t m_port = 0;
};

TEST_F(Hostile, RequestsThatInflateOrAnswerWithoutEndAreRefusedWithAnError)
{
    Start({"--generate", "25000"});
    // 67 KB that inflate to 64 MiB of empty lines without credentials.
    const std::string bomb(64u << 20, '\n');
    EXPECT_EQ(Body(Ask(bomb)).rfind("E-01", 0), 0u);
    // Under the size cap, but far too many lines.
    std::string lines;
    for (int i = 0; i < 300000; ++i)
        lines += "x\r\n";
    EXPECT_EQ(Body(Ask(lines)).rfind("E-01", 0), 0u);
    // Well-formed, but each line asks for the whole year of 25,000 operations.
    std::vector<std::string> journals(1900, "J O MC=1,12 1,31 ALL");
    EXPECT_EQ(Body(Ask(WinToDos(RequestText(journals), 255))).rfind("E-08", 0), 0u);
    EXPECT_TRUE(Serves());
    EXPECT_LT(PeakMiB(m_server->Pid()), 400) << "MiB at the peak";
}

TEST_F(Hostile, ALineOfMillionsOfSeparatorsIsRefusedBeforeItIsTakenApart)
{
    Start();
    // Within the size cap; unauthenticated, and authenticated alike.
    const std::string dots(4'000'000, '\xFA');
    for (const std::string &head :
         {std::string("X\xFAY\xFAH\xFA"), WinToDos(RequestLine("R  BALANS "), 255)}) {
        const std::string answer = Body(Ask(head + dots));
        EXPECT_EQ(answer.rfind("E-01", 0), 0u) << answer.substr(0, 60);
    }
    EXPECT_TRUE(Serves());
    EXPECT_LT(PeakMiB(m_server->Pid()), 120) << "MiB at the peak";
}

TEST_F(Hostile, FramesThatAnnounceMuchAndSendLittleHoldNoMemory)
{
    Start();
    std::vector<std::unique_ptr<TcpTestClient>> clients;
    for (int i = 0; i < 40; ++i) {
        auto c = std::make_unique<TcpTestClient>(m_port);
        ASSERT_TRUE(c->connected());
        c->SendRaw(TcpTestClient::Length(kMaxFrame) + "x");
        clients.push_back(std::move(c));
    }
    TcpTestClient huge(m_port);
    huge.SendRaw(TcpTestClient::Length(64u << 20) + "x");
    EXPECT_TRUE(huge.ClosedByServer()) << "a frame above the cap is closed at once";
    EXPECT_TRUE(Serves());
    EXPECT_LT(PeakMiB(m_server->Pid()), 120) << "MiB at the peak";
}

TEST_F(Hostile, ATricklingClientIsCutOffAndSigtermEndsTheServerWithConnectionsOpen)
{
    Start({"--deadline", "2"});
    TcpTestClient slow(m_port);
    ASSERT_TRUE(slow.connected());
    const std::string frame = TcpTestClient::Length(1000) + std::string(1000, 'x');
    const auto t0 = std::chrono::steady_clock::now();
    bool cut = false;
    for (std::size_t i = 0; i < frame.size() && !cut; ++i) {
        slow.SendRaw(frame.substr(i, 1));
        pollfd p{slow.fd(), POLLIN, 0};
        cut = ::poll(&p, 1, 400) > 0; // the server's end of the connection
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(8))
            break;
    }
    EXPECT_TRUE(cut) << "a byte now and then does not keep a connection";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));

    std::vector<std::unique_ptr<TcpTestClient>> idle;
    for (int i = 0; i < 5; ++i)
        idle.push_back(std::make_unique<TcpTestClient>(m_port));
    std::thread guard([pid = m_server->Pid()] {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        ::kill(pid, SIGKILL); // only reached when SIGTERM did not end it
    });
    EXPECT_EQ(m_server->Stop(), 0) << m_server->Output();
    guard.detach();
}

TEST_F(Hostile, OutOfFileDescriptorsTheServerWaitsInsteadOfSpinning)
{
    Start({}, 40);
    std::vector<std::unique_ptr<TcpTestClient>> idle;
    for (int i = 0; i < 60; ++i)
        idle.push_back(std::make_unique<TcpTestClient>(m_port));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long before = CpuTicks(m_server->Pid());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long used = CpuTicks(m_server->Pid()) - before;
    EXPECT_LT(used, 40) << "clock ticks in 2 s (a spinning loop takes about 200)";
    idle.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Serves());
}

} // namespace
} // namespace qdm::server::test
