// Opening a server form over the TCP bridge, beside baselines of the same
// run, the three taking turns over several rounds (the load of the rest of
// the machine changes from second to second; each figure is the median of
// the rounds, each ratio the median of the rounds' ratios):
// * the loopback round trip: connect to a local peer, one small frame out,
//   the peer's answer frame back, close: what the wire costs at the least;
// * the round trip and a plain list: that round trip, then a plain
//   QListWidget of the form list's size and font filled with the same 40
//   lines, laid out and painted once with them: what showing such a form
//   costs at the least;
// * the form open: the main window asks the same peer for a form of 40
//   lines with their command lines, as a double click in the forms
//   catalogue does (the link, the answer's unpacking and caching, the
//   dispatcher, a new page and its list), until the page is painted: request
//   to shown. Each open is of a form not opened before in its window, so it
//   makes a new page (a form opened again would find its closed page, with
//   its widgets and its laid-out lines, and show that); the page of the
//   last one is closed between the opens, and each round has a window of
//   its own, made before the round's time is taken.
// The program ends with request-to-shown over the plain round trip and list
// (target: within 1.5x) and the call alone over the round trip (target:
// within 10x), the call split into the link's part and the page's (the
// page's work that the link runs while the answer is awaited apart:
// waiting_work_ms).
#include "LoopbackPeer.h"
#include "OffscreenBenchApp.h"
#include "RunTimesReporter.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/TcpFrame.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "platform/Qddll.h"
#include "tests/ui/MainWindowParts.h"
#include "widgets/CommandActions.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <algorithm>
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
#include <vector>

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

// The program's link, timed: what the call spends in the link (composing,
// packing, the exchange, unpacking) apart from the dispatch and the page.
// The caller's work that the link runs while the answer is awaited (the new
// page's list) is the page's, and timed apart.
class TimedLink : public RequestLink {
public:
    explicit TimedLink(RequestLink &Inner) : m_inner(Inner) {}
    LinkReply SendRequest(const LinkRequest &Request) override
    {
        LinkRequest timed = Request;
        if (Request.WhileWaiting) {
            timed.WhileWaiting = [this, work = Request.WhileWaiting] {
                const auto w0 = std::chrono::steady_clock::now();
                work();
                m_waitingWork += Since(w0);
            };
        }
        const auto t0 = std::chrono::steady_clock::now();
        LinkReply reply = m_inner.SendRequest(timed);
        m_seconds += Since(t0);
        return reply;
    }
    // The link's own time, the waiting work left out.
    double Seconds() const { return m_seconds - m_waitingWork; }
    double WaitingWorkSeconds() const { return m_waitingWork; }

private:
    static double Since(std::chrono::steady_clock::time_point t0)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    RequestLink &m_inner;
    double m_seconds = 0;
    double m_waitingWork = 0;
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
                    test::SendAll(fd, request) && bench::ReadFrame(fd, answer);
    ::close(fd);
    return ok;
}

// Forms a window can open, each once: as many as the opens of a round.
constexpr int kForms = 40;

std::string FormName(int Index)
{
    return "BAL" + std::to_string(Index);
}

// The main window logged in against the peer, with forms to open.
struct FormWindow {
    Session S;
    Link link{S};
    TimedLink timed{link};
    CommandActions commands;
    std::unique_ptr<test::MainWindowParts> main;
    TForm1 *form = nullptr;

    FormWindow()
    {
        S.TcpMode = true;
        S.IdTCPClient1 = {"127.0.0.1", Peer().Port(), ""};
        main = std::make_unique<test::MainWindowParts>(S, timed, commands);
        form = &main->form;
        ConnectLinkToMainWindow(link, *form);
        // What the login leaves, after the window was made (a new window
        // starts logged out).
        S.ClearLoginTables();
        for (int i = 0; i < kForms; ++i)
            S.AppendFormsRegistryRow(FormName(i), "Баланс "_w + std::to_string(i));
        S.Credentials = "U"_w + "·"_w + "P" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        form->show();
        QApplication::processEvents();
    }
    // Opens form Index of the window's forms (0 to kForms - 1), each on a
    // page of its own, as the catalogue does (the page comes to the front).
    void Open(int Index)
    {
        main->dispatcher.SendAndProcess("R " + FormName(Index), 'R', "TabSheet", Asker::User);
    }
    void ClosePage()
    {
        main->pageModel.ClosePage(main->pageModel.CurrentIndex());
        QApplication::processEvents();
    }
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The shown lines of the form, as the plain list shows them.
QStringList FormLines()
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << WinToQString("  41." + std::to_string(i) + "  Счет покупателя "_w +
                              std::to_string(i) + "      12 345.67      8 910.11");
    return lines;
}

// The plain list's own delegate, counting the lines it draws: a round whose
// plain list drew fewer lines than it was filled with measured no paint.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        ++drawn;
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable long drawn = 0;
};

// One round's figures, seconds per run.
struct Round {
    double roundTrip = 0;
    double plain = 0;
    double shown = 0;
    double call = 0;
    double link = 0;
    double waitingWork = 0;
};

// Runs of each measure in a round: a round trip is about a hundredth of
// what the others are.
constexpr int kRoundTrips = 400;
constexpr int kOpens = kForms;
constexpr int kRounds = 15;

void BM_FormOpenBesideBaselines(benchmark::State &state)
{
    // The plain list: the size and font of the form's list.
    QListWidget list;
    auto *delegate = new CountingDelegate(&list);
    list.setItemDelegate(delegate);
    {
        FormWindow w;
        w.Open(0);
        QApplication::processEvents();
        if (TMyListBox *shown = w.main->pages.ActiveSheet()->Parts().List) {
            list.setFont(shown->font());
            list.resize(shown->size());
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list.show();
    QApplication::processEvents();
    const QStringList lines = FormLines();
    const std::string request = EncodeFrame(std::string(120, 'r'));
    std::string answer;
    std::vector<Round> rounds;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            Round round;
            auto t0 = Clock::now();
            for (int i = 0; i < kRoundTrips; ++i)
                if (!RawRoundTrip(request, answer))
                    state.SkipWithError("the round trip failed");
            round.roundTrip = Seconds(t0, Clock::now()) / kRoundTrips;

            t0 = Clock::now();
            const long drawnBefore = delegate->drawn;
            for (int i = 0; i < kOpens; ++i) {
                if (!RawRoundTrip(request, answer))
                    state.SkipWithError("the round trip failed");
                list.clear();
                list.addItems(lines);
                // The lines laid out before the paint: a list lays its items
                // out on a timer, which runs after the paint that is already
                // due, so that paint alone would draw an empty list.
                list.doItemsLayout();
                QApplication::processEvents(); // the one paint
            }
            round.plain = Seconds(t0, Clock::now()) / kOpens;
            if (delegate->drawn - drawnBefore < kOpens * 10)
                state.SkipWithError("the plain list drew no lines");

            {
                // A window of its own for the round: every open makes a new
                // page.
                FormWindow w;
                for (int i = 0; i < kOpens; ++i) {
                    const auto start = Clock::now();
                    w.Open(i);
                    const auto called = Clock::now();
                    QApplication::processEvents(); // the one paint of what changed
                    const auto shown = Clock::now();
                    round.shown += Seconds(start, shown) / kOpens;
                    round.call += Seconds(start, called) / kOpens;
                    w.ClosePage();
                }
                round.link = w.timed.Seconds() / kOpens;
                round.waitingWork = w.timed.WaitingWorkSeconds() / kOpens;
            }
            // What the window left to delete, before the next round's time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            rounds.push_back(round);
        }
    }
    benchmark::DoNotOptimize(answer);
    auto median = [&](auto field) {
        std::vector<double> v;
        for (const Round &r : rounds)
            v.push_back(field(r));
        return bench::Median(v);
    };
    state.counters["round_trip_ms"] = median([](const Round &r) { return r.roundTrip; }) * 1e3;
    state.counters["plain_list_ms"] = median([](const Round &r) { return r.plain; }) * 1e3;
    state.counters["shown_ms"] = median([](const Round &r) { return r.shown; }) * 1e3;
    state.counters["call_ms"] = median([](const Round &r) { return r.call; }) * 1e3;
    state.counters["link_ms"] = median([](const Round &r) { return r.link; }) * 1e3;
    state.counters["waiting_work_ms"] = median([](const Round &r) { return r.waitingWork; }) * 1e3;
    state.counters["ratio_shown"] = median([](const Round &r) { return r.shown / r.plain; });
    state.counters["ratio_call"] = median([](const Round &r) { return r.call / r.roundTrip; });
    state.counters["ratio_link"] = median([](const Round &r) { return r.link / r.roundTrip; });
}
BENCHMARK(BM_FormOpenBesideBaselines)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qdm::bench::OffscreenBenchApp app(argc, argv);
    qdm::bench::RunTimesReporter reporter;
    if (!qdm::bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    const char *run = "BM_FormOpenBesideBaselines/iterations:1/real_time";
    const auto link = reporter.Ratio(run, "ratio_link");
    if (link)
        std::printf("the link alone over a round trip: %.2f\n", *link);
    qdm::bench::PrintRatio("form open over TCP, the call over a round trip",
                           reporter.Ratio(run, "ratio_call"), "<= 10");
    qdm::bench::PrintRatio("form open, request to shown, over round trip and plain list",
                           reporter.Ratio(run, "ratio_shown"), "<= 1.5");
    return 0;
}
