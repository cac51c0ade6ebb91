// The export of the journal page (offscreen platform): a journal of 25,000
// operations shown in the grid, then the browser button's whole work: the
// grid read as a table, the document wrapped, written into the cache
// directory and handed to the desktop (which opens nothing here). Target:
// under 200 ms.
#include "JournalBenchTexts.h"
#include "JournalWindowFixture.h"
#include "OffscreenBenchApp.h"
#include "RunTimesReporter.h"
#include "journal/JournalModel.h"
#include "pages/OpenPages.h"
#include "reports/ui/PageExport.h"
#include "widgets/CommandDesktop.h"
#include "widgets/PageTabs.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qdm;
using namespace qdm::bench;

namespace {

class SilentDesktop : public CommandDesktop {
public:
    bool OpenDocument(const std::string &) override { return true; }
};

void BM_ExportJournal(benchmark::State &state)
{
    JournalWindow w;
    w.Show(JournalAnswer(kMaxJournalRows));
    SilentDesktop desktop;
    const PageSources sources{w.S, w.commands, w.main.dispatcher, w.journal.Grid().View(), &w.form};
    PageExport exporter(sources, &desktop);
    w.main.pageModel.SetCurrent(kJournalPage);
    for (auto _ : state)
        exporter.ExternalApplicationButtonClick(ExportTarget::Browser);
    state.counters["rows"] = w.journal.Grid().View()->model()->rowCount();
}
BENCHMARK(BM_ExportJournal)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    RunTimesReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    if (const auto s = reporter.SecondsPerIteration("BM_ExportJournal/real_time"))
        std::printf("export of a journal of %d operations: %.1f ms (target: under 200 ms)\n",
                    kMaxJournalRows, *s * 1e3);
    return 0;
}
