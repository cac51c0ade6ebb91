// WinToDos and DosTextToWin on a 64 MiB text beside memcpy of the same
// buffer, in two pairs:
// * into a buffer that already exists (the *Into forms) beside memcpy into a
//   buffer allocated once: the cost of the conversion itself;
// * returning a new string, as most callers use them, beside a copy of the
//   text into a new string: both pay for fresh memory (page faults), which
//   for 64 MiB costs more than the copy itself.
// BM_IntoBufferInTurn times the two conversions into a buffer and memcpy
// one after another in each iteration, so that all three see the same load
// of the machine. The program ends with each conversion's time as a
// multiple of its baseline's (into a buffer: the medians of the turns).
#include "RunTimesReporter.h"
#include "core/CodePages.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextSize = 64u << 20;

// Report-like text of kTextSize bytes: lines of words (Cyrillic letters of
// the given code page, some digits and Latin letters), fields joined by the
// separator, and every fourth line a row of a box-drawn table.
std::string MakeReport(bool dos)
{
    std::string s;
    s.reserve(kTextSize + 256);
    std::mt19937 rng(12345);
    const auto letter = [&] {
        const unsigned n = rng() % 64; // 32 capitals and 32 small letters
        if (!dos)
            return static_cast<char>(0xC0 + n);
        return static_cast<char>(n < 48 ? 0x80 + n : 0xE0 + (n - 48));
    };
    const char bar = dos ? '\xB3' : '|', rule = dos ? '\xC4' : '-', cross = dos ? '\xC5' : '+';
    const char dot = dos ? '\xFA' : '\xB7';
    for (unsigned line = 0; s.size() < kTextSize; ++line) {
        if (line % 8 == 3) {
            for (int k = 0; k < 6; ++k)
                s += std::string(12, rule) + cross;
        } else if (line % 4 == 1) {
            for (int k = 0; k < 6; ++k) {
                s += bar;
                s += ' ';
                for (int c = 0; c < 10; ++c)
                    s += (k % 2) ? static_cast<char>('0' + rng() % 10) : letter();
                s += ' ';
            }
            s += bar;
        } else {
            for (int w = 0; w < 10; ++w) {
                const int len = 2 + static_cast<int>(rng() % 9);
                for (int c = 0; c < len; ++c)
                    s += (rng() % 10 == 0) ? static_cast<char>('A' + rng() % 26) : letter();
                s += (w == 4) ? dot : ' ';
            }
        }
        s += "\r\n";
    }
    s.resize(kTextSize);
    return s;
}

const std::string &WindowsText()
{
    static const std::string text = MakeReport(false);
    return text;
}

const std::string &DosText()
{
    static const std::string text = MakeReport(true);
    return text;
}

void Record(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kTextSize));
}

void BM_Memcpy(benchmark::State &state)
{
    const std::string &src = DosText();
    std::string dst(src.size(), '\0');
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    Record(state);
}

void BM_StringCopy(benchmark::State &state)
{
    const std::string &src = DosText();
    for (auto _ : state) {
        std::string out(src);
        benchmark::DoNotOptimize(out.data());
    }
    Record(state);
}

void BM_WinToDosInto(benchmark::State &state)
{
    const std::string &src = WindowsText();
    std::string out(src.size(), '\0');
    for (auto _ : state) {
        qdm::WinToDosInto(src, 255, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Record(state);
}

void BM_DosTextToWinInto(benchmark::State &state)
{
    const std::string &src = DosText();
    std::string out(src.size(), '\0');
    for (auto _ : state) {
        qdm::DosTextToWinInto(src, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Record(state);
}

void BM_WinToDos(benchmark::State &state)
{
    const std::string &src = WindowsText();
    for (auto _ : state) {
        std::string out = qdm::WinToDos(src, 255);
        benchmark::DoNotOptimize(out.data());
    }
    Record(state);
}

void BM_DosTextToWin(benchmark::State &state)
{
    const std::string &src = DosText();
    for (auto _ : state) {
        std::string out = qdm::DosTextToWin(src, 0);
        benchmark::DoNotOptimize(out.data());
    }
    Record(state);
}

// The two conversions into a buffer and memcpy in turn, each once per
// iteration, so that all three see the same moments of a loaded machine;
// the counters are the ratios of the medians.
void BM_IntoBufferInTurn(benchmark::State &state)
{
    const std::string &win = WindowsText();
    const std::string &dos = DosText();
    std::string out(kTextSize, '\0');
    std::vector<double> copy, toDos, toWin;
    const auto seconds = [](auto &&f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        copy.push_back(seconds([&] { std::memcpy(out.data(), dos.data(), dos.size()); }));
        benchmark::ClobberMemory();
        toDos.push_back(seconds([&] { qdm::WinToDosInto(win, 255, out); }));
        benchmark::ClobberMemory();
        toWin.push_back(seconds([&] { qdm::DosTextToWinInto(dos, out); }));
        benchmark::ClobberMemory();
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["ratio_win_to_dos"] = median(toDos) / median(copy);
    state.counters["ratio_dos_text_to_win"] = median(toWin) / median(copy);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WinToDosInto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DosTextToWinInto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StringCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WinToDos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DosTextToWin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntoBufferInTurn)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    qdm::bench::RunTimesReporter reporter;
    if (!qdm::bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    const auto ratio = [&](const char *name, const char *baseName) -> std::optional<double> {
        const auto it = reporter.SecondsPerIteration(std::string(name) + "/real_time");
        const auto base = reporter.SecondsPerIteration(std::string(baseName) + "/real_time");
        if (it && base && *base > 0)
            return *it / *base;
        return std::nullopt;
    };
    // Into a new string both sides pay for fresh memory; shown for callers
    // that choose between the two forms.
    qdm::bench::PrintRatio("WinToDos over a copy into a new string",
                           ratio("BM_WinToDos", "BM_StringCopy"), "<= 1.2");
    qdm::bench::PrintRatio("DosTextToWin over a copy into a new string",
                           ratio("BM_DosTextToWin", "BM_StringCopy"), "<= 1.2");
    const std::string inTurn = "BM_IntoBufferInTurn/iterations:21";
    qdm::bench::PrintRatio("WinToDosInto a buffer over memcpy, in turn",
                           reporter.Ratio(inTurn, "ratio_win_to_dos"), "<= 1.2");
    qdm::bench::PrintRatio("DosTextToWinInto a buffer over memcpy, in turn",
                           reporter.Ratio(inTurn, "ratio_dos_text_to_win"), "<= 1.2");
    return 0;
}
