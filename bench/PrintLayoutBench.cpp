// Laying out text lines for printing (target: at least 1,000,000 wrapped
// lines a second): wrapping at the body's width from the character widths,
// and the whole pagination of a text job with form feeds.
#include "RunTimesReporter.h"
#include "core/Win1251.h"
#include "printing/TStringsPrintJob.h"
#include "printing/TextLayout.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <string>
#include <vector>

using namespace qdm;

namespace {

// A printer with fixed character widths, as the layout sees one.
class BenchPrinter final : public JobPrinter {
public:
    bool Available() override { return true; }
    PrinterFacts Facts() override { return {300, 300, 2550, 3300, 50, 50, 2450, 3200}; }
    void SetOrientation(TPageOrientation) override {}
    void SetTitle(const std::string &) override {}
    TextMeasurer &Measurer() override { return m_measurer; }
    MaybeError BeginDocument(int) override { return std::string(); }
    PageCanvas &Canvas() override { return m_canvas; }
    MaybeError NewPage() override { return std::string(); }
    MaybeError EndDocument() override { return std::string(); }
    std::optional<PageRange> PrintDialog(int, int) override { return std::nullopt; }
    bool PrinterSetupDialog() override { return false; }

private:
    // Built with the same arguments as the measurer in BM_WrapLines, so both benchmarks lay out
    // text with the same character widths.
    FixedMeasurer m_measurer{30, 57};
    NullCanvas m_canvas;
};

// Report lines of about 100 characters with blanks, digits and tabs.
std::vector<std::string> ReportLines(int n)
{
    std::vector<std::string> lines;
    // Reserving ahead means the loop adds each of the n lines without reallocating.
    lines.reserve(n);
    for (int i = 0; i < n; ++i)
        lines.push_back(std::to_string(40 + i % 30) + ".1\tСчет номер "_w + std::to_string(i) +
                        " оплата поставщику по договору\t" + std::to_string(i * 1234) + ".00\t" +
                        std::to_string(i * 321) + ".50 руб."_w);
    return lines;
}

void BM_WrapLines(benchmark::State &state)
{
    const std::vector<std::string> lines = ReportLines(100000);
    FixedMeasurer m(30, 57);
    const FontMetricsInfo fm = m.Metrics({});
    const LineBox box{2000, 150, 0, 8 * fm.AverageCharWidth}; // about 66 characters
    std::size_t pieces = 0;
    for (auto _ : state) {
        // Only the last iteration's piece count is kept for the counter; DoNotOptimize on the
        // buffer keeps the wrapping from being optimized away.
        std::vector<std::string> out = WrapLines(lines, fm, box);
        pieces = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Items are counted as input lines, not wrapped pieces, so the report's rate is in the same
    // unit as the lines-a-second bound.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
    // Pieces over input lines: for example, 250,000 pieces from the 100,000 lines reads as 2.5.
    state.counters["pieces_per_line"] = static_cast<double>(pieces) / lines.size();
}
BENCHMARK(BM_WrapLines)->Unit(benchmark::kMillisecond);

void BM_PaginateTextJob(benchmark::State &state)
{
    std::vector<std::string> lines = ReportLines(100000);
    for (std::size_t i = 59; i < lines.size(); i += 97)
        lines[i] += "\x0C";
    BenchPrinter printer;
    TStringsPrintJob job(printer);
    // Turned on because the lines carry form feeds, which the pagination should see.
    job.SetUseControlChars(true);
    job.SetOptions(joMargins);
    job.SetMarginsUnits(unInches);
    job.SetMargins({0.5, 0.5, 0.5, 0.5});
    // The lines are set once, outside the loop, so each Refresh lays out the same text again.
    job.MutableStrings() = lines;
    for (auto _ : state) {
        job.Refresh();
        benchmark::DoNotOptimize(job.PageCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
    state.counters["pages"] = job.PageCount();
}
BENCHMARK(BM_PaginateTextJob)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::RunTimesReporter reporter;
    if (!bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    // 100,000 lines a run; the bound is 1,000,000 lines a second.
    bench::PrintRatio("wrapping, time per line over the bound's",
                      reporter.OverBound("BM_WrapLines", 0.1), "<= 1");
    // At 1,000,000 lines a second, a run of 100,000 lines may take 0.1 s; a run of 0.05 s reads as
    // 0.5.
    bench::PrintRatio("paginating, time per line over the bound's",
                      reporter.OverBound("BM_PaginateTextJob", 0.1), "<= 1");
    return 0;
}
