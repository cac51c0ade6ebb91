#include "server/BoxWatcher.h"

#include "ServerTestSupport.h"
#include "server/BridgeServer.h"
#include "support/FileBytes.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

class BoxWatcherTest : public ::testing::Test {
protected:
    fs::path Box() const { return m_box.path(); }
    std::string Request(const std::string &command) { return WinToDos(RequestLine(command), 255); }

    DemoBooks m_demo;
    qdm::test::TempDir m_box;
    Database m_db{Books::Open((m_demo.dir() / "box.sqlite").string(), nullptr), false};
    BoxWatcher m_watcher{m_box.path(), m_db};
};

TEST_F(BoxWatcherTest, RequestFileNames)
{
    struct Case {
        const char *name;
        bool request;
    };
    const Case cases[] = {
        {"123.IN", true},   {"0.IN", true},        {"64999.IN", true}, {"123", false},
        {"123.REQ", false}, {"123.OUT", false},    {"123.TMP", false}, {".IN", false},
        {"12a.IN", false},  {"123.IN.bak", false}, {"duvo", false},    {"123456789012.IN", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsRequestFileName(c.name), c.request) << c.name;
}

TEST_F(BoxWatcherTest, AnswersACompleteRequestAndRemovesIt)
{
    qdm::test::WriteFileBytes(Box() / "4711.IN", Request("E [n2 50]"));
    EXPECT_EQ(m_watcher.PollOnce(), 1);
    EXPECT_FALSE(fs::exists(Box() / "4711.IN"));
    EXPECT_FALSE(fs::exists(Box() / "4711.TMP"));
    ASSERT_TRUE(fs::exists(Box() / "4711.OUT"));
    EXPECT_EQ(DosToWin(qdm::test::ReadFileBytes(Box() / "4711.OUT")), "Касса\r\n"_w);
}

TEST_F(BoxWatcherTest, ReservationAndHalfWrittenRequestsAreLeftAlone)
{
    qdm::test::WriteFileBytes(Box() / "17", "");
    qdm::test::WriteFileBytes(Box() / "17.REQ", Request("I").substr(0, 10)); // still being written
    qdm::test::WriteFileBytes(Box() / "18.req", Request("I"));
    EXPECT_EQ(m_watcher.PollOnce(), 0);
    EXPECT_TRUE(fs::exists(Box() / "17"));
    EXPECT_TRUE(fs::exists(Box() / "17.REQ"));
    EXPECT_FALSE(fs::exists(Box() / "17.OUT"));
    // The client renames the finished request; only then is it answered,
    // and the reservation stays for the client to remove.
    qdm::test::WriteFileBytes(Box() / "17.REQ", Request("I"));
    fs::rename(Box() / "17.REQ", Box() / "17.IN");
    EXPECT_EQ(m_watcher.PollOnce(), 1);
    EXPECT_TRUE(fs::exists(Box() / "17"));
    EXPECT_EQ(Lines(DosToWin(qdm::test::ReadFileBytes(Box() / "17.OUT"))).at(0), "YES");
}

TEST_F(BoxWatcherTest, OversizedRequestFileIsAnsweredWithAnErrorUnread)
{
    qdm::test::WriteFileBytes(Box() / "33.IN", "");
    fs::resize_file(Box() / "33.IN", kMaxFrame + 1); // sparse: nothing is written
    EXPECT_EQ(m_watcher.PollOnce(), 1);
    EXPECT_FALSE(fs::exists(Box() / "33.IN"));
    EXPECT_EQ(qdm::test::ReadFileBytes(Box() / "33.OUT").rfind("E-", 0), 0u);
}

// Runs `call` on a thread of its own for at most 5 s. A call still blocked
// then (in opening a FIFO of the directory) is freed by opening every FIFO
// there for writing, so that the test ends either way.
std::optional<int> WithinFiveSeconds(const fs::path &box, std::function<int()> call)
{
    auto result = std::async(std::launch::async, std::move(call));
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return result.get();
    for (const auto &e : fs::directory_iterator(box))
        if (e.is_fifo()) {
            const int fd = ::open(e.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    result.wait();
    return std::nullopt;
}

TEST_F(BoxWatcherTest, AFifoUnderARequestsNameHoldsNeitherTheWatcherNorTheNextStart)
{
    ASSERT_EQ(::mkfifo((Box() / "7.IN").c_str(), 0600), 0);
    qdm::test::WriteFileBytes(Box() / "8.IN", Request("E [n2 50]"));
    EXPECT_EQ(WithinFiveSeconds(Box(), [&] { return m_watcher.PollOnce(); }), 1);
    EXPECT_EQ(DosToWin(qdm::test::ReadFileBytes(Box() / "8.OUT")), "Касса\r\n"_w);
    EXPECT_FALSE(fs::exists(Box() / "7.OUT"));

    // One left claimed by an earlier run: the recovery at the start.
    ASSERT_EQ(::mkfifo((Box() / "9.5e1f.WRK").c_str(), 0600), 0);
    EXPECT_EQ(WithinFiveSeconds(Box(), [&] { return m_watcher.Recover(); }), 0);
    for (const auto &e : fs::directory_iterator(Box()))
        EXPECT_FALSE(e.is_fifo()) << e.path().filename() << " is dropped";
}

// The process runs out of descriptors between claiming a request and
// opening it: the request waits for the next look instead of being dropped.
TEST_F(BoxWatcherTest, ARequestClaimedWithoutADescriptorToSpareIsAnsweredLater)
{
    // One look beforehand does once what needs descriptors of its own
    // besides the directory's (the sanitizers check a type the first time
    // they meet it through a pipe).
    m_watcher.PollOnce();
    qdm::test::WriteFileBytes(Box() / "12.IN", Request("E [n2 50]"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int open = 0;
    for (const auto &e : fs::directory_iterator("/proc/self/fd"))
        open += !e.path().empty();
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(open + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; fillers.size() < 64 && (fd = ::dup(0)) >= 0;)
        fillers.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    ::close(fillers.back()); // one for the directory, none for the request
    fillers.pop_back();
    const int answered = m_watcher.PollOnce();
    for (int fd : fillers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(fs::exists(Box() / "12.OUT"));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(Box() / "12.OUT") && std::chrono::steady_clock::now() < deadline) {
        m_watcher.PollOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(Box() / "12.OUT")) << "the claimed request was lost";
    EXPECT_EQ(DosToWin(qdm::test::ReadFileBytes(Box() / "12.OUT")), "Касса\r\n"_w);
}

TEST_F(BoxWatcherTest, KeepsTheDataVersionFile)
{
    m_watcher.PollOnce();
    EXPECT_EQ(qdm::test::ReadFileBytes(Box() / "duvo"), m_db.Stamp());
    EXPECT_FALSE(fs::exists(Box() / "duvo.tmp"));
}

TEST_F(BoxWatcherTest, WatcherThreadAnswersWhatTheClientRenames)
{
    m_watcher.Start();
    for (int n = 100; n < 105; ++n) {
        const fs::path req = Box() / (std::to_string(n) + ".REQ");
        qdm::test::WriteFileBytes(Box() / std::to_string(n), "");
        qdm::test::WriteFileBytes(req, Request("R PLAN"));
        fs::rename(req, Box() / (std::to_string(n) + ".IN"));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int done = 0;
    while (done < 5 && std::chrono::steady_clock::now() < deadline) {
        done = 0;
        for (int n = 100; n < 105; ++n)
            done += fs::exists(Box() / (std::to_string(n) + ".OUT"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_watcher.Stop();
    ASSERT_EQ(done, 5);
    for (int n = 100; n < 105; ++n)
        EXPECT_EQ(
            Lines(DosToWin(qdm::test::ReadFileBytes(Box() / (std::to_string(n) + ".OUT")))).at(0),
            "План счетов"_w);
}

} // namespace
} // namespace qdm::server::test
