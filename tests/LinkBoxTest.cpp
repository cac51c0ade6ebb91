// The exchange-directory link against a stand-in server on a temporary
// directory, with the link's sleeps recorded instead of slept.
#include "core/CodePages.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/BoxExchange.h"
#include "link/Link.h"
#include "link/LinkTexts.h"
#include "link/LocalPath.h"
#include "link/ReportCache.h"
#include "link/TcpFrame.h"
#include "platform/Qddll.h"
#include "support/FileBytes.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

const std::string D = "\xB7";

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The exchange directory "Box" (mixed case on disk) under a temporary
// directory; `ExchangeDir` holds its path upper-cased as the login does.
class LinkBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        S.TcpMode = false;
        fs::create_directories(home.path() / "qdmcache");
        box = tmp.path() / "Box";
        fs::create_directories(box);
        S.ExchangeDir = Upper(box.string()) + "/";
        hooks.realSleepCapMs = 3;
    }
    LinkReply SendTo(const std::string &request, char kind, const std::string &dir,
                     const std::string &credentials = "U" + D + "P" + D)
    {
        S.Credentials = credentials;
        S.OptionsHeader = "HDR12345";
        return link.SendRequest({request, kind, "", HeaderKind::Options, dir});
    }
    std::string Send(const std::string &request, char kind)
    {
        return SendTo(request, kind, S.ExchangeDir).Answer;
    }
    std::vector<std::string> BoxFiles() const
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(box))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempHome home;
    test::TempDir tmp;
    fs::path box;
    Session S;
    Link link{S};
    BoxExchange &Box = link.Box();
    test::ScriptedDialogs dialogs{S};
    test::LinkRecorder hooks{link};
};

} // namespace

TEST(LinkLocalPath, FindsTheDirectoryWhateverItsCase)
{
    test::TempDir tmp;
    fs::create_directories(tmp.path() / "Exchange" / "Year");
    fs::create_directories(tmp.path() / "Exact");
    fs::create_directories(tmp.path() / "EXACT");
    const std::string base = tmp.path().string();
    EXPECT_EQ(LocalDirPath(Upper(base) + "/EXCHANGE/YEAR/"), base + "/Exchange/Year/");
    EXPECT_EQ(LocalDirPath(Upper(base) + "\\EXCHANGE\\YEAR"), base + "/Exchange/Year/");
    EXPECT_EQ(LocalDirPath(base + "/Exact"), base + "/Exact/"); // exact spelling wins
    EXPECT_EQ(LocalDirPath(base + "/NOSUCH/"), base + "/NOSUCH/");

    // Cyrillic names: the program's text is Windows-1251 upper case, the
    // directory on disk UTF-8 in mixed case.
    fs::create_directories(tmp.path() / "Обмен");
    EXPECT_EQ(LocalDirPath(Utf8ToWin(Upper(base)) + "/ОБМЕН/"_w), base + "/Обмен/");
}

TEST_F(LinkBox, ExchangesThroughTheDirectory)
{
    test::WriteFileBytes(box / "duvo", "STAMP1\r\nSTAMP2");
    test::BoxTestServer server(
        box, [](const std::string &) { return std::string("line 1\r\nline 2\nline 3\r\n"); });
    const std::string answer = Send("O X", 'O');
    EXPECT_EQ(answer, "line 1\r\nline 2\r\nline 3");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], WinToDos("U" + D + "P" + D + "HDR12345" + D + "O X", 255));
    EXPECT_EQ(S.DataStamp, "STAMP1\r\nSTAMP2\r\n");
    // The reservation and the answer are gone; only the stamp file stays.
    EXPECT_EQ(BoxFiles(), std::vector<std::string>{"duvo"});
    EXPECT_EQ(link.Status().ConnectionIcon(), 3);
    EXPECT_EQ(hooks.cursors.front(), test::HourglassCursor);
    EXPECT_EQ(hooks.cursors.back(), 0);
    EXPECT_EQ(hooks.timerEvents.back(), "start");
    EXPECT_TRUE(dialogs.shown().empty());
}

// A server that writes its answer in place, piece by piece: the client
// must not read the answer file before it is complete.
TEST_F(LinkBox, AnAnswerStillBeingWrittenIsReadOnlyWhenComplete)
{
    hooks.realSleepCapMs = 1000; // the server works in real time
    std::string answer;
    for (int i = 0; i < 40; ++i)
        answer += "line " + std::to_string(i) + " of a long report\r\n";
    struct Case {
        const char *what;
        bool locked; // the writer holds an exclusive lock while it writes
        int pauseMs; // between its pieces
    };
    for (const Case c : {Case{"growing without a lock", false, 10},
                         Case{"locked, with pauses longer than a look", true, 300}}) {
        SCOPED_TRACE(c.what);
        test::BoxTestServer server(
            box, [&](const std::string &) { return answer; },
            [&](const fs::path &out, const std::string &text) {
                const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (c.locked)
                    ::flock(fd, LOCK_EX);
                for (std::size_t at = 0; at < text.size(); at += 100) {
                    ::write(fd, text.data() + at, std::min<std::size_t>(100, text.size() - at));
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
                }
                ::close(fd);
            });
        const LinkReply reply = SendTo("R BIG", 'O', S.ExchangeDir);
        EXPECT_EQ(reply.Outcome, LinkOutcome::Answered);
        EXPECT_EQ(reply.Answer, answer.substr(0, answer.size() - 2));
    }
}

TEST_F(LinkBox, EmptyAnswerAndMissingStamp)
{
    test::BoxTestServer server(box, [](const std::string &) { return std::string(); });
    EXPECT_EQ(Send("O X", 'O'), "");
    EXPECT_EQ(S.DataStamp, "0234567890\r\n0234567890\r\n");
}

TEST_F(LinkBox, SafeStampChangesFromExchangeToExchange)
{
    S.Regimes.SafeDuvo = true;
    test::BoxTestServer server(box, [](const std::string &) { return std::string("ok"); });
    std::set<std::string> stamps;
    for (int i = 0; i < 5; ++i) {
        Send("O X", 'O');
        EXPECT_TRUE(S.DataStamp.ends_with("1234567890\r\n1234567890\r\n"));
        stamps.insert(S.DataStamp);
    }
    EXPECT_GT(stamps.size(), 1u);
}

TEST_F(LinkBox, ReportCacheHoldsThePackedServerAnswer)
{
    test::BoxTestServer server(box, [](const std::string &) { return std::string("report\r\n"); });
    Send("R PLAN", 'R');
    std::string cached = test::ReadFileBytes(ReportCacheFile());
    ASSERT_TRUE(qddll::decrypt(cached, qddll::kKey) && qddll::decompress(cached));
    EXPECT_EQ(cached, "report");

    // "G" is not cached over the directory, "O" neither: the file stays.
    test::WriteFileBytes(ReportCacheFile(), "earlier");
    Send("G FORM", 'G');
    Send("O X", 'O');
    EXPECT_EQ(test::ReadFileBytes(ReportCacheFile()), "earlier");
}

TEST_F(LinkBox, MissingDirectoryIsReportedTwice)
{
    test::WriteFileBytes(ReportCacheFile(), "earlier report");
    const LinkReply reply = SendTo("R PLAN", 'R', "/NO/SUCH/DIR/", "");
    EXPECT_EQ(reply.Answer, "Error#0 - Unknown error.");
    EXPECT_EQ(reply.Outcome, LinkOutcome::RequestNotWritten);
    const auto texts = dialogs.shownTextsUtf8();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Директория /NO/SUCH/DIR/ не существует или не доступна.", 0), 0u);
    EXPECT_EQ(texts[1], "Нет доступа к каталогу обмена");
    EXPECT_EQ(hooks.timerEvents.back(), "start");
    EXPECT_FALSE(fs::exists(ReportCacheFile()));
}

// The caller's waiting work runs once the request file stands for the
// server to take, and not when it could not be written.
TEST_F(LinkBox, TheWaitingWorkRunsOnceTheRequestIsOut)
{
    int runs = 0;
    test::BoxTestServer server(box, [](const std::string &) { return std::string("done"); });
    S.Credentials = "U" + D + "P" + D;
    LinkRequest request{"R PLAN", 'R', "", HeaderKind::Options, S.ExchangeDir};
    request.WhileWaiting = [&] { ++runs; };
    EXPECT_EQ(link.SendRequest(request).Answer, "done");
    EXPECT_EQ(runs, 1);

    request.Dir = "/NO/SUCH/DIR/";
    EXPECT_EQ(link.SendRequest(request).Outcome, LinkOutcome::RequestNotWritten);
    EXPECT_EQ(runs, 1);
}

TEST_F(LinkBox, StrayInOrOutStopsTheRequestSilently)
{
    for (const char *stray : {"777.IN", "777.OUT"}) {
        test::WriteFileBytes(box / stray, "left over");
        Box.SetExchangeNameDraw([] { return 777u; });
        EXPECT_EQ(Send("O X", 'O'), "Error#0 - Unknown error.") << stray;
        EXPECT_TRUE(dialogs.shown().empty()) << stray;
        // Neither the reservation nor a request file is left behind.
        EXPECT_EQ(BoxFiles(), std::vector<std::string>{stray});
        fs::remove(box / stray);
    }
}

// A name already taken is drawn again, up to five draws in all, where the
// exchange directory's description gives up at once (no second draw, the
// request then ending with "Нет доступа к каталогу обмена"). Kept: another
// client's exchange, or a reservation left by an exchange whose answer never
// came (such files stay in the directory), would otherwise end the user's
// request with a false report that the directory cannot be reached, the
// command not sent; the more files stay behind, the more often.
TEST_F(LinkBox, NameReservationIsExclusiveAndRedraws)
{
    test::WriteFileBytes(box / "5", "");
    std::vector<unsigned> draws = {5, 5, 6};
    std::size_t next = 0;
    Box.SetExchangeNameDraw([&] { return draws[next++]; });
    EXPECT_EQ(Box.ReserveExchangeName(ExchangeDirectory(S.ExchangeDir)), "6");
    EXPECT_TRUE(fs::exists(box / "6"));

    Box.SetExchangeNameDraw([] { return 5u; });
    EXPECT_EQ(Box.ReserveExchangeName(ExchangeDirectory(S.ExchangeDir)), ""); // every draw taken
    EXPECT_TRUE(dialogs.shown().empty());

    Box.SetExchangeNameDraw(nullptr);
    for (int i = 0; i < 50; ++i) {
        const std::string n = Box.ReserveExchangeName(ExchangeDirectory(S.ExchangeDir));
        ASSERT_FALSE(n.empty());
        EXPECT_LT(std::stoul(n), 65000u);
        EXPECT_EQ(n, std::to_string(std::stoul(n))); // no leading zeros
    }
}

TEST_F(LinkBox, AsksAfter131LooksAndKeepsGrowingTheDelay)
{
    hooks.realSleepCapMs = 0;
    dialogs.setNextAnswer(BoxAnswer::Yes);
    dialogs.setNextAnswer(BoxAnswer::No);
    const LinkReply reply = SendTo("O X", 'O', S.ExchangeDir);
    EXPECT_EQ(reply.Answer, WithdrawnAnswer());
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    const auto texts = dialogs.shownTextsUtf8();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Нет ответа от сервера. Подождать еще?");
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);
    ASSERT_EQ(hooks.sleeps.size(), 262u);
    EXPECT_EQ(hooks.sleeps[0], 1);
    EXPECT_EQ(hooks.sleeps[1], 101);
    EXPECT_EQ(hooks.sleeps[130], 13001);
    EXPECT_EQ(hooks.sleeps[131], 13101); // not reset by the answer Yes
    EXPECT_EQ(hooks.cursors.back(), 0);
    // No server claimed the request: it was taken back, nothing is left.
    EXPECT_FALSE(reply.MayHaveArrived);
    EXPECT_TRUE(BoxFiles().empty()) << ::testing::PrintToString(BoxFiles());
}

TEST_F(LinkBox, AWaitObserverCanEndTheWait)
{
    // A progress window's stop button: the wait ends as if the user had
    // declined to wait, before the question is ever asked.
    struct StopAtThird : WaitObserver {
        std::vector<std::chrono::milliseconds> seen;
        bool Waiting(std::chrono::milliseconds elapsed) override
        {
            seen.push_back(elapsed);
            return seen.size() < 3;
        }
    } observer;
    link.SetWaitObserver(&observer);
    hooks.realSleepCapMs = 0;
    const LinkReply reply = SendTo("O X", 'O', S.ExchangeDir);
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(reply.Answer, WithdrawnAnswer());
    EXPECT_EQ(observer.seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(observer.seen.begin(), observer.seen.end()));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(hooks.sleeps.size(), 2u);
    EXPECT_EQ(hooks.cursors.back(), 0);
    link.SetWaitObserver(nullptr);
}

// A wait ended before the answer: a request no server claimed is taken back
// and was never sent; a claimed one may still be carried out, so its result
// is unknown, and its late answer is removed by the next exchange.
TEST_F(LinkBox, StoppedWaitTakesBackAnUnclaimedRequestAndSweepsALateAnswer)
{
    // The server's side of the box: claims every request at the first look
    // (as the stand-in does, by renaming it), then "Стоп" at the third.
    struct ClaimingServer : WaitObserver {
        fs::path box;
        bool claim = true;
        int looks = 0;
        std::string claimed;
        bool Waiting(std::chrono::milliseconds) override
        {
            if (claim && looks == 0)
                for (const auto &e : fs::directory_iterator(box))
                    if (e.path().extension() == ".IN") {
                        claimed = e.path().stem().string();
                        fs::rename(e.path(), box / (claimed + ".1.WRK"));
                    }
            return ++looks < 3;
        }
    } server;
    server.box = box;
    link.SetWaitObserver(&server);
    hooks.realSleepCapMs = 0;

    LinkReply reply = SendTo("O X", 'O', S.ExchangeDir);
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_TRUE(reply.ResultUnknown());
    EXPECT_EQ(reply.Answer, NoReplyAnswer());
    ASSERT_FALSE(server.claimed.empty());
    const std::string n = server.claimed;
    // The name stays reserved while the server may answer under it.
    EXPECT_EQ(BoxFiles(), (std::vector<std::string>{n, n + ".1.WRK"}));
    EXPECT_EQ(Box.AbandonedCount(), 1u);

    // The server answers late: the next exchange removes the answer and the
    // reservation. Its own request is not claimed, so it is taken back.
    fs::remove(box / (n + ".1.WRK"));
    std::ofstream(box / (n + ".OUT")) << "ABAA-009\r\n";
    server.claim = false;
    server.looks = 0;
    reply = SendTo("O Y", 'O', S.ExchangeDir);
    EXPECT_FALSE(reply.MayHaveArrived);
    EXPECT_FALSE(reply.ResultUnknown());
    EXPECT_EQ(reply.Answer, WithdrawnAnswer());
    EXPECT_TRUE(BoxFiles().empty()) << ::testing::PrintToString(BoxFiles());
    EXPECT_EQ(Box.AbandonedCount(), 0u);
    link.SetWaitObserver(nullptr);
}

TEST_F(LinkBox, UnopenableAnswerFileGivesUpAfter131Tries)
{
    const ExchangeResult r = Box.ReadAnswerFile("123", ExchangeDirectory(S.ExchangeDir));
    EXPECT_EQ(r.Outcome, LinkOutcome::AnswerFileError);
    EXPECT_EQ(r.Answer, "Couldn't wait for the server to close " + S.ExchangeDir + "123.OUT file.");
    EXPECT_EQ(hooks.sleeps.size(), 131u);
    EXPECT_TRUE(
        std::all_of(hooks.sleeps.begin(), hooks.sleeps.end(), [](int ms) { return ms == 150; }));
    EXPECT_EQ(S.DataStamp, "0234567890\r\n0234567890\r\n");
}

TEST_F(LinkBox, AnswerFileIsReadAndEverythingOfTheExchangeRemoved)
{
    test::WriteFileBytes(box / "42", "");
    test::WriteFileBytes(box / "42.OUT", "a\r\n\r\nc");
    test::WriteFileBytes(home.path() / "42.QRC", "q");
    const ExchangeResult r = Box.ReadAnswerFile("42", ExchangeDirectory(S.ExchangeDir));
    EXPECT_EQ(r.Outcome, LinkOutcome::Answered);
    EXPECT_EQ(r.Answer, "a\r\n\r\nc");
    EXPECT_TRUE(BoxFiles().empty());
    EXPECT_FALSE(fs::exists(home.path() / "42.QRC"));
}

// Whatever lies in the directory under the answer's name is read only when
// it is a regular file that an answer could be: a pipe would hold the
// window for ever and a huge file would fill the memory.
TEST_F(LinkBox, AnAnswerFileThatIsNoFileOrTooLargeIsRefused)
{
    struct Case {
        const char *what;
        void (*make)(const fs::path &);
    };
    const Case cases[] = {
        {"a pipe", [](const fs::path &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a directory", [](const fs::path &p) { fs::create_directory(p); }},
        {"larger than an answer may be",
         [](const fs::path &p) {
             test::WriteFileBytes(p, "x");
             fs::resize_file(p, MaxAnswerText + 1); // sparse: nothing is written
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.make(box / "42.OUT");
        const ExchangeResult r = Box.ReadAnswerFile("42", ExchangeDirectory(S.ExchangeDir));
        EXPECT_EQ(r.Outcome, LinkOutcome::AnswerFileError);
        EXPECT_EQ(r.Answer, "Failure to read " + S.ExchangeDir + "42.OUT file.");
        fs::remove(box / "42.OUT");
    }
    // An answer of exactly the largest size is still read.
    test::WriteFileBytes(box / "42.OUT", "x");
    fs::resize_file(box / "42.OUT", MaxAnswerText);
    const ExchangeResult whole = Box.ReadAnswerFile("42", ExchangeDirectory(S.ExchangeDir));
    EXPECT_EQ(whole.Outcome, LinkOutcome::Answered);
    EXPECT_EQ(whole.Answer.size(), MaxAnswerText);
}

TEST_F(LinkBox, CyrillicTravelsInCodePage866)
{
    test::BoxTestServer server(
        box, [](const std::string &) { return std::string("\x8A\xA0\xE1\xE1\xA0 \xB3\r\n"); });
    EXPECT_EQ(Send("O Касса"_w, 'O'), "Касса |"_w);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("O \x8A\xA0\xE1\xE1\xA0"), std::string::npos);
}

TEST_F(LinkBox, ClientMadeTextsKeepTheDirectoryReadable)
{
    // An answer "file" that cannot be read (here a directory) gives the
    // failure text naming the directory in the program's code page; it is
    // not put through the answer's code-page conversion.
    const fs::path cyr = tmp.path() / "Обмен";
    fs::create_directories(cyr);
    const std::string dir = Utf8ToWin(cyr.string()) + "/";
    Box.SetExchangeNameDraw([] { return 9u; });
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop && !fs::exists(cyr / "9.IN"))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fs::create_directory(cyr / "9.OUT");
    });
    const LinkReply reply = SendTo("R PLAN", 'R', dir, "");
    stop = true;
    server.join();
    EXPECT_EQ(reply.Answer, "Failure to read " + dir + "9.OUT file.");
    EXPECT_EQ(reply.Outcome, LinkOutcome::AnswerFileError);
    EXPECT_FALSE(fs::exists(ReportCacheFile()));
}
