// The journal grid of the main window (offscreen platform):
// * BM_ShowJournal/N: a journal answer of N lines dispatched into the grid:
//   read into rows, put into the model, the columns placed, the rows in
//   view measured, and the view painted once;
// * BM_ShowJournalTableLook/N: the same in the table look;
// * BM_PlainTableView/N beside it: the least that showing those lines costs,
//   a plain QTableView of the same size over a model that cuts the same
//   answer into lines and a line into its fields when a cell is drawn.
// * BM_JournalBesidePlainView: the two over 25,000 lines taking turns over
//   rounds, each figure the median of the rounds, the ratio the median of
//   the rounds' ratios.
// * The resident memory that a journal of 25,000 rows adds when it comes
//   through the program's link over TCP (the link's copies of the answer
//   counted), printed before the runs (target: 8 MiB at most).
// * BM_ScrollJournalToEndAndBack: the 25,000-row journal scrolled to its
//   last row and back to its first, painted each time; the counters give
//   the cells painted per scroll beside the cells in view (only the rows in
//   view are painted).
// The program ends with the 25,000-line journal's time over the plain
// view's, from the rounds (target: within 2x).
#include "AnsweringLink.h"
#include "JournalBenchTexts.h"
#include "JournalWindowFixture.h"
#include "LoopbackPeer.h"
#include "OffscreenBenchApp.h"
#include "ResidentMemory.h"
#include "RunTimesReporter.h"
#include "app/WindowPlacement.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "journal/ui/JournalDelegate.h"
#include "journal/ui/JournalWindows.h"
#include "link/Link.h"
#include "link/RequestLink.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "tests/ui/MainWindowParts.h"
#include "widgets/CommandActions.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

using namespace qdm;
using namespace qdm::bench;

namespace {

void BM_ShowJournal(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string answer = JournalAnswer(lines);
    JournalWindow w;
    for (auto _ : state)
        w.Show(answer);
    state.counters["rows"] = w.journal.Grid().View()->model()->rowCount();
}
BENCHMARK(BM_ShowJournal)->Arg(1000)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond);

// The same in the table look, whose comment column grows to the widest
// comment of every row.
void BM_ShowJournalTableLook(benchmark::State &state)
{
    const std::string answer = JournalAnswer(static_cast<int>(state.range(0)));
    JournalWindow w;
    w.journal.Grid().ApplyJournalView(false, true);
    for (auto _ : state)
        w.Show(answer);
    state.counters["rows"] = w.journal.Grid().View()->model()->rowCount();
}
BENCHMARK(BM_ShowJournalTableLook)->Arg(25000)->Unit(benchmark::kMillisecond);

// A plain model over the lines of a journal answer: the lines found once,
// a line cut into its fields only when one of its cells is asked for.
class PlainLinesModel : public QAbstractTableModel {
public:
    void SetAnswer(const std::string &answer)
    {
        beginResetModel();
        m_answer = answer;
        m_lines.clear();
        const std::string_view text(m_answer);
        for (std::size_t at = text.find("\r\n") + 2, end; at < text.size(); at = end + 2) {
            end = text.find("\r\n", at);
            if (end == std::string_view::npos)
                end = text.size();
            m_lines.push_back(text.substr(at, end - at));
        }
        endResetModel();
    }
    int rowCount(const QModelIndex & = {}) const override
    {
        return static_cast<int>(m_lines.size());
    }
    int columnCount(const QModelIndex & = {}) const override { return 10; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        std::string_view line = m_lines[static_cast<std::size_t>(index.row())];
        for (int c = 0; c < index.column() && !line.empty(); ++c) {
            const std::size_t dot = line.find('\xB7');
            line.remove_prefix(dot == std::string_view::npos ? line.size() : dot + 1);
        }
        return WinToQString(std::string(line.substr(0, line.find('\xB7'))));
    }

private:
    std::string m_answer;
    std::vector<std::string_view> m_lines;
};

// The plain view at the journal grid's size, shown: Show puts the answer
// into its model and paints it once.
struct PlainJournalView {
    PlainLinesModel model;
    QTableView view;

    PlainJournalView()
    {
        QSize size;
        {
            JournalWindow w;
            size = w.journal.Grid().View()->size();
        }
        view.setModel(&model);
        view.resize(size);
        view.show();
        QApplication::processEvents();
    }
    void Show(const std::string &answer)
    {
        model.SetAnswer(answer);
        view.viewport()->repaint();
    }
};

void BM_PlainTableView(benchmark::State &state)
{
    const std::string answer = JournalAnswer(static_cast<int>(state.range(0)));
    PlainJournalView plain;
    for (auto _ : state)
        plain.Show(answer);
    state.counters["rows"] = plain.model.rowCount();
}
BENCHMARK(BM_PlainTableView)->Arg(1000)->Arg(25000)->Unit(benchmark::kMillisecond);

// The 25,000-line journal and the plain view of it taking turns over
// rounds: the load of the rest of the machine changes from second to
// second, so the ratio is the median of the rounds' ratios, each round
// timing both sides within a few milliseconds of each other.
void BM_JournalBesidePlainView(benchmark::State &state)
{
    constexpr int kRounds = 15;
    constexpr int kShows = 10; // of each side in a round
    using Clock = std::chrono::steady_clock;
    const std::string answer = JournalAnswer(kMaxJournalRows);
    JournalWindow w;
    PlainJournalView plain;
    std::vector<double> shown, plainShown, ratios;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            const auto t0 = Clock::now();
            for (int i = 0; i < kShows; ++i)
                w.Show(answer);
            const auto t1 = Clock::now();
            for (int i = 0; i < kShows; ++i)
                plain.Show(answer);
            const auto t2 = Clock::now();
            shown.push_back(std::chrono::duration<double>(t1 - t0).count() / kShows);
            plainShown.push_back(std::chrono::duration<double>(t2 - t1).count() / kShows);
            ratios.push_back(shown.back() / plainShown.back());
        }
    }
    state.counters["shown_ms"] = Median(shown) * 1e3;
    state.counters["plain_ms"] = Median(plainShown) * 1e3;
    state.counters["ratio"] = Median(ratios);
}
BENCHMARK(BM_JournalBesidePlainView)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The cells a view of the grid shows: rows in view times shown columns.
int CellsInView(QTableView *v)
{
    int rows = 0;
    for (int r = std::max(0, v->rowAt(0)); r < v->model()->rowCount(); ++r) {
        ++rows;
        if (v->rowViewportPosition(r) + v->rowHeight(r) >= v->viewport()->height())
            break;
    }
    int columns = 0;
    for (int c = 0; c < v->model()->columnCount(); ++c)
        columns += !v->isColumnHidden(c);
    return rows * columns;
}

void BM_ScrollJournalToEndAndBack(benchmark::State &state)
{
    JournalWindow w;
    w.Show(JournalAnswer(kMaxJournalRows));
    QTableView *v = w.journal.Grid().View();
    const long long before = w.journal.Grid().Delegate().PaintCount();
    int scrolls = 0;
    int inView = 0;
    for (auto _ : state) {
        // The scroll's own repaint runs in the event loop.
        v->scrollToBottom();
        QApplication::processEvents();
        inView = std::max(inView, CellsInView(v));
        v->scrollToTop();
        QApplication::processEvents();
        scrolls += 2;
    }
    const long long painted = w.journal.Grid().Delegate().PaintCount() - before;
    state.counters["cells_painted_per_scroll"] = static_cast<double>(painted) / scrolls;
    state.counters["cells_in_view"] = inView;
    state.counters["rows"] = v->model()->rowCount();
}
BENCHMARK(BM_ScrollJournalToEndAndBack)->Unit(benchmark::kMillisecond);

// The memory a journal of 25,000 rows adds when it comes as the program
// gets it: asked for through the link, over TCP from a peer that answers
// with the packed journal, unpacked, converted, read and shown. Measured
// from the logged-in window with a small journal shown (the window's own
// first-use costs), so everything the answer leaves behind counts.
void ReportJournalMemory()
{
    LoopbackPeer peer(AnswerFrame(WinToDos(JournalAnswer(kMaxJournalRows), 255)));
    Session S;
    Link link{S};
    S.TcpMode = true;
    S.IdTCPClient1 = {"127.0.0.1", peer.Port(), ""};
    S.Credentials = "REG·1·"_w;
    S.OptionsHeader = "600A2L@@";
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    ConnectLinkToMainWindow(link, form);
    JournalWindows journal{S, link, commands, dispatcher};
    PlaceJournalWindows(form, journal);
    form.resize(1120, 740);
    form.show();
    QApplication::processEvents();
    dispatcher.ProcessServerAnswer(S.Credentials + S.OptionsHeader + "·J O"_w, JournalAnswer(10),
                                   'J', "J");
    QApplication::processEvents();
    const long before = ResidentKiB();
    dispatcher.SendAndProcess("J O MC=1,12 1,31 ALL", 'J', "J");
    QApplication::processEvents();
    const long after = ResidentKiB();
    std::printf("journal of %d rows through the link and shown in the grid: resident memory "
                "added %.1f MiB (target: 8 MiB at most)\n",
                journal.Grid().View()->model()->rowCount(),
                static_cast<double>(after - before) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    bench::OffscreenBenchApp app(argc, argv);
    ReportJournalMemory();
    RunTimesReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    for (int lines : {1000, 10000, 25000}) {
        const auto s = reporter.SecondsPerIteration("BM_ShowJournal/" + std::to_string(lines));
        if (s)
            std::printf("journal of %5d lines shown: %.3f ms per 1,000 lines (%.1f ms in all)\n",
                        lines, *s * 1e3 / (lines / 1000.0), *s * 1e3);
    }
    PrintRatio("journal of 25,000 lines shown over a plain table view of them",
               reporter.Ratio("BM_JournalBesidePlainView/iterations:1/real_time", "ratio"), "<= 2");
    return 0;
}
