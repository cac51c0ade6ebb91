// Dispatching a large server form into a new page: parsing 10,000 shown
// lines and 10,000 command lines and filling the page's list (target: under
// 100 ms). Also reports what a page's command table costs when its form has
// no command lines (target: under 100 KB beyond its lines).
#include "AnsweringLink.h"
#include "OffscreenBenchApp.h"
#include "RunTimesReporter.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/RequestLink.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/ServerFormText.h"
#include "tests/ui/MainWindowParts.h"
#include "widgets/CommandActions.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace qdm;
using qdm::bench::AnsweringLink;

namespace {

// With commands, every shown line follows a command line whose F number cycles 1 to 12 by i % 12 +
// 1: i = 0 gives F1, i = 11 gives F12 and i = 12 gives F1 again.
std::string BigForm(bool withCommands)
{
    std::string answer;
    for (int i = 0; i < 10000; ++i) {
        if (withCommands)
            answer +=
                "N:F" + std::to_string(i % 12 + 1) + ":R DETAIL " + std::to_string(i) + "\r\n";
        answer += "<FONT COLOR=#0000FF>" + std::to_string(i) +
                  "  Счет 41.1 остаток 1234567.89 руб."_w + "\r\n";
    }
    return answer;
}

std::size_t TableBytes(const TCommandsNArray &t)
{
    // The estimate counts the table object, one string object per cell of every allocated row, and
    // the heap buffer of each string. For example, 100 allocated rows add 100 times ColCount
    // string objects.
    std::size_t bytes = sizeof(t) + static_cast<std::size_t>(t.allocatedRows()) *
                                        TCommandsNArray::ColCount * sizeof(std::string);
    for (int r = 0; r < t.allocatedRows(); ++r)
        for (int c = 0; c < TCommandsNArray::ColCount; ++c)
            if (t.at(r, c).capacity() > 15)
                bytes += t.at(r, c).capacity();
    return bytes;
}

void BM_ParseServerForm(benchmark::State &state)
{
    const std::string answer = BigForm(true);
    for (auto _ : state) {
        // Parsing alone, with no window or page, gives the floor under the dispatch figure.
        ServerFormParse p = ParseServerForm(answer, {});
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ParseServerForm)->Unit(benchmark::kMillisecond);

void BM_DispatchFormIntoNewPage(benchmark::State &state)
{
    Session S;
    AnsweringLink link(S);
    const std::string answer = BigForm(true);
    int n = 0;
    CommandActions commands;
    for (auto _ : state) {
        state.PauseTiming();
        // A new window for every iteration: with the old page gone, each dispatch makes a new page
        // rather than showing a closed one.
        auto main = std::make_unique<test::MainWindowParts>(S, link, commands);
        S.ClearLoginTables();
        S.FormsRegistry[3] = {"BIG", "Big form", ""};
        // The form "BIG" sits in row 3, the last of the four rows FormsCount allows.
        S.FormsCount = 4;
        S.Credentials = "U"_w + "·"_w + "P" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        state.ResumeTiming();
        main->dispatcher.ProcessServerAnswer(S.Credentials + S.OptionsHeader + "·R BIG"_w, answer,
                                             'R', "TabSheet");
        state.PauseTiming();
        ++n;
        // The window and its page are destroyed with the clock paused, so teardown is not counted.
        main.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(n);
}
// Five iterations keep the run short; the fixed count also adds "/iterations:5" to the reported
// name, which main must use to find this benchmark.
BENCHMARK(BM_DispatchFormIntoNewPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CommandTableOfAFormWithoutCommands(benchmark::State &state)
{
    const std::string answer = BigForm(false);
    std::size_t bytes = 0;
    for (auto _ : state) {
        ServerFormParse p = ParseServerForm(answer, {});
        bytes = TableBytes(p.Commands);
        benchmark::DoNotOptimize(p);
    }
    state.counters["table_bytes"] = static_cast<double>(bytes);
    // The same estimate for the form with its command lines is taken once after the loop, for
    // comparison with table_bytes.
    state.counters["table_bytes_with_commands"] =
        static_cast<double>(TableBytes(ParseServerForm(BigForm(true), {}).Commands));
}
BENCHMARK(BM_CommandTableOfAFormWithoutCommands)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::OffscreenBenchApp app(argc, argv);
    bench::RunTimesReporter reporter;
    if (!bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    // The bound is given in seconds, 0.100 for 100 ms; a failed benchmark run has already returned
    // 1.
    bench::PrintRatio("dispatching 10,000 lines into a new page over the 100 ms bound",
                      reporter.OverBound("BM_DispatchFormIntoNewPage/iterations:5", 0.100), "<= 1");
    return 0;
}
