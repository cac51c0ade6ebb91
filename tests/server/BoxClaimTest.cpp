// The exchange directory's claim of a request and what survives a crash:
// a working file finished at the next start, a change made once however
// often its request is finished, and links planted in the directory.
#include "ServerTestSupport.h"
#include "server/BoxWatcher.h"
#include "server/WireText.h"
#include "support/FileBytes.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

const std::string D = "\xB7";

class BoxClaim : public ::testing::Test {
protected:
    fs::path Box() const { return m_box.path(); }
    std::string Registration()
    {
        return WinToDos(RequestLine("O PD=0 DC=9 MC=3  75.00 " + D + "Касса"_w + D +
                                    "Приход наличных"_w + D +
                                    "\x7F"
                                    "50" +
                                    D +
                                    "\x7F"
                                    "62" +
                                    D + D + D + D),
                        255);
    }
    std::size_t Operations() { return m_db.books().Data()->operations.size(); }

    DemoBooks m_demo;
    qdm::test::TempDir m_box;
    qdm::test::TempDir m_outside;
    Database m_db{Books::Open((m_demo.dir() / "box.sqlite").string(), nullptr), false};
    BoxWatcher m_watcher{m_box.path(), m_db};
};

TEST_F(BoxClaim, AClaimedRequestIsFinishedOnceHoweverOftenItIsFinished)
{
    const std::string work = "77.18c0ffee.WRK";
    qdm::test::WriteFileBytes(Box() / "77", "");
    qdm::test::WriteFileBytes(Box() / work, Registration());
    const std::size_t before = Operations();
    EXPECT_EQ(m_watcher.Recover(), 1);
    EXPECT_FALSE(fs::exists(Box() / work));
    const std::string key = Trim(qdm::test::ReadFileBytes(Box() / "77.OUT"));
    EXPECT_TRUE(std::regex_match(key, std::regex("[A-L][A-Z]{3}-[0-9]{3}"))) << key;
    EXPECT_EQ(Operations(), before + 1);

    // Killed after the change and before the working file went: the same
    // request is finished again and gets the same key, and nothing more.
    fs::remove(Box() / "77.OUT");
    qdm::test::WriteFileBytes(Box() / work, Registration());
    EXPECT_EQ(m_watcher.Recover(), 1);
    EXPECT_EQ(Trim(qdm::test::ReadFileBytes(Box() / "77.OUT")), key);
    EXPECT_EQ(Operations(), before + 1);

    // Killed after the answer was written: the working file is only removed.
    qdm::test::WriteFileBytes(Box() / work, Registration());
    EXPECT_EQ(m_watcher.Recover(), 0);
    EXPECT_FALSE(fs::exists(Box() / work));
    EXPECT_EQ(Operations(), before + 1);
}

TEST_F(BoxClaim, ARequestIsClaimedByRenamingAndRemovedOnlyAfterItsAnswer)
{
    qdm::test::WriteFileBytes(Box() / "5.IN", Registration());
    EXPECT_EQ(m_watcher.PollOnce(), 1);
    for (const auto &e : fs::directory_iterator(Box()))
        EXPECT_TRUE(e.path().filename() == "5.OUT" || e.path().filename() == "duvo")
            << e.path().filename();
}

// Until the work is done or a deadline of 10 s passes, calls `poll` and
// gives back what it answered in all.
template <typename F> int PollUntil(F poll, const std::function<bool()> &done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int answered = 0;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        answered += poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return answered;
}

// An answer that cannot be written (here a directory stands in its place;
// on a full disk the same happens) is written again while the server runs:
// the user hears of his registration, and it is made once.
TEST_F(BoxClaim, AnAnswerThatCannotBeWrittenIsWrittenLaterAndTheChangeMadeOnce)
{
    fs::create_directories(Box() / "5.OUT" / "blocked");
    qdm::test::WriteFileBytes(Box() / "5.IN", Registration());
    const std::size_t before = Operations();
    EXPECT_EQ(m_watcher.PollOnce(), 0);
    EXPECT_EQ(Operations(), before + 1) << "the registration was made";
    int working = 0;
    for (const auto &e : fs::directory_iterator(Box()))
        working += e.path().extension() == ".WRK";
    EXPECT_EQ(working, 1) << "the claimed request is kept";

    fs::remove_all(Box() / "5.OUT");
    EXPECT_EQ(PollUntil([&] { return m_watcher.PollOnce(); },
                        [&] { return fs::is_regular_file(Box() / "5.OUT"); }),
              1);
    const std::string key = Trim(qdm::test::ReadFileBytes(Box() / "5.OUT"));
    EXPECT_TRUE(std::regex_match(key, std::regex("[A-L][A-Z]{3}-[0-9]{3}"))) << key;
    EXPECT_EQ(Operations(), before + 1);
    EXPECT_TRUE(m_db.books().Data()->FindGroup(key).size() == 1);
    for (const auto &e : fs::directory_iterator(Box()))
        EXPECT_NE(e.path().extension(), ".WRK");
}

TEST_F(BoxClaim, LinksPlantedInTheDirectoryAreNeverFollowed)
{
    const fs::path target = m_outside.path() / "precious.txt";
    qdm::test::WriteFileBytes(target, "keep me");
    for (const char *name : {"6.TMP", "6.OUT", "duvo.tmp", "duvo"})
        fs::create_symlink(target, Box() / name);
    qdm::test::WriteFileBytes(Box() / "6.IN", WinToDos(RequestLine("E [n2 50]"), 255));
    EXPECT_EQ(m_watcher.PollOnce(), 1);
    EXPECT_EQ(qdm::test::ReadFileBytes(target), "keep me");
    EXPECT_FALSE(fs::is_symlink(Box() / "6.OUT"));
    EXPECT_EQ(DosToWin(qdm::test::ReadFileBytes(Box() / "6.OUT")), "Касса\r\n"_w);

    // A request that is a link to a file elsewhere is not read.
    fs::create_symlink(target, Box() / "7.IN");
    EXPECT_EQ(m_watcher.PollOnce(), 0);
    EXPECT_FALSE(fs::exists(Box() / "7.OUT"));
    EXPECT_EQ(qdm::test::ReadFileBytes(target), "keep me");
}

} // namespace
} // namespace qdm::server::test
