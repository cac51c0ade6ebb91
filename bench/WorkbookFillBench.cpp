// Filling the first worksheet of workbook packages, in memory (the file
// reads and writes around it are the disk's):
// * 1,000 cells (numbers, texts, formulas) into a three-sheet workbook whose
//   sheets hold 200 rows each with styles and formulas;
// * a 50,000-row sheet (five cells a row) getting a value in every row;
// * small packages whose sheet unpacks to 16, 64 or 250 MiB of empty cells,
//   filled or refused by a bound, with the peak resident size;
// * a report of 1,000,000 cells through the whole run, with the peak.
// The counters give the package sizes and the resident memory the run grew
// by: it follows the sheet's size, never a grid of the sheet's limits.
#include "ResidentMemory.h"
#include "core/CodePages.h"
#include "reports/ExcelBlocks.h"
#include "reports/WorkbookPackage.h"
#include "reports/WorkbookRun.h"
#include "reports/ZipPackage.h"
#include "tests/support/MinimalWorkbook.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace qdm;

std::string Rows(int Count, const std::string &Sheet)
{
    std::string rows;
    rows.reserve(static_cast<std::size_t>(Count) * 200);
    for (int r = 1; r <= Count; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\" spans=\"1:5\"><c r=\"A" + n +
                "\" s=\"1\" t=\"inlineStr\"><is><t>" + Sheet + " " + n + "</t></is></c><c r=\"B" +
                n + "\" s=\"2\"><v>" + n + ".25</v></c><c r=\"C" + n + "\"><v>" +
                std::to_string(r * 3) + "</v></c><c r=\"D" + n + "\"><f>B" + n + "*C" + n +
                "</f><v>0</v></c><c r=\"E" + n + "\" s=\"3\"/></row>";
    }
    return rows;
}

std::string Package(const std::vector<std::string> &Sheets)
{
    std::string bytes, error;
    if (!ZipPackage::Create(test::MinimalWorkbookParts(Sheets), bytes, error))
        std::fprintf(stderr, "package: %s\n", error.c_str());
    return bytes;
}

void Fill(benchmark::State &State, const std::string &Package,
          const std::vector<SheetWrite> &Writes)
{
    const long before = bench::ResidentKiB();
    long peak = before;
    std::size_t outSize = 0;
    for (auto _ : State) {
        std::string out, error;
        std::vector<std::string> refused;
        if (!FillWorkbookPackage(Package, Writes, out, refused, error)) {
            State.SkipWithError(error.c_str());
            return;
        }
        peak = std::max(peak, bench::ResidentKiB());
        outSize = out.size();
        benchmark::DoNotOptimize(out);
    }
    State.counters["package_KiB"] = static_cast<double>(Package.size()) / 1024;
    State.counters["filled_KiB"] = static_cast<double>(outSize) / 1024;
    State.counters["rss_growth_KiB"] = static_cast<double>(peak - before);
    State.counters["cells"] = static_cast<double>(Writes.size());
}

void BM_ThousandCellsIntoThreeSheets(benchmark::State &State)
{
    static const std::string package =
        Package({test::WorksheetXml(Rows(200, "first")), test::WorksheetXml(Rows(200, "second")),
                 test::WorksheetXml(Rows(200, "third"))});
    std::vector<SheetWrite> writes;
    for (int i = 0; i < 1000; ++i) {
        const int row = 2 + i / 10 * 2, column = 1 + i % 10;
        SheetValue v;
        if (i % 3 == 0)
            v = {SheetValue::Kind::Number, std::to_string(i) + ".5"};
        else if (i % 3 == 1)
            v = {SheetValue::Kind::Text, "Итого " + std::to_string(i)};
        else
            v = {SheetValue::Kind::Formula, "SUM(B1:B" + std::to_string(row) + ")"};
        writes.push_back({row, column, v});
    }
    Fill(State, package, writes);
}
BENCHMARK(BM_ThousandCellsIntoThreeSheets)->Unit(benchmark::kMillisecond);

void BM_FiftyThousandRowSheet(benchmark::State &State)
{
    static const std::string package = Package({test::WorksheetXml(Rows(50000, "row"))});
    std::vector<SheetWrite> writes;
    for (int r = 1; r <= 50000; ++r)
        writes.push_back({r, 6, {SheetValue::Kind::Number, std::to_string(r)}});
    Fill(State, package, writes);
}
BENCHMARK(BM_FiftyThousandRowSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

// A small package whose first sheet unpacks to MiB mebibytes of empty cells
// "<c/>", all in its first row (one_row) or in rows of 16,384, one cell of
// the first row written: the sheet is filled or refused by a bound;
// peak_rss_MiB is the peak during the filling.
void BM_EmptyCellSheet(benchmark::State &State)
{
    const std::size_t bytes = static_cast<std::size_t>(State.range(0)) << 20;
    std::string package;
    {
        std::string rows;
        rows.reserve(bytes + (1 << 20));
        const bool oneRow = State.range(1) != 0;
        std::string cells;
        for (int c = 0; c < 16384; ++c)
            cells += "<c/>";
        rows = "<row r=\"1\">";
        for (int r = 2; rows.size() < bytes; ++r)
            rows += oneRow ? cells : "</row><row r=\"" + std::to_string(r) + "\">" + cells;
        rows += "</row>";
        package = Package({test::WorksheetXml(rows)});
    }
    const std::vector<SheetWrite> writes = {{1, 1, {SheetValue::Kind::Number, "1"}}};
    long peak = 0;
    bool filled = false;
    for (auto _ : State) {
        std::ofstream("/proc/self/clear_refs") << "5";
        std::string out, error;
        std::vector<std::string> refused;
        filled = FillWorkbookPackage(package, writes, out, refused, error);
        peak = std::max(peak, bench::PeakResidentKiB());
    }
    State.counters["package_KiB"] = static_cast<double>(package.size()) / 1024;
    State.counters["filled"] = filled;
    State.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_EmptyCellSheet)
    ->ArgsProduct({{16, 64, 250}, {1, 0}})
    ->ArgNames({"MiB", "one_row"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A report of 1,000,000 cell lines (1,000 rows of 1,000 numbers) filled
// through the whole run: the blocks read, the workbook read, filled and its
// copy written. peak_rss_MiB is the process's peak resident size during the
// run (the peak is reset before it).
void BM_MillionCellsThroughTheRun(benchmark::State &State)
{
    char dirTemplate[] = "/tmp/qdm-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(dirTemplate);
    WorkbookPlaces places{dir / "books", dir / "filled", "stamp"};
    std::filesystem::create_directories(places.Workbooks);
    std::ofstream(places.Workbooks / "big.xlsx", std::ios::binary)
        << Package({test::WorksheetXml("")});
    std::string report = "DDE EXCEL BEGIN C:\\BIG.XLSX\r\n";
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 1000; ++c)
            report += std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(r * c) +
                      ".25\r\n";
    report += "DDE EXCEL END\r\n";
    long peak = 0;
    for (auto _ : State) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::vector<WorkbookOutcome> out =
            FillWorkbooks(ReadExcelBlocks(report), places, &FillWorkbookPackage);
        if (out.size() != 1 || !out[0].Filled) {
            State.SkipWithError("not filled");
            break;
        }
        peak = std::max(peak, bench::PeakResidentKiB());
        std::filesystem::remove(out[0].Copy);
    }
    State.counters["report_MiB"] = static_cast<double>(report.size()) / (1 << 20);
    State.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MillionCellsThroughTheRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
