// The journal and the operation editor's texts:
// * BM_LoadJournal/N: a journal answer of N operation lines read into rows
//   and handed to the table model. After the runs the time per 1,000 lines
//   is printed for 1k, 10k and 25k lines (it must stay flat: linear growth),
//   and the resident memory that a loaded 25,000-row journal adds (target:
//   under 30 MB).
// * BM_OpenOperation100 / BM_ComposeOperation100: an operation of 100 rows
//   opened into the entry grid, and its grid composed back into the
//   registration text (target: under 20 ms each).
#include "JournalBenchTexts.h"
#include "ResidentMemory.h"
#include "RunTimesReporter.h"
#include "core/Win1251.h"
#include "journal/JournalModel.h"
#include "journal/JournalRows.h"
#include "journal/OperationEntry.h"
#include "journal/OperationText.h"
#include "journal/OperationTreeLoader.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using namespace qdm;
using namespace qdm::bench;

void BM_LoadJournal(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string answer = JournalAnswer(lines);
    const OperationDefaults defaults = Defaults();
    JournalModel model;
    for (auto _ : state) {
        JournalLoadResult r = ParseJournalAnswer(answer, defaults, "AAAA-500");
        model.SetRows(std::move(r.Rows));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_LoadJournal)->Arg(1000)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond);

struct HundredRows {
    TreeLoadResult tree = LoadOperationTree(TreeText());
    const OperationTreeNode *kind =
        FindNodeByTexts(tree.Tree, {Utf8ToWin("Склад"), Utf8ToWin("Склад получатель"),
                                    Utf8ToWin("Поступление товара")});
    std::vector<std::string> lines;
    HundredRows()
    {
        for (int i = 0; i < 100; ++i) {
            // The comment pieces of one operation: 25 characters a line.
            std::string line = JournalLine(i);
            const size_t c = line.find(Utf8ToWin("Накладная"));
            char piece[32];
            std::snprintf(piece, sizeof piece, "piece %03d of the comment", i);
            line.replace(c, line.find(kDot, c) - c, piece);
            lines.push_back(line);
        }
    }
};

const HundredRows &Hundred()
{
    static const HundredRows h;
    return h;
}

void BM_OpenOperation100(benchmark::State &state)
{
    const HundredRows &h = Hundred();
    const OperationDefaults d = Defaults();
    for (auto _ : state) {
        OpenedOperation o = OpenOperationRows(*h.kind, h.lines, h.tree.Tree, d, nullptr);
        benchmark::DoNotOptimize(o.Grid.Rows.data());
    }
}
BENCHMARK(BM_OpenOperation100)->Unit(benchmark::kMillisecond);

void BM_ComposeOperation100(benchmark::State &state)
{
    const HundredRows &h = Hundred();
    const OpenedOperation o = OpenOperationRows(*h.kind, h.lines, h.tree.Tree, Defaults(), nullptr);
    OperationEditorState editor;
    editor.Date = o.Date.Date;
    editor.Position = o.Position;
    editor.KindPath = {Utf8ToWin("Склад"), Utf8ToWin("Склад получатель"),
                       Utf8ToWin("Поступление товара")};
    editor.Comment = o.Comment;
    for (auto _ : state) {
        ComposedOperation c = ComposeOperationText(h.tree.Tree, editor, o.Grid);
        if (c.Status != ComposeStatus::Composed) {
            state.SkipWithError("composition failed");
            break;
        }
        benchmark::DoNotOptimize(c.Text.data());
    }
}
BENCHMARK(BM_ComposeOperation100)->Unit(benchmark::kMillisecond);

// The memory a loaded journal of 25,000 rows keeps: measured after the
// answer exists and before it is read, in a fresh part of the heap.
void ReportJournalMemory()
{
    const std::string answer = JournalAnswer(kMaxJournalRows);
    const long before = ResidentKiB();
    JournalModel model;
    model.SetRows(ParseJournalAnswer(answer, Defaults(), "").Rows);
    const long after = ResidentKiB();
    std::printf("journal of %d rows: resident memory added %.1f MB (target: under 30 MB)\n",
                model.rowCount(), static_cast<double>(after - before) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    ReportJournalMemory();
    qdm::bench::RunTimesReporter reporter;
    if (!qdm::bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    for (int lines : {1000, 10000, 25000}) {
        const auto s = reporter.SecondsPerIteration("BM_LoadJournal/" + std::to_string(lines));
        if (s)
            std::printf("journal of %5d lines: %.3f ms per 1,000 lines (%.1f ms in all)\n", lines,
                        *s * 1e3 / (lines / 1000.0), *s * 1e3);
    }
    const auto small = reporter.SecondsPerIteration("BM_LoadJournal/1000");
    const auto large = reporter.SecondsPerIteration("BM_LoadJournal/25000");
    qdm::bench::PrintRatio(
        "time per line at 25,000 lines over at 1,000",
        small && large && *small > 0 ? std::optional<double>(*large / 25 / *small) : std::nullopt,
        "flat, about 1");
    return 0;
}
