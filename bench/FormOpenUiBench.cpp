// Opening a server form over the TCP bridge, beside a raw loopback round
// trip of the same run:
// * BM_LoopbackRoundTrip: connect to a local peer, one small frame out, the
//   peer's answer frame back, close: what the wire costs at the least.
// * BM_FormOpenOverTcp: the main window asks the same peer for a form of 40
//   lines with their command lines, as a double click in the forms
//   catalogue does (the link, the answer's unpacking and caching, the
//   dispatcher, the page and its list), then the windows are painted once
//   (the window code asks for repaints; Qt merges them into that paint).
// * BM_LoopbackRoundTripBetweenPaints: the raw round trip again, each one
//   after such a paint, as the form opens follow one another.
// After the runs the call's time is printed beside the round trip (target:
// within 10x), split into the link's part and the dispatch and page's, and
// the paint's; then beside the round trip between paints.
#include "OffscreenBenchApp.h"
#include "RunTimesReporter.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/TcpFrame.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/MainWindowLink.h"
#include "mainwindow/ui/TForm1.h"
#include "platform/Qddll.h"
#include "widgets/TPageControl.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace qdm;

namespace {

bool ReadExactly(int fd, char *dst, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::recv(fd, dst + done, n - done, 0);
        if (r <= 0)
            return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool ReadFrame(int fd, std::string &payload)
{
    unsigned char len[4];
    if (!ReadExactly(fd, reinterpret_cast<char *>(len), 4))
        return false;
    const auto n = ParseFrameLength(len);
    if (!n)
        return false;
    payload.assign(*n, '\0');
    return ReadExactly(fd, payload.data(), payload.size());
}

bool WriteAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A peer on 127.0.0.1 that answers every frame with the same answer frame.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::string answerFrame) : m_answer(std::move(answerFrame))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 64) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            throw std::runtime_error("the peer cannot listen");
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackPeer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::string request;
            if (ReadFrame(fd, request))
                WriteAll(fd, m_answer);
            ::close(fd);
        }
    }

    std::string m_answer;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A form of 40 shown lines, each with a command line, as the bridge sends
// it: code page 866, the data stamp in front, compressed and enciphered.
std::string FormAnswerFrame()
{
    std::string text = "STAMP-1DUVO*END";
    for (int i = 0; i < 40; ++i)
        text += WinToDos("N:F5:R DETAIL " + std::to_string(i) + "\r\n" + "  41." +
                             std::to_string(i) + "  Счет покупателя "_w + std::to_string(i) +
                             "      12 345.67      8 910.11\r\n",
                         255);
    if (!qddll::compress(text) || !qddll::encrypt(text, qddll::kKey))
        throw std::runtime_error("packing failed");
    return EncodeFrame(text);
}

// The call's share of the last BM_FormOpenOverTcp run, and the link's
// share of the call, seconds per iteration.
double g_callSeconds = 0;
double g_linkSeconds = 0;

// The program's link, timed: what the call spends in the link (composing,
// packing, the exchange, unpacking) apart from the dispatch and the page.
class TimedLink : public RequestLink {
public:
    explicit TimedLink(RequestLink &Inner) : m_inner(Inner) {}
    LinkReply SendRequest(const LinkRequest &Request) override
    {
        const auto t0 = std::chrono::steady_clock::now();
        LinkReply reply = m_inner.SendRequest(Request);
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return reply;
    }
    double Seconds() const { return m_seconds; }

private:
    RequestLink &m_inner;
    double m_seconds = 0;
};

LoopbackPeer &Peer()
{
    static LoopbackPeer peer(FormAnswerFrame());
    return peer;
}

// One raw exchange with the peer: connect, the request frame out, the
// answer frame back, close.
bool RawRoundTrip(const std::string &request, std::string &answer)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(Peer().Port()));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                    WriteAll(fd, request) && ReadFrame(fd, answer);
    ::close(fd);
    return ok;
}

void BM_LoopbackRoundTrip(benchmark::State &state)
{
    const std::string request = EncodeFrame(std::string(120, 'r'));
    std::string answer;
    for (auto _ : state)
        if (!RawRoundTrip(request, answer))
            state.SkipWithError("the round trip failed");
    benchmark::DoNotOptimize(answer);
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

// The main window logged in against the peer, with the form's page open.
struct FormWindow {
    Session S;
    Link link{S};
    TimedLink timed{link};
    std::unique_ptr<TForm1> form;
    QPushButton sender; // the catalogue, which brings the page to the front

    FormWindow()
    {
        S.TcpMode = true;
        S.IdTCPClient1 = {"127.0.0.1", Peer().Port(), ""};
        S.ClearLoginTables();
        S.FormsRegistry[3] = {"BAL", "Баланс"_w, ""};
        S.FormsCount = 4;
        S.Credentials = "U"_w + "·"_w + "P" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        form = std::make_unique<TForm1>(S, timed);
        ConnectLinkToMainWindow(link, *form);
        form->FunctionButtonClickTimer()->stop();
        form->show();
        QApplication::processEvents();
    }
    void Open() { form->Dispatcher().SendAndProcess("R BAL", 'R', "TabSheet", &sender); }
};

void BM_FormOpenOverTcp(benchmark::State &state)
{
    FormWindow w;
    double callSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.Open();
        callSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        QApplication::processEvents(); // the one paint of what changed
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["call_us"] = callSeconds * 1e6 / n;
    state.counters["link_us"] = w.timed.Seconds() * 1e6 / n;
    g_callSeconds = callSeconds / n;
    g_linkSeconds = w.timed.Seconds() / n;
}
BENCHMARK(BM_FormOpenOverTcp)->Unit(benchmark::kMicrosecond);

// The raw round trip in the rhythm of the form opens: each one follows a
// paint of the window with the form's page, as each form open does. The
// peer has slept through the paint, and waking it (and the caches the paint
// took over) costs a round trip several times its cost in a tight loop.
// Only the round trip is timed.
void BM_LoopbackRoundTripBetweenPaints(benchmark::State &state)
{
    FormWindow w;
    w.Open();
    QApplication::processEvents();
    const std::string request = EncodeFrame(std::string(120, 'r'));
    std::string answer;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!RawRoundTrip(request, answer))
            state.SkipWithError("the round trip failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        w.form->update();
        QApplication::processEvents(); // the paint a form open is followed by
    }
    benchmark::DoNotOptimize(answer);
}
BENCHMARK(BM_LoopbackRoundTripBetweenPaints)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qdm::bench::OffscreenBenchApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qdm::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto raw = reporter.SecondsPerIteration("BM_LoopbackRoundTrip");
    const auto open = reporter.SecondsPerIteration("BM_FormOpenOverTcp");
    if (raw && open && *raw > 0) {
        std::printf("loopback round trip: %.3f ms\n", *raw * 1e3);
        std::printf("form open over TCP, the call: %.3f ms, %.1f times the round trip "
                    "(target: within 10x)\n",
                    g_callSeconds * 1e3, g_callSeconds / *raw);
        std::printf("  of the call: the link %.3f ms (%.1f times the round trip), the dispatch "
                    "and the page %.3f ms\n",
                    g_linkSeconds * 1e3, g_linkSeconds / *raw,
                    (g_callSeconds - g_linkSeconds) * 1e3);
        std::printf("the paint that follows it: %.3f ms; call and paint: %.3f ms, %.1f times\n",
                    (*open - g_callSeconds) * 1e3, *open * 1e3, *open / *raw);
    }
    const auto between =
        reporter.SecondsPerIteration("BM_LoopbackRoundTripBetweenPaints/manual_time");
    if (between && open && *between > 0)
        std::printf("loopback round trip between paints: %.3f ms; the call is %.1f times it, "
                    "the link %.1f times\n",
                    *between * 1e3, g_callSeconds / *between, g_linkSeconds / *between);
    return 0;
}
