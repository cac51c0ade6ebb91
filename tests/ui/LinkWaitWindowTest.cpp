// The wait window over a real link: a server that never answers over both
// links and a host that never accepts. The window shows after its delay,
// modal, with the time waited; Esc or "Стоп" end the request as the answer
// No would; paint events run meanwhile.
#include "link/ui/LinkWaitWindow.h"

#include "MainWindowParts.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "link/Link.h"
#include "link/LinkTexts.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>

using namespace qdm;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Counts its paint events.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

class WaitWindow : public ::testing::Test {
protected:
    WaitWindow()
    {
        fs::create_directories(home.path() / "qdmcache");
        link.SetWaitObserver(&form);
        QObject::connect(&form, &LinkWaitWindow::Shown, [this] {
            ++shown;
            modal = form.isVisible() && form.windowModality() == Qt::ApplicationModal &&
                    QApplication::activeModalWidget() == &form;
            timeText = form.TimeLabel->text();
            if (stopWith == Stop::Esc)
                QCoreApplication::postEvent(
                    &form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QMetaObject::invokeMethod(form.StopButton, "click", Qt::QueuedConnection);
        });
        painted.resize(200, 100);
        painted.show();
        QCoreApplication::processEvents();
    }
    ~WaitWindow() override { link.SetWaitObserver(nullptr); }

    // Sends a request, with a repaint pending, and notes how long it took.
    LinkReply Send(const std::string &dir = {})
    {
        S.Credentials = "U\xB7P\xB7";
        const int before = painted.paints;
        painted.update();
        const auto t0 = std::chrono::steady_clock::now();
        const LinkReply reply = link.SendRequest({"O X", 'O', "", HeaderKind::Options, dir});
        took = std::chrono::steady_clock::now() - t0;
        paintedDuringTheWait = painted.paints > before;
        return reply;
    }

    // The same over the bridge on `port` of this machine.
    LinkReply SendToBridge(int port)
    {
        S.TcpMode = true;
        S.IdTCPClient1 = {"127.0.0.1", port, ""};
        return Send("C:/BOX/");
    }

    enum class Stop { Esc, Button } stopWith = Stop::Esc;
    test::TempHome home;
    test::TempDir tmp;
    Session S;
    test::ScriptedDialogs dialogs{S};
    Link link{S};
    LinkWaitWindow form{nullptr, 300ms};
    PaintCounter painted;
    int shown = 0;
    bool modal = false;
    QString timeText;
    bool paintedDuringTheWait = false;
    std::chrono::steady_clock::duration took{};
};

} // namespace

TEST_F(WaitWindow, EscEndsAWaitForTheAnswerFile)
{
    S.TcpMode = false;
    S.ExchangeDir = (tmp.path() / "").string(); // no server looks there
    const LinkReply reply = Send();
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(reply.Answer, WithdrawnAnswer());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(timeText, QString::fromUtf8("Прошло: 0:00"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(paintedDuringTheWait);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_TRUE(dialogs.shown().empty()); // no question: the user chose
}

TEST_F(WaitWindow, StopEndsAWaitForTheBridgesAnswer)
{
    stopWith = Stop::Button;
    test::TcpTestPeer peer([](int fd) {
        std::string req;
        test::TcpTestPeer::ReadFrame(fd, req);
        char c;
        ::recv(fd, &c, 1, 0); // until the client gives up
    });
    const LinkReply reply = SendToBridge(peer.port());
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(reply.Answer,
              StoppedWaitingAnswer("Host 127.0.0.1 : Port " + std::to_string(peer.port())));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(paintedDuringTheWait);
    EXPECT_LT(took, 3s);
}

TEST_F(WaitWindow, StopEndsAnAnswerThatTricklesIn)
{
    stopWith = Stop::Button;
    // A byte every 20 ms, for at most 5 s.
    test::TcpTestPeer peer([](int fd) {
        std::string req;
        test::TcpTestPeer::ReadFrame(fd, req);
        const std::string frame = std::string("\0\1\0\0", 4) + std::string(65536, 'x');
        const auto end = std::chrono::steady_clock::now() + 5s;
        for (std::size_t at = 0; at < frame.size() && std::chrono::steady_clock::now() < end;
             ++at) {
            if (!test::TcpTestPeer::WriteAll(fd, frame.substr(at, 1)))
                break;
            std::this_thread::sleep_for(20ms);
        }
    });
    const LinkReply reply = SendToBridge(peer.port());
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(paintedDuringTheWait);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
}

TEST_F(WaitWindow, EscEndsAConnectToAHostThatDoesNotAccept)
{
    test::SilentHost host;
    const LinkReply reply = SendToBridge(host.port());
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(modal);
    EXPECT_LT(took, 3s);

    // The next wait starts afresh: the stop of the last one is forgotten.
    const LinkReply again = SendToBridge(host.port());
    EXPECT_EQ(again.Outcome, LinkOutcome::NoReply);
    EXPECT_EQ(shown, 2);
    EXPECT_GE(took, 300ms);
}

// Follow-ups of forms that each ask for more, each answered quickly: the
// window shows once they have run for its delay, and "Стоп" ends the rest.
TEST_F(WaitWindow, StopEndsTheFollowUpsOfAForm)
{
    stopWith = Stop::Button;
    InitExeDir();
    std::atomic<int> asked{0};
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge([&](const std::string &) {
        std::this_thread::sleep_for(20ms);
        const int n = ++asked;
        std::string answer = "line\r\n";
        for (int i = 0; i < 3; ++i)
            answer += "N:AUTO:R F" + std::to_string(n) + "_" + std::to_string(i) + "\r\n";
        return answer;
    }));
    S.TcpMode = true;
    S.IdTCPClient1 = {"127.0.0.1", peer.port(), ""};
    S.Credentials = "U\xB7P\xB7";
    S.ExchangeDir = "C:/BOX/";
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    const auto t0 = std::chrono::steady_clock::now();
    main.dispatcher.SendAndProcess("R TOP", 'R', "TabSheet");
    took = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(form.isVisible());
    EXPECT_LT(asked.load(), 1 + kMaxFollowUpsInAll) << "the follow-ups stopped at \"Стоп\"";
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);
}

TEST(WaitWindowText, MinutesAndSeconds)
{
    EXPECT_EQ(LinkWaitWindow::ElapsedText(0ms), "0:00");
    EXPECT_EQ(LinkWaitWindow::ElapsedText(7900ms), "0:07");
    EXPECT_EQ(LinkWaitWindow::ElapsedText(750s), "12:30");
}
