// The export of large reports (offscreen platform): a 6 MB plain report and
// a 30 MB box-drawn one, each made into the browser's and the
// spreadsheet's document and written into the cache directory, as the
// export buttons do after the page's refresh. Counters: the peak resident
// memory of the process during the export and above what it held before,
// and the longest stretch between two looks at the progress box (how long
// the window waits at most). Beside them the side browser laying out a
// document at its bound (larger ones go to the desktop's browser).
//
// Figures before the export worked in steps (the issue's, the real client
// under Xvfb): 6 MB plain to the side browser at least 157 s frozen; 30 MB
// box-drawn for the spreadsheet 3 s frozen and 0.86 to 1.0 GB.
#include "OffscreenBenchApp.h"
#include "ResidentMemory.h"
#include "RunTimesReporter.h"
#include "mainwindow/ui/DesktopServices.h"
#include "mainwindow/ui/PreviewBrowser.h"
#include "reports/ExportDocument.h"
#include "reports/ExportFiles.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>

using namespace qdm;
using namespace qdm::bench;

namespace {

// A plain report of about Bytes bytes (code page 866).
std::string PlainReport(std::size_t Bytes)
{
    std::string text = "Large report\r\n";
    char line[96];
    for (int i = 0; text.size() < Bytes; ++i) {
        std::snprintf(line, sizeof line,
                      "Line %06d: account 60.1  Supplier Romashka JSC   balance %10d.00\r\n", i,
                      i * 7);
        text += line;
    }
    return text;
}

// A box-drawn table of about Bytes bytes: a header over its rule, then one
// row per line without rules between them.
std::string BoxReport(std::size_t Bytes)
{
    const std::string h(22, '\xC4'), n(14, '\xC4');
    std::string text = "Large table\r\n\xDA" + h + "\xC2" + n + "\xC2" + n + "\xBF\r\n";
    text += "\xB3 Counterparty         \xB3   Debit      \xB3   Credit     \xB3\r\n";
    text += "\xC3" + h + "\xC5" + n + "\xC5" + n + "\xB4\r\n";
    char line[96];
    for (int i = 0; text.size() < Bytes; ++i) {
        std::snprintf(line, sizeof line,
                      "\xB3 Counterparty %06d  \xB3 %12d \xB3              \xB3\r\n", i, i);
        text += line;
    }
    return text + "\xC0" + h + "\xC1" + n + "\xC1" + n + "\xD9\r\nEnd\r\n";
}

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

// Starts the peak anew at the resident size of now.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_ExportReport(benchmark::State &state, const std::string &Report, ExportTarget Target)
{
    QTemporaryDir cache;
    long peak = 0, above = 0;
    double longestStep = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const long before = ResidentKiB();
        auto last = std::chrono::steady_clock::now();
        const auto stop = [&] {
            const auto now = std::chrono::steady_clock::now();
            longestStep = std::max(longestStep,
                                   std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            return false;
        };
        const auto document =
            ReportDocument(Report, Target, "t", QDateTime::currentDateTime(), stop);
        WriteExportFile(cache.path().toStdString(), std::string("report") + ExportExtension(Target),
                        *document, true);
        peak = std::max(peak, PeakResidentKiB());
        above = std::max(above, PeakResidentKiB() - before);
    }
    state.counters["report_MB"] = static_cast<double>(Report.size()) / 1e6;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
    state.counters["peak_above_MiB"] = static_cast<double>(above) / 1024;
    state.counters["longest_step_ms"] = longestStep;
}

class NoDesktop : public DesktopServices {
public:
    ShellOutcome StartProgram(const std::string &, const std::vector<std::string> &) override
    {
        return ShellOutcome::Done;
    }
    ShellOutcome OpenDirectory(const std::string &) override { return ShellOutcome::Done; }
    ShellOutcome OpenMail(const std::string &) override { return ShellOutcome::Done; }
    ShellOutcome OpenWebAddress(const std::string &) override { return ShellOutcome::Done; }
};

// The side browser showing the browser document of a plain report at its
// bound: the longest the window lays a document out.
void BM_SideBrowserAtItsBound(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string report = PlainReport(PreviewBrowser::kMaxLaidOutBytes * 8 / 10);
    const auto document =
        ReportDocument(report, ExportTarget::Browser, "t", QDateTime::currentDateTime(), {});
    const std::string path = dir.path().toStdString() + "/report.htm";
    std::ofstream(path, std::ios::binary) << *document;
    NoDesktop desktop;
    PreviewBrowser browser(desktop);
    browser.resize(280, 600);
    browser.show();
    for (auto _ : state) {
        browser.clear();
        browser.Navigate(path);
        benchmark::DoNotOptimize(browser.document()->size());
    }
    state.counters["document_KiB"] = static_cast<double>(document->size()) / 1024;
}
BENCHMARK(BM_SideBrowserAtItsBound)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    const std::string plain = PlainReport(6u << 20);
    const std::string box = BoxReport(30u << 20);
    for (const auto &[name, report, target] :
         {std::tuple{"BM_Export/plain6MB/browser", &plain, ExportTarget::Browser},
          std::tuple{"BM_Export/plain6MB/spreadsheet", &plain, ExportTarget::Spreadsheet},
          std::tuple{"BM_Export/box30MB/browser", &box, ExportTarget::Browser},
          std::tuple{"BM_Export/box30MB/spreadsheet", &box, ExportTarget::Spreadsheet}})
        benchmark::RegisterBenchmark(name,
                                     [report = report, target = target](benchmark::State &s) {
                                         BM_ExportReport(s, *report, target);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
    RunTimesReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    return 0;
}
