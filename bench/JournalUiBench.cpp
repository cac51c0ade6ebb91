// The journal grid of the main window (offscreen platform):
// * BM_ShowJournal/N: a journal answer of N lines dispatched into the grid:
//   read into rows, put into the model, the columns placed, the rows in
//   view measured, and the view painted once. After the runs the time per
//   1,000 lines is printed for 1k, 10k and 25k lines (target: 25k lines
//   under 200 ms, aim 50 ms; the time per 1,000 lines stays flat).
// * The resident memory that a shown journal of 25,000 rows adds (target:
//   under 30 MB), printed before the runs.
// * BM_ScrollJournalToEndAndBack: the 25,000-row journal scrolled to its
//   last row and back to its first, painted each time; the counters give
//   the cells painted per scroll beside the cells in view (only the rows in
//   view are painted).
#include "AnsweringLink.h"
#include "JournalBenchTexts.h"
#include "JournalWindowFixture.h"
#include "OffscreenBenchApp.h"
#include "ResidentMemory.h"
#include "RunTimesReporter.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "journal/ui/JournalDelegate.h"
#include "journal/ui/JournalWindows.h"
#include "link/RequestLink.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/TForm1.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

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
    state.counters["rows"] = w.form.StringGrid1()->model()->rowCount();
}
BENCHMARK(BM_ShowJournal)->Arg(1000)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond);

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
    QTableView *v = w.form.StringGrid1();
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

// The memory a shown journal of 25,000 rows keeps: measured with the window
// and the answer made, before the answer is read.
void ReportJournalMemory()
{
    const std::string answer = JournalAnswer(kMaxJournalRows);
    auto w = std::make_unique<JournalWindow>();
    w->Show(JournalAnswer(10)); // the window's own first-use costs
    const long before = ResidentKiB();
    w->Show(answer);
    const long after = ResidentKiB();
    std::printf("journal of %d rows shown in the grid: resident memory added %.1f MB (target: "
                "under 30 MB)\n",
                w->form.StringGrid1()->model()->rowCount(),
                static_cast<double>(after - before) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    bench::OffscreenBenchApp app(argc, argv);
    ReportJournalMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int lines : {1000, 10000, 25000}) {
        const auto s = reporter.SecondsPerIteration("BM_ShowJournal/" + std::to_string(lines));
        if (s)
            std::printf("journal of %5d lines shown: %.3f ms per 1,000 lines (%.1f ms in all; "
                        "target for 25,000: under 200 ms, aim 50 ms)\n",
                        lines, *s * 1e3 / (lines / 1000.0), *s * 1e3);
    }
    return 0;
}
