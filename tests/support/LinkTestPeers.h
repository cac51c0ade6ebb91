// Fixtures for the server link's tests: a recorder of what the link told the
// main window (and of its sleeps), a TCP peer on 127.0.0.1 and an
// exchange-directory server, both running in a thread of their own.
#pragma once

#include "link/Link.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qdm::test {

// The cursor ids the recorder notes: the hourglass while the link is busy,
// 0 (the arrow) when it is not.
inline constexpr int HourglassCursor = 3;

// Records the link's signals and is its sleeper while it lives. Sleeps are
// recorded and, by default, not slept (`realSleepCapMs` lets a test sleep up
// to that much of each, for a peer in another thread to act). As the main
// window does, it shows the link's problems (`ProblemFound`) and asks its
// late-answer question through the session's dialogs (an Information box,
// Yes/No, No by default), so tests answer and read them there.
class LinkRecorder : public LinkSleeper {
public:
    explicit LinkRecorder(Link &L);
    ~LinkRecorder() override;
    LinkRecorder(const LinkRecorder &) = delete;
    LinkRecorder &operator=(const LinkRecorder &) = delete;

    void Sleep(int ms) override;

    std::vector<std::string> timerEvents; // "stop" / "start"
    std::vector<int> cursors;             // every cursor set
    std::vector<int> sleeps;              // every sleep asked for, ms
    int realSleepCapMs = 0;

private:
    Link &m_link;
    std::vector<QMetaObject::Connection> m_connections;
};

// One TCP listener on 127.0.0.1 (an ephemeral port). Every accepted
// connection is handed to `handler` in the peer's thread; the connection is
// closed when the handler returns.
class TcpTestPeer {
public:
    using Handler = std::function<void(int fd)>;
    explicit TcpTestPeer(Handler handler);
    ~TcpTestPeer();
    TcpTestPeer(const TcpTestPeer &) = delete;
    TcpTestPeer &operator=(const TcpTestPeer &) = delete;
    int port() const { return m_port; }

    // Helpers for handlers.
    static bool ReadExactly(int fd, std::string &out, std::size_t n);
    // Reads one frame; false when the connection ends first.
    static bool ReadFrame(int fd, std::string &payload);
    static bool WriteAll(int fd, const std::string &bytes);
    // compress + encrypt, as the bridge packs an answer.
    static std::string Pack(const std::string &bytes);
    // A handler that behaves as the bridge: unpacks the request (code page
    // 866 text, recorded in `requests` when given), and answers with
    // Pack(respond(request)).
    static Handler Bridge(std::function<std::string(const std::string &)> respond,
                          std::vector<std::string> *requests = nullptr);

private:
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A port on 127.0.0.1 whose listener never accepts and whose queue is
// full: a connect to it hangs until the operating system gives up, as to a
// host that does not answer.
class SilentHost {
public:
    SilentHost();
    ~SilentHost();
    SilentHost(const SilentHost &) = delete;
    SilentHost &operator=(const SilentHost &) = delete;
    int port() const { return m_port; }

private:
    int m_listen = -1;
    int m_filler = -1;
    int m_port = 0;
};

// A stand-in for the server on an exchange directory: every "n.IN" that
// appears is read, removed, and answered with "n.OUT". `respond` gets the
// request bytes and gives the answer bytes; `write` puts the answer in
// place (by default written under another name and renamed, as our server
// does; a test may write it in place, slowly, as other servers may).
class BoxTestServer {
public:
    using Responder = std::function<std::string(const std::string &request)>;
    using AnswerWriter =
        std::function<void(const std::filesystem::path &out, const std::string &answer)>;
    BoxTestServer(std::filesystem::path dir, Responder respond, AnswerWriter write = {});
    ~BoxTestServer();
    BoxTestServer(const BoxTestServer &) = delete;
    BoxTestServer &operator=(const BoxTestServer &) = delete;
    std::vector<std::string> requests() const;

private:
    std::filesystem::path m_dir;
    Responder m_respond;
    AnswerWriter m_write;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace qdm::test
