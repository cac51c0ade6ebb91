// Reports to HTML: a 2,000-line report through the markup routines (budget
// 10 ms), and box tables of 1,250 to 10,000 rows through the table
// converter, whose time per row and peak memory per row must stay flat
// (linear time, memory bounded by the text).
#include "RunTimesReporter.h"
#include "reports/BoxTables.h"
#include "reports/ExportDocument.h"
#include "reports/ReportMarkup.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Live and peak bytes on the heap, counted by the operators below.
std::size_t g_live = 0;
std::size_t g_peak = 0;

} // namespace

void *operator new(std::size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    g_peak = std::max(g_peak, g_live);
    return p;
}

void operator delete(void *p) noexcept
{
    if (p)
        g_live -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using namespace qdm;

const char kH = '\xC4', kV = '\xB3';

// A report of Lines lines: text, a font directive, command lines, tags,
// page breaks, a PRE block.
std::string MarkupReport(int Lines)
{
    std::string text = "<FONT SIZE=10 SCREENWIDTH=1024 FACE=Courier>\r\n"
                       "<EXPORTFILENAME:report2000>\r\n";
    for (int i = 0; i < Lines; ++i) {
        if (i % 100 == 0)
            text += "\x0C\r\n";
        else if (i % 50 == 25)
            text += "N:F5:R SVOD\r\n";
        else if (i % 200 == 10)
            text += "<PRE>\r\n";
        else if (i % 200 == 20)
            text += "</PRE>\r\n";
        else
            text += "<b>\x8F\xE0\xAE\xA2\xAE\xA4\xAA\xA0</b> " + std::to_string(i) +
                    "   1 234,56   \x91\xE7\xA5\xE2 50 &nbsp; a < b\r\n";
    }
    return text;
}

// A box table of Rows ruled data rows of four columns under a header.
std::string BoxReport(int Rows)
{
    const auto rule = [](char left, char mid, char right) {
        std::string l(1, left);
        for (int c = 0; c < 4; ++c) {
            l += std::string(12, kH);
            l += c < 3 ? mid : right;
        }
        return l + "\r\n";
    };
    std::string text = "Box table\r\n" + rule('\xDA', '\xC2', '\xBF');
    for (int r = 0; r < Rows; ++r) {
        if (r > 0)
            text += rule('\xC3', '\xC5', '\xB4');
        text += kV;
        text += "Name " + std::to_string(r) + std::string(7 - std::to_string(r).size(), ' ');
        for (int c = 0; c < 3; ++c)
            text += kV + std::string("   12 345,67");
        text += kV;
        text += "\r\n";
    }
    return text + rule('\xC0', '\xC1', '\xD9');
}

void BM_ReportToHtml2000Lines(benchmark::State &state)
{
    const std::string report = MarkupReport(2000);
    for (auto _ : state) {
        const std::string body = ReportBody(report, ExportTarget::Browser);
        benchmark::DoNotOptimize(WrapHtmlPage("SVOD", body, "Windows-1251"));
    }
}

void BM_BoxTableToHtml(benchmark::State &state)
{
    const std::string report = BoxReport(static_cast<int>(state.range(0)));
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t base = g_live;
        g_peak = g_live;
        benchmark::DoNotOptimize(TextToHtml(report));
        peak = g_peak - base;
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["peak_bytes_per_row"] = static_cast<double>(peak) / state.range(0);
    state.counters["input_bytes_per_row"] = static_cast<double>(report.size()) / state.range(0);
    state.counters["us_per_row"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ReportToHtml2000Lines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxTableToHtml)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qdm::bench::RunTimesReporter reporter;
    if (!qdm::bench::RunBenchmarks(argc, argv, reporter))
        return 1;

    if (const auto t = reporter.SecondsPerIteration("BM_ReportToHtml2000Lines/real_time"))
        std::printf("2,000-line report to HTML: %.2f ms (budget 10 ms)\n", *t * 1e3);
    const auto small = reporter.SecondsPerIteration("BM_BoxTableToHtml/1250/real_time");
    const auto large = reporter.SecondsPerIteration("BM_BoxTableToHtml/10000/real_time");
    if (small && large && *small > 0)
        std::printf("10,000-row box table: %.2f ms, %.2fx the time of 1,250 rows "
                    "(linear: 8x; memory per row in the counters above)\n",
                    *large * 1e3, *large / *small);
    return 0;
}
