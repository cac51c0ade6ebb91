// The TCP bridge link: frames, stamps, the report cache, and whole
// exchanges against a peer on 127.0.0.1.
#include "core/CodePages.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LinkStatus.h"
#include "link/LinkTexts.h"
#include "link/ReportCache.h"
#include "link/TcpFrame.h"
#include "platform/IcmpEcho.h"
#include "platform/Qddll.h"
#include "support/FileBytes.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <thread>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// The same field separator as in the request-text tests.
const std::string D = "\xB7";

// Only the 4-byte length header, with no payload behind it. This lets a test send a length that is
// zero, too large, or larger than what follows.
std::string Frame(std::uint32_t n)
{
    // FrameLengthBytes gives raw bytes, which are copied as the first four characters of a string.
    const auto b = FrameLengthBytes(n);
    return std::string(reinterpret_cast<const char *>(b.data()), 4);
}

// A whole TCP exchange with a temporary home (for the cache directory),
// scripted boxes and recording hooks.
class LinkTcp : public ::testing::Test {
protected:
    // The cache directory is created in the temporary home before any exchange might write the
    // report cache there.
    void SetUp() override
    {
        fs::create_directories(home.path() / "qdmcache");
        // Every exchange in this fixture goes over TCP, never through an exchange directory.
        S.TcpMode = true;
    }
    // The default directory ends up in the frame's first line, as "ZRKC:/BOX/.IN" in
    // ExchangesARequestWithTheBridge.
    LinkReply SendReply(int port, const std::string &request, char kind,
                        const std::string &dir = "C:/BOX/")
    {
        // The third field is left empty throughout these tests.
        S.IdTCPClient1 = {"127.0.0.1", port, ""};
        S.Credentials = "U" + D + "P" + D;
        S.OptionsHeader = "HDR12345";
        return link.SendRequest({request, kind, "", HeaderKind::Options, dir});
    }
    std::string Send(int port, const std::string &request, char kind,
                     const std::string &dir = "C:/BOX/")
    {
        return SendReply(port, request, kind, dir).Answer;
    }
    // The cache is written in binary so the bytes land unchanged. A test can then tell whether an
    // exchange kept, replaced or removed it.
    void PutCache(const std::string &bytes)
    {
        std::ofstream(ReportCacheFile(), std::ios::binary) << bytes;
    }

    test::TempHome home;
    Session S;
    Link link{S};
    test::ScriptedDialogs dialogs{S};
    // The recorder collects the cursor changes, the timer events and the sleeps of the link for
    // the checks after each exchange.
    test::LinkRecorder hooks{link};
};

} // namespace

TEST(LinkFrame, LengthTravelsBigEndian)
{
    // 300 = 0x12C, so the four length bytes read 00 00 01 2C most significant first, and the frame
    // is 4 + 300 = 304 bytes.
    const std::string f = EncodeFrame(std::string(300, 'x'));
    ASSERT_EQ(f.size(), 304u);
    EXPECT_EQ(f.substr(0, 4), std::string("\x00\x00\x01\x2C", 4));
}

TEST(LinkFrame, RefusesLengthsOfZeroAndAboveTheLargestPackedAnswer)
{
    struct Case {
        std::uint32_t n;
        bool accepted;
    };
    for (const Case c :
         {Case{0, false}, Case{1, true}, Case{300, true}, Case{MaxFramePayload, true},
          Case{MaxFramePayload + 1, false}, Case{0xFFFFFFFFu, false}}) {
        // Each length is encoded and parsed back. Only 1 through MaxFramePayload survive, and
        // those come back unchanged.
        const auto b = FrameLengthBytes(c.n);
        const auto parsed = ParseFrameLength(b.data());
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.n;
        if (parsed) {
            EXPECT_EQ(*parsed, c.n);
        }
    }
}

TEST(LinkFrame, SplitsTheDataStamp)
{
    std::string stamp = "old";
    std::size_t pos = 99;
    // "12AB" is 4 characters and the marker 8 more, so "text" begins at offset 12, reported
    // 1-based as 13.
    SplitDataStamp("12ABDUVO*ENDtext", stamp, pos);
    EXPECT_EQ(stamp, "12AB");
    EXPECT_EQ(pos, 13u); // 1-based: the "t" of "text"
    // Without the marker the stamp keeps its earlier value and the position is 0, meaning no text
    // was split off.
    SplitDataStamp("no marker here", stamp, pos);
    EXPECT_EQ(stamp, "12AB");
    EXPECT_EQ(pos, 0u);
    // A marker at the very start gives an empty stamp and position 9, just past the 8-character
    // marker.
    SplitDataStamp("DUVO*END", stamp, pos);
    EXPECT_EQ(stamp, "");
    EXPECT_EQ(pos, 9u);
}

TEST(LinkFrame, UnpackFailuresBecomeTheLibraryTexts)
{
    std::string garbage = "not a packed answer";
    // On failure UnpackAnswer replaces the packed bytes with the library's text, so the caller
    // always gets a printable answer.
    EXPECT_EQ(UnpackAnswer(garbage), LinkOutcome::DecipherFailure);
    EXPECT_EQ(garbage, DecryptFailureText());
    EXPECT_EQ(garbage.size(), 49u);

    std::string notCompressed = "plain";
    // Encrypted but never compressed: deciphering succeeds and decompressing fails, which shows
    // the order of the two steps and that each has its own outcome.
    ASSERT_TRUE(qddll::encrypt(notCompressed, qddll::kKey));
    EXPECT_EQ(UnpackAnswer(notCompressed), LinkOutcome::DecompressFailure);
    EXPECT_EQ(notCompressed, DecompressFailureText());
    EXPECT_EQ(notCompressed.size(), 49u);
}

TEST(LinkFrame, CachedLettersPerLink)
{
    // R, J, F and L are cached on both links. G is cached only when the second argument is true,
    // matching the TCP link's caching of G and the directory link's refusal of it.
    for (char k : std::string("RGJFLOTE_")) {
        const bool report = std::string("RJFL").find(k) != std::string::npos;
        EXPECT_EQ(IsReportLetter(k, true), report || k == 'G') << k;
        EXPECT_EQ(IsReportLetter(k, false), report) << k;
    }
}

TEST(LinkStatus, TransferRateAndItsDisplay)
{
    Session S;
    Link link(S);
    LinkStatus &status = link.Status();
    // The rate is bytes × 8 × 1000 / ms. For example 100 bytes in 500 ms gives 100 × 8000 / 500 =
    // 1600.
    EXPECT_EQ(TransferRate(1000, 1000), 8000);
    EXPECT_EQ(TransferRate(1000, 100), 800);
    EXPECT_EQ(TransferRate(500, 100), 1600);
    // Zero milliseconds cannot give a rate, and neither can a result past the 32-bit range, as
    // with 2^40 bytes in 1 ms. Both give -1.
    EXPECT_EQ(TransferRate(0, 100), -1);
    EXPECT_EQ(TransferRate(1, std::int64_t{1} << 40), -1);

    struct Case {
        std::int32_t rate;
        const char *text;
        const char *unitUtf8;
    };
    // The displayed number divides by 1024 per step and truncates. 8000 / 1024 = 7.8 shows as 7
    // Kbit, and 8,000,000 / 1024 / 1024 = 7.6 shows as 7 Mbit. -1 shows the fixed text kept as it
    // stands.
    for (const Case c : {Case{-1, "can't calcualte", "бит/сек."}, Case{800, "800", "бит/сек."},
                         Case{8000, "7", "Кбит/сек."}, Case{8000000, "7", "Мбит/сек."}}) {
        // The second argument selects the direction. The icon follows the direction shown last, so
        // showing direction 0 first proves the check sees direction 1's update.
        status.ShowTransferRate(800, 0); // the other direction first
        status.ShowTransferRate(c.rate, 1);
        EXPECT_EQ(status.RateText(), c.text);
        EXPECT_EQ(WinToUtf8(status.RateUnitText()), c.unitUtf8);
        EXPECT_EQ(status.RateIcon(), 1);
    }
    status.ShowTransferRate(800, 0);
    // A rate out of the display's range is ignored entirely: the icon and text still come from the
    // preceding direction-0 call.
    status.ShowTransferRate(1000000000, 1); // out of range: nothing changes
    EXPECT_EQ(status.RateIcon(), 0);
    EXPECT_EQ(status.RateText(), "800");
}

// The whole time of a transfer counts: an hour or more gives the true rate,
// not a rate of the minutes past the hour.
TEST(LinkStatus, ATransferOfAnHourOrMoreGivesItsTrueRate)
{
    struct Case {
        std::int64_t ms, bytes;
        std::int32_t rate;
    };
    // Worked: 450,000,000 bytes × 8000 / 3,600,000 ms = 1,000,000. 100 bytes over 3,600,500 ms
    // truncates to 0. 9,000,000,000 bytes needs the 64-bit byte count.
    for (const Case c : {Case{3600000, 450000000, 1000000}, Case{3600500, 100, 0},
                         Case{7200000, 9000000000, 10000000}, Case{500, 100, 1600}})
        EXPECT_EQ(TransferRate(c.ms, c.bytes), c.rate) << c.ms;
}

TEST(IcmpEcho, AnswersWithOneOfItsResults)
{
    const IcmpEchoResult loop = IcmpEcho("127.0.0.1", 2000);
    // Where raw sockets are not allowed the answer is a socket error with the
    // system's reason; otherwise the loopback replies.
    if (loop.kind == IcmpEchoResult::SocketError)
        EXPECT_FALSE(loop.Message.empty());
    else
        EXPECT_EQ(loop.kind, IcmpEchoResult::Reply);
    // An empty host gives neither a reply nor a socket error.
    EXPECT_EQ(IcmpEcho("", 100).kind, IcmpEchoResult::OtherFailure);
}

TEST_F(LinkTcp, ExchangesARequestWithTheBridge)
{
    std::vector<std::string> requests;
    // The bridge answers with stamp "12AB", the marker, then the text. The stamp goes to
    // S.DataStamp and only the text becomes the answer.
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &) { return std::string("12ABDUVO*ENDline 1\r\nline 2"); },
        &requests));
    S.DataStamp = "before";
    std::vector<std::string> panel1;
    // Status texts on panel 1 are collected in UTF-8. Their order is the order of the exchange's
    // steps: compress, connect, wait, decipher, done.
    QObject::connect(&S, &Session::StatusPosted, [&](const std::string &text, int panel) {
        if (panel == 1)
            panel1.push_back(WinToUtf8(text));
    });
    const LinkReply reply = SendReply(peer.port(), "O X", 'O');
    const std::string &answer = reply.Answer;
    EXPECT_EQ(reply.Outcome, LinkOutcome::Answered);
    EXPECT_EQ(panel1, (std::vector<std::string>{"Компрессия...", "Connecting to 127.0.0.1",
                                                "Waiting for reply from 127.0.0.1",
                                                "Расшифровка...", "Выполнено."}));
    EXPECT_EQ(answer, "line 1\r\nline 2");
    EXPECT_EQ(S.DataStamp, "12AB");
    ASSERT_EQ(requests.size(), 1u);
    // The request frame's first line names the exchange file built from the directory, followed by
    // the login data, header, separator and command. The whole frame is converted to the server's
    // code page by WinToDos with 255.
    EXPECT_EQ(requests[0],
              WinToDos("ZRKC:/BOX/.IN\r\nU" + D + "P" + D + "HDR12345" + D + "O X", 255));
    EXPECT_EQ(link.Status().ConnectionIcon(), 3);
    // The cursor went to the hourglass and back; the timer was restarted.
    ASSERT_GE(hooks.cursors.size(), 2u);
    EXPECT_EQ(hooks.cursors.front(), test::HourglassCursor);
    EXPECT_EQ(hooks.cursors.back(), 0);
    EXPECT_EQ(hooks.timerEvents.back(), "start");
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(LinkTcp, AHostNameIsLookedUpAndAnUnknownOneIsNoConnection)
{
    // A name goes through the lookup that the wait window can stop; an
    // address never does. Both end at the same bridge.
    std::vector<std::string> requests;
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &) { return std::string("12ABDUVO*ENDnamed"); }, &requests));
    S.IdTCPClient1 = {"localhost", peer.port(), ""};
    S.Credentials = "U" + D + "P" + D;
    S.OptionsHeader = "HDR12345";
    LinkReply reply = link.SendRequest({"O X", 'O', "", HeaderKind::Options, "C:/BOX/"});
    EXPECT_EQ(reply.Outcome, LinkOutcome::Answered) << WinToUtf8(reply.Answer);
    EXPECT_EQ(reply.Answer, "named");
    EXPECT_EQ(requests.size(), 1u);

    // The unknown name fails at lookup with Error#8. The bridge's request count stays at one, so
    // no connection was opened.
    S.IdTCPClient1 = {"no such host", peer.port(), ""};
    reply = link.SendRequest({"O X", 'O', "", HeaderKind::Options, "C:/BOX/"});
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoConnection);
    EXPECT_EQ(reply.Answer.rfind("Error#8", 0), 0u) << WinToUtf8(reply.Answer);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(hooks.cursors.back(), 0);
}

TEST_F(LinkTcp, VersionProbeAndAnswerWithoutStamp)
{
    std::vector<std::string> requests;
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &) { return std::string("ZRK-IP Bridge v.1.9U, DLL: v. 1.8 Crypt"); },
        &requests));
    S.DataStamp = "kept";
    // The "VERSION" directory gives a first line of "ZRKVERSION.IN". The answer has no marker, so
    // it is returned whole.
    EXPECT_EQ(Send(peer.port(), "V", 'V', "VERSION"), "ZRK-IP Bridge v.1.9U, DLL: v. 1.8 Crypt");
    // An answer without the marker leaves the earlier stamp in place.
    EXPECT_EQ(S.DataStamp, "kept");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("ZRKVERSION.IN\r\n", 0), 0u);
}

TEST_F(LinkTcp, ReportCacheFollowsTheLetter)
{
    // The bridge answers stamp "S", the marker and the request's last character. "G FORM"
    // therefore gets "SDUVO*ENDM", which makes each answer traceable to its request.
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge([](const std::string &req) {
        return "S" + std::string("DUVO*END") + req.substr(req.size() - 1);
    }));
    // "G" replaces the cache with the packed answer as received.
    Send(peer.port(), "G FORM", 'G');
    std::string cached = test::ReadFileBytes(ReportCacheFile());
    ASSERT_FALSE(cached.empty());
    ASSERT_TRUE(qddll::decrypt(cached, qddll::kKey) && qddll::decompress(cached));
    // The cache holds the whole packed answer as it came, stamp and marker included.
    EXPECT_EQ(cached, "SDUVO*ENDM");

    // "O" leaves it as it was.
    PutCache("earlier");
    Send(peer.port(), "O X", 'O');
    EXPECT_EQ(test::ReadFileBytes(ReportCacheFile()), "earlier");

    // A longer earlier report leaves nothing of its own behind.
    PutCache(std::string(20000, 'x'));
    Send(peer.port(), "G FORM", 'G');
    cached = test::ReadFileBytes(ReportCacheFile());
    ASSERT_TRUE(qddll::decrypt(cached, qddll::kKey) && qddll::decompress(cached));
    EXPECT_EQ(cached, "SDUVO*ENDM");
}

// A link planted in the cache's place is replaced, not written through.
TEST_F(LinkTcp, ReportCacheNeverWritesThroughALink)
{
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &) { return std::string("SDUVO*ENDreport"); }));
    const fs::path target = home.path() / "elsewhere.txt";
    test::WriteFileBytes(target.string(), "not the cache's");
    // The cache's path is a symbolic link to an unrelated file. After the exchange that file must
    // be untouched and the cache a regular file of its own.
    fs::create_symlink(target, ReportCacheFile());
    Send(peer.port(), "R FORM", 'R');
    EXPECT_EQ(test::ReadFileBytes(target.string()), "not the cache's");
    ASSERT_FALSE(fs::is_symlink(ReportCacheFile()));
    std::string cached = test::ReadFileBytes(ReportCacheFile());
    ASSERT_TRUE(qddll::decrypt(cached, qddll::kKey) && qddll::decompress(cached));
    EXPECT_EQ(cached, "SDUVO*ENDreport");
}

// The caller's waiting work runs once, while the bridge holds the request:
// this bridge answers only after it ran. A refused connection runs none.
TEST_F(LinkTcp, TheWaitingWorkRunsOnceWhileTheBridgeHoldsTheRequest)
{
    std::atomic<int> runs{0};
    // The bridge holds the request for up to 200 × 10 ms = 2 s. It answers "after" only if the
    // waiting work has run by then.
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge([&](const std::string &) {
        for (int i = 0; i < 200 && runs == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::string("SDUVO*END") + (runs > 0 ? "after" : "before");
    }));
    S.IdTCPClient1 = {"127.0.0.1", peer.port(), ""};
    LinkRequest request{"R FORM", 'R', "", HeaderKind::Options, "C:/BOX/"};
    request.WhileWaiting = [&] { ++runs; };
    EXPECT_EQ(link.SendRequest(request).Answer, "after");
    EXPECT_EQ(runs, 1);

    // The probe's port is free again once the probe is destroyed, so connecting to it is refused.
    int closed = 0;
    {
        test::TcpTestPeer probe([](int) {});
        closed = probe.port();
    }
    S.IdTCPClient1 = {"127.0.0.1", closed, ""};
    // A refused connection never reaches the waiting phase, so the counter stays at one.
    EXPECT_EQ(link.SendRequest(request).Outcome, LinkOutcome::NoConnection);
    EXPECT_EQ(runs, 1);
}

TEST_F(LinkTcp, RefusedPortGivesError7)
{
    // Take a free port and close it again: nothing listens there.
    int port = 0;
    {
        test::TcpTestPeer probe([](int) {});
        port = probe.port();
    }
    PutCache("earlier report");
    const LinkReply reply = SendReply(port, "R PLAN", 'R');
    const std::string &answer = reply.Answer;
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoConnection);
    // The answer starts with Error#7 and the TCP text, and then names the host and port.
    EXPECT_EQ(answer.rfind("Error#7 "_w + "Соединение по TCP/IP не доступно.\r\n "_w, 0), 0u)
        << WinToUtf8(answer);
    EXPECT_NE(answer.find("\r\nHost 127.0.0.1 : Port " + std::to_string(port)), std::string::npos);
    EXPECT_EQ(link.Status().ConnectionIcon(), 0);
    EXPECT_EQ(hooks.cursors.back(), 0);
    EXPECT_EQ(hooks.timerEvents.back(), "start");
    // A failed report request leaves no cache of an earlier report.
    EXPECT_FALSE(fs::exists(ReportCacheFile()));
}

TEST_F(LinkTcp, BadAnswerFramesGiveE00)
{
    struct Case {
        const char *what;
        std::function<void(int)> reply;
        LinkOutcome outcome;
    };
    // All five end with the same connection-closed answer, but the outcome tells them apart. A
    // header the client rejects is a frame error; a peer that stops early, before or inside the
    // payload, is a closed connection.
    const std::vector<Case> cases = {
        {"peer closes before answering", [](int) {}, LinkOutcome::ConnectionClosed},
        {"zero length", [](int fd) { test::TcpTestPeer::WriteAll(fd, Frame(0)); },
         LinkOutcome::FrameError},
        {"oversized length",
         [](int fd) { test::TcpTestPeer::WriteAll(fd, std::string("\xFF\xFF\xFF\xFF", 4)); },
         LinkOutcome::FrameError},
        {"just above the largest packed answer",
         [](int fd) { test::TcpTestPeer::WriteAll(fd, Frame(MaxFramePayload + 1)); },
         LinkOutcome::FrameError},
        {"payload cut short", [](int fd) { test::TcpTestPeer::WriteAll(fd, Frame(100) + "abc"); },
         LinkOutcome::ConnectionClosed},
    };
    for (const auto &c : cases) {
        // The peer reads the whole request before misbehaving, so each failure concerns the answer
        // and not the sending.
        test::TcpTestPeer peer([&](int fd) {
            std::string req;
            test::TcpTestPeer::ReadFrame(fd, req);
            c.reply(fd);
        });
        // The cache is written anew each round, so each failure is shown to remove it.
        PutCache("earlier report");
        const LinkReply reply = SendReply(peer.port(), "R PLAN", 'R');
        EXPECT_EQ(reply.Answer, ConnectionClosedAnswer()) << c.what;
        EXPECT_EQ(reply.Outcome, c.outcome) << c.what;
        EXPECT_EQ(link.Status().ConnectionIcon(), 0) << c.what;
        EXPECT_EQ(hooks.timerEvents.back(), "start") << c.what;
        EXPECT_FALSE(fs::exists(ReportCacheFile())) << c.what;
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(LinkTcp, DamagedAnswerGivesTheLibraryTextAndNoCache)
{
    test::TcpTestPeer peer([](int fd) {
        std::string req;
        test::TcpTestPeer::ReadFrame(fd, req);
        std::string packed = test::TcpTestPeer::Pack("SDUVO*ENDreport");
        // One byte in the middle of the packed answer is altered with 0x40. This makes deciphering
        // fail, giving the library's text and no cache.
        packed[packed.size() / 2] ^= 0x40;
        test::TcpTestPeer::WriteAll(fd, EncodeFrame(packed));
    });
    PutCache("earlier report");
    const LinkReply reply = SendReply(peer.port(), "R PLAN", 'R');
    EXPECT_EQ(reply.Answer, DecryptFailureText());
    EXPECT_EQ(reply.Outcome, LinkOutcome::DecipherFailure);
    EXPECT_FALSE(fs::exists(ReportCacheFile()));
}

TEST_F(LinkTcp, SilentBridgeAsksWhetherToWaitLonger)
{
    // A 30 ms wait lets the question come almost at once.
    S.AnswerWaitMs = 30;
    std::atomic<bool> done{false};
    test::TcpTestPeer peer([&](int fd) {
        std::string req;
        test::TcpTestPeer::ReadFrame(fd, req);
        char c;
        ::recv(fd, &c, 1, 0); // until the client gives up and closes
        done = true;
    });
    // The first answer, Yes, keeps waiting and leads to a second question. The second, No, ends
    // the wait, hence two dialogs.
    dialogs.setNextAnswer(BoxAnswer::Yes);
    dialogs.setNextAnswer(BoxAnswer::No);
    const LinkReply reply = SendReply(peer.port(), "O X", 'O');
    // The answer No says that the user stopped waiting, in Russian.
    const std::string stopped =
        StoppedWaitingAnswer("Host 127.0.0.1 : Port " + std::to_string(peer.port()));
    EXPECT_EQ(reply.Answer, stopped);
    EXPECT_NE(reply.Answer.find("прекращено пользователем"_w), std::string::npos);
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, WaitMoreQuestion());
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(hooks.cursors.back(), 0);
}

TEST_F(LinkTcp, AWaitObserverCanEndTheWaitForTheAnswer)
{
    test::TcpTestPeer peer([&](int fd) {
        std::string req;
        test::TcpTestPeer::ReadFrame(fd, req);
        char c;
        ::recv(fd, &c, 1, 0); // until the client gives up and closes
    });
    // The observer refuses at its first call, so the wait ends after one look, before any dialog
    // could be shown.
    struct StopAtOnce : WaitObserver {
        int calls = 0;
        bool Waiting(std::chrono::milliseconds) override
        {
            ++calls;
            return false;
        }
    } observer;
    link.SetWaitObserver(&observer);
    const LinkReply reply = SendReply(peer.port(), "O X", 'O');
    link.SetWaitObserver(nullptr);
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(reply.Answer,
              StoppedWaitingAnswer("Host 127.0.0.1 : Port " + std::to_string(peer.port())));
    EXPECT_EQ(observer.calls, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(hooks.cursors.back(), 0);
}

TEST_F(LinkTcp, AWaitObserverCanEndAConnectToAHostThatDoesNotAnswer)
{
    // Without it the connect would wait for the system's time-out (minutes).
    test::SilentHost host;
    // The observer ends the connect once 300 ms have passed. WaitEnded counts how often the link
    // reports that the wait is over; it must be exactly once.
    struct StopAfterAWhile : WaitObserver {
        std::chrono::milliseconds last{0};
        int ended = 0;
        bool Waiting(std::chrono::milliseconds elapsed) override
        {
            last = elapsed;
            return elapsed < std::chrono::milliseconds(300);
        }
        void WaitEnded() override { ++ended; }
    } observer;
    link.SetWaitObserver(&observer);
    const auto t0 = std::chrono::steady_clock::now();
    const LinkReply reply = SendReply(host.port(), "O X", 'O');
    link.SetWaitObserver(nullptr);
    // The 5-second bound shows that the observer, not the system's connect time-out, ended the
    // attempt.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(reply.Answer,
              StoppedWaitingAnswer("Host 127.0.0.1 : Port " + std::to_string(host.port())));
    EXPECT_GE(observer.last, std::chrono::milliseconds(300));
    EXPECT_EQ(observer.ended, 1);
    EXPECT_EQ(link.Status().ConnectionIcon(), 0);
    EXPECT_EQ(hooks.cursors.back(), 0);
    EXPECT_EQ(hooks.timerEvents.back(), "start");
}

TEST_F(LinkTcp, AnAnswerThatKeepsArrivingIsNoTimeOut)
{
    // The wait for the answer counts from the last byte received: a long
    // answer on a slow line never asks whether to wait longer.
    S.AnswerWaitMs = 200;
    std::string report;
    for (int i = 0; i < 200; ++i)
        report += "line " + std::to_string(i) + "\r\n";
    test::TcpTestPeer peer([&](int fd) {
        std::string req;
        test::TcpTestPeer::ReadFrame(fd, req);
        const std::string frame = EncodeFrame(test::TcpTestPeer::Pack(report));
        const std::size_t piece = frame.size() / 8 + 1;
        for (std::size_t at = 0; at < frame.size(); at += piece) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            test::TcpTestPeer::WriteAll(fd, frame.substr(at, piece));
        }
    });
    const LinkReply reply = SendReply(peer.port(), "R BIG", 'R');
    EXPECT_EQ(reply.Outcome, LinkOutcome::Answered);
    EXPECT_EQ(reply.Answer, report);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A hostile bridge that sends its answer a byte at a time, never pausing
// long enough for a wait slice to pass without one, for at most 5 s.
static void Trickle(int fd)
{
    std::string req;
    test::TcpTestPeer::ReadFrame(fd, req);
    // A 100,000-byte frame at one byte per 20 ms would take over half an hour. The 5-second end
    // keeps the peer thread bounded.
    const std::string frame = EncodeFrame(std::string(100000, 'x'));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (std::size_t at = 0; at < frame.size() && std::chrono::steady_clock::now() < end; ++at) {
        // WriteAll fails once the client has closed the connection, and the peer stops there.
        if (!test::TcpTestPeer::WriteAll(fd, frame.substr(at, 1)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST_F(LinkTcp, ATricklingAnswerStillLetsTheUserStopTheWaitAndIsBoundedAsAWhole)
{
    struct StopAfterAWhile : WaitObserver {
        int calls = 0;
        bool Waiting(std::chrono::milliseconds elapsed) override
        {
            ++calls;
            // Each call asks whether to go on. Returning false after 300 ms must end the wait even
            // though bytes keep arriving.
            return elapsed < std::chrono::milliseconds(300);
        }
    } observer;
    const auto endsSoon = [](auto t0) {
        return std::chrono::steady_clock::now() - t0 < std::chrono::seconds(3);
    };
    {
        test::TcpTestPeer peer(Trickle);
        link.SetWaitObserver(&observer);
        const auto t0 = std::chrono::steady_clock::now();
        const LinkReply reply = SendReply(peer.port(), "R X", 'R');
        link.SetWaitObserver(nullptr);
        EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
        EXPECT_GT(observer.calls, 2) << "asked while the bytes kept coming";
        EXPECT_TRUE(endsSoon(t0)) << "the wait ended long before the peer gave up";
        EXPECT_TRUE(dialogs.shown().empty());
    }
    // Without an observer: the question comes once the whole answer has
    // taken ten times the wait for a byte.
    S.AnswerWaitMs = 60;
    test::TcpTestPeer peer(Trickle);
    dialogs.setNextAnswer(BoxAnswer::No);
    const auto t0 = std::chrono::steady_clock::now();
    const LinkReply reply = SendReply(peer.port(), "R X", 'R');
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_TRUE(endsSoon(t0));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, WaitMoreQuestion());
}

// A payload of a few kilobytes may announce hundreds of megabytes: the
// client inflates no more than a form page can show, and refuses the rest
// before it is inflated.
TEST_F(LinkTcp, AnAnswerThatInflatesBeyondWhatAFormCanHoldIsRefused)
{
    // Both answers carry the 9-byte stamp and marker. The first unpacks to 20 MiB of text and is
    // taken. The second's text alone is MaxAnswerText, so with the stamp it is nine bytes over the
    // limit and is refused.
    const std::string big = "7DUVO*END" + std::string(20u << 20, 'x');
    const std::string bomb = "7DUVO*END" + std::string(MaxAnswerText, 'x');
    // The counter lives in the lambda, so the first connection is served the large answer and the
    // second the oversized one.
    test::TcpTestPeer peer([&, served = 0](int fd) mutable {
        std::string req;
        test::TcpTestPeer::ReadFrame(fd, req);
        const std::string &answer = served++ == 0 ? big : bomb;
        test::TcpTestPeer::WriteAll(fd, EncodeFrame(test::TcpTestPeer::Pack(answer)));
    });
    const LinkReply taken = SendReply(peer.port(), "R BIG", 'R');
    EXPECT_EQ(taken.Outcome, LinkOutcome::Answered);
    EXPECT_EQ(taken.Answer.size(), 20u << 20);
    // The stamp "7" is split off before the answer's size is checked, so the text is exactly 20
    // MiB.
    EXPECT_EQ(S.DataStamp, "7");
    const LinkReply refused = SendReply(peer.port(), "R BOMB", 'R');
    EXPECT_EQ(refused.Outcome, LinkOutcome::DecompressFailure);
    // The library's text, then the reason: too large, by how much.
    EXPECT_EQ(refused.Answer.rfind(DecompressFailureText() + "\r\n", 0), 0u);
    EXPECT_NE(refused.Answer.find("не принят: распакованный он занял бы 33 МБ"_w),
              std::string::npos)
        << WinToUtf8(refused.Answer);
    EXPECT_NE(refused.Answer.find("не больше 32 МБ"_w), std::string::npos);
}

TEST_F(LinkTcp, FailedRequestWriteBecomesAnAnswer)
{
    // The peer resets the connection after the first bytes while the client
    // still writes a large, incompressible request.
    test::TcpTestPeer peer([](int fd) {
        std::string some;
        test::TcpTestPeer::ReadExactly(fd, some, 4);
        // Linger on with a zero time-out makes the close reset the connection instead of ending it
        // normally, so the client's ongoing write fails.
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    });
    // A fixed seed makes the 16 MiB of random bytes repeatable. Random bytes do not compress, so
    // the request stays large while it is written.
    std::mt19937 gen(7);
    std::string big(16 << 20, '\0');
    for (auto &ch : big)
        ch = static_cast<char>(gen());
    const std::string answer = Send(peer.port(), big, 'O');
    EXPECT_EQ(answer.rfind("Error#", 0), 0u) << WinToUtf8(answer.substr(0, 80));
    EXPECT_EQ(link.Status().ConnectionIcon(), 0);
    EXPECT_EQ(hooks.cursors.back(), 0);
    EXPECT_EQ(hooks.timerEvents.back(), "start");
}

TEST_F(LinkTcp, PingFailureEndsTheRequest)
{
    S.Regimes.PingBeforeRequest = true;
    // The empty host cannot be pinged, so the request stops before any connection.
    S.IdTCPClient1 = {"", 4000, ""};
    S.OptionsHeader = "HDR12345";
    const LinkReply reply = link.SendRequest({"O X", 'O', "", HeaderKind::Options, "C:/BOX/"});
    EXPECT_EQ(reply.Outcome, LinkOutcome::PingFailed);
    // The text names the empty host and port 4000 after the ping error.
    EXPECT_EQ(reply.Answer,
              "Error#6Не могу PINGануть сервер \r\n Не известная ошибка.\r\nHost  : Port 4000"_w);
    EXPECT_EQ(link.Status().ConnectionIcon(), 0);
    EXPECT_EQ(hooks.timerEvents.back(), "start");
}

TEST_F(LinkTcp, PingBeforeConnectingThenExchange)
{
    test::TcpTestPeer peer(
        test::TcpTestPeer::Bridge([](const std::string &) { return std::string("pong"); }));
    S.Regimes.PingBeforeRequest = true;
    const std::string answer = Send(peer.port(), "O X", 'O');
    // Without the right to open an ICMP socket the ping fails with the
    // system's reason; otherwise the loopback answers and the request goes.
    if (answer.rfind("Error#5", 0) == 0)
        EXPECT_NE(answer.find("Host 127.0.0.1 : Port " + std::to_string(peer.port())),
                  std::string::npos);
    else
        EXPECT_EQ(answer, "pong");
}

TEST_F(LinkTcp, CyrillicTravelsInCodePage866)
{
    std::vector<std::string> requests;
    // "Касса" in code page 866, and a box-drawing bar that becomes "|".
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &) { return std::string("SDUVO*END\x8A\xA0\xE1\xE1\xA0 \xB3"); },
        &requests));
    EXPECT_EQ(Send(peer.port(), "O Касса"_w, 'O'), "Касса |"_w);
    ASSERT_EQ(requests.size(), 1u);
    // The Windows-1251 request reaches the server converted to code page 866, the same bytes the
    // bridge sent back.
    EXPECT_NE(requests[0].find("O \x8A\xA0\xE1\xE1\xA0"), std::string::npos);
}
