#include "server/BoxWatcher.h"
#include "support/FileBytes.h"

#include "ServerTestSupport.h"
#include "server/BridgeServer.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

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
        EXPECT_EQ(Lines(DosToWin(qdm::test::ReadFileBytes(Box() / (std::to_string(n) + ".OUT")))).at(0),
                  "План счетов"_w);
}

} // namespace
} // namespace qdm::server::test
