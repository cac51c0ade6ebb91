// Opening a server form over the TCP bridge, beside baselines of the same
// run:
// * BM_LoopbackRoundTrip: connect to a local peer, one small frame out, the
//   peer's answer frame back, close: what the wire costs at the least.
// * BM_RoundTripAndPlainList: that round trip, then a plain QListWidget of
//   the form list's size and font filled with the same 40 lines and painted
//   once: what showing such a form costs at the least.
// * BM_FormOpenOverTcp: the main window asks the same peer for a form of 40
//   lines with their command lines, as a double click in the forms
//   catalogue does (the link, the answer's unpacking and caching, the
//   dispatcher, a new page and its list), until the page is painted: request
//   to shown. Each open makes a page not opened before (the page of the last
//   one is closed between the runs, not timed).
// The program ends with request-to-shown over the plain round trip and list
// (target: within 1.5x) and the call alone over the round trip (target:
// within 10x), the call split into the link's part and the page's.
#include "LoopbackPeer.h"
#include "OffscreenBenchApp.h"
#include "RunTimesReporter.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/TcpFrame.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/MainWindowLink.h"
#include "mainwindow/ui/TForm1.h"
#include "platform/Qddll.h"
#include "widgets/TPageControl.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace qdm;

namespace {

// A form of 40 shown lines, each with a command line, as the bridge sends
// it: code page 866, the data stamp in front, compressed and enciphered.
std::string FormAnswerFrame()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += WinToDos("N:F5:R DETAIL " + std::to_string(i) + "\r\n" + "  41." +
                             std::to_string(i) + "  Счет покупателя "_w + std::to_string(i) +
                             "      12 345.67      8 910.11\r\n",
                         255);
    return bench::AnswerFrame(text);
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

bench::LoopbackPeer &Peer()
{
    static bench::LoopbackPeer peer(FormAnswerFrame());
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
                    bench::WriteAll(fd, request) && bench::ReadFrame(fd, answer);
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
    void ClosePage()
    {
        form->Pages().CloseFormPage(form->Pages().ActivePage());
        QApplication::processEvents();
    }
};

// Request to shown, on a page not opened before: manual time, so that
// closing the last page stays out of it.
void BM_FormOpenOverTcp(benchmark::State &state)
{
    FormWindow w;
    double callSeconds = 0;
    const double linkBefore = w.timed.Seconds();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.Open();
        const auto t1 = std::chrono::steady_clock::now();
        QApplication::processEvents(); // the one paint of what changed
        const auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        callSeconds += std::chrono::duration<double>(t1 - t0).count();
        w.ClosePage();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["call_us"] = callSeconds * 1e6 / n;
    state.counters["link_us"] = (w.timed.Seconds() - linkBefore) * 1e6 / n;
    g_callSeconds = callSeconds / n;
    g_linkSeconds = (w.timed.Seconds() - linkBefore) / n;
}
BENCHMARK(BM_FormOpenOverTcp)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The least that showing the form costs: the round trip, then a plain list
// of the same size and font filled with the form's shown lines and painted.
void BM_RoundTripAndPlainList(benchmark::State &state)
{
    QSize size;
    QFont font;
    {
        FormWindow w;
        w.Open();
        QApplication::processEvents();
        if (auto *list = w.form->Pages().ActivePage()->findChild<QListWidget *>()) {
            size = list->size();
            font = list->font();
        }
    }
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << WinToQString("  41." + std::to_string(i) + "  Счет покупателя "_w +
                              std::to_string(i) + "      12 345.67      8 910.11");
    QListWidget list;
    list.setFont(font);
    list.resize(size);
    list.show();
    QApplication::processEvents();
    const std::string request = EncodeFrame(std::string(120, 'r'));
    std::string answer;
    for (auto _ : state) {
        if (!RawRoundTrip(request, answer))
            state.SkipWithError("the round trip failed");
        list.clear();
        list.addItems(lines);
        QApplication::processEvents(); // the one paint
    }
    benchmark::DoNotOptimize(answer);
}
BENCHMARK(BM_RoundTripAndPlainList)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qdm::bench::OffscreenBenchApp app(argc, argv);
    qdm::bench::RunTimesReporter reporter;
    if (!qdm::bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    const auto raw = reporter.SecondsPerIteration("BM_LoopbackRoundTrip");
    const auto plain = reporter.SecondsPerIteration("BM_RoundTripAndPlainList");
    const auto open = reporter.SecondsPerIteration("BM_FormOpenOverTcp/manual_time");
    std::optional<double> shown, call;
    if (raw && *raw > 0) {
        std::printf("loopback round trip: %.3f ms\n", *raw * 1e3);
        std::printf("form open, the call: %.3f ms: the link %.3f ms (%.1f times the round "
                    "trip), the dispatch and the page %.3f ms\n",
                    g_callSeconds * 1e3, g_linkSeconds * 1e3, g_linkSeconds / *raw,
                    (g_callSeconds - g_linkSeconds) * 1e3);
        call = g_callSeconds / *raw;
    }
    if (plain && open && *plain > 0) {
        std::printf("request to shown: %.3f ms; round trip and plain list: %.3f ms\n", *open * 1e3,
                    *plain * 1e3);
        shown = *open / *plain;
    }
    qdm::bench::PrintRatio("form open over TCP, the call over a round trip", call, "<= 10");
    qdm::bench::PrintRatio("form open, request to shown, over round trip and plain list", shown,
                           "<= 1.5");
    return 0;
}
