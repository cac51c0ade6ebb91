// The operation editor with its widgets: opening an operation of 100 rows
// (the panel rebuilt, the grid filled and its columns fitted) and composing
// it back from the widgets (target: under 20 ms each).
#include "JournalBenchTexts.h"
#include "OffscreenBenchApp.h"
#include "RunTimesReporter.h"
#include "app/WindowPlacement.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/HeldOperationKinds.h"
#include "journal/JournalAccess.h"
#include "journal/JournalReloads.h"
#include "journal/OperationText.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "link/RequestLink.h"
#include "mainwindow/ui/TForm1.h"
#include "tests/ui/MainWindowParts.h"
#include "widgets/CommandActions.h"
#include "widgets/TMultiline.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace qdm;

namespace {

// Column titles are answered with the code itself.
class TitleLink : public RequestLink {
public:
    // The reply is built through MakeReply with the same session, so it carries what the session
    // stamps on every reply.
    explicit TitleLink(Session &S) : m_session(S) {}
    LinkReply SendRequest(const LinkRequest &Request) override
    {
        return MakeReply(m_session, Request, TextBetweenChars(Request.Request, ' ', ']'));
    }

private:
    Session &m_session;
};

// The editor sees an empty journal: any lookup in it finds no lines.
class NoJournal : public JournalAccess {
public:
    std::vector<std::string> CollectJournalLines() const override { return {}; }
};

// A group's members: one date, a comment piece of 25 characters each.
std::vector<std::string> HundredLines()
{
    std::vector<std::string> lines;
    // The rows differ by index: the amount is 100 + i with ".50", odd i picks the first place name
    // and even i the second, and the number after the second marker cycles 60, 61, 62 with i % 3.
    // For example, i = 7 gives "107.50", the first place name, and 61.
    for (int i = 0; i < 100; ++i) {
        char piece[32];
        // The index stays below 1000, so %03d always writes three digits and the text fits the
        // 32-byte buffer.
        std::snprintf(piece, sizeof piece, "piece %03d of the comment", i);
        lines.push_back("O PD=0 DC=5 MC=3 " + std::to_string(100 + i) + ".50" + kDot +
                        Utf8ToWin("Склад") + kDot + kDot + Utf8ToWin("Склад получатель") + kDot +
                        Utf8ToWin(i % 2 ? "Основной" : "Дальний") + kDot +
                        Utf8ToWin("Поступление товара") + kDot +
                        "\x7F"
                        "41" +
                        kDot + "\x7F" + std::to_string(60 + i % 3) + kDot + kDot + kDot + piece +
                        kDot + "REG" + kDot + "0503101010" + kDot + "ABAA-001");
    }
    return lines;
}

// Members are built in declaration order, and each one uses those above it (link and main use S,
// window uses main.dispatcher, reloads, kinds and journal), so reordering them would pass unbuilt
// objects.
struct Editor {
    Session S;
    TitleLink link{S};
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    JournalReloads reloads{main.dispatcher, link};
    HeldOperationKinds kinds;
    NoJournal journal;
    OperationEditorWindow window{{S, link, commands, main.dispatcher}, reloads, kinds, journal};
    std::vector<std::string> lines = HundredLines();

    Editor()
    {
        S.TreeEnabled = true;
        S.UserName = "REG";
        S.ReportYear = S.FirstYear = S.SecondYear = 2026;
        // The operation kinds are loaded before the editor is placed, so the first open already
        // finds the tree it composes against.
        kinds.Load(bench::TreeText());
        PlaceOperationEditor(form, main.pages, window);
        // A fixed size for the shown window gives every run the same layout for the grid's column
        // fitting.
        form.resize(1100, 700);
        form.show();
    }
};

void BM_OpenOperation100InTheEditor(benchmark::State &state)
{
    Editor e;
    for (auto _ : state) {
        // Only the open is timed; the check and the clean-up below run with the clock paused.
        e.window.Editor().OpenOperation(e.lines);
        state.PauseTiming();
        if (!e.window.Editor().Grid() || e.window.Editor().Grid()->rowCount() != 100)
            state.SkipWithError("the editor did not open");
        // Widgets the previous open left for deferred deletion are destroyed here, so they neither
        // pile up over iterations nor land in the next timed open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOperation100InTheEditor)->Unit(benchmark::kMillisecond);

void BM_ComposeOperation100FromTheEditor(benchmark::State &state)
{
    Editor e;
    // The operation is opened once, outside the loop, so each iteration times only the composition
    // from the same widgets.
    e.window.Editor().OpenOperation(e.lines);
    for (auto _ : state) {
        const ComposedOperation c = ComposeOperationText(*e.kinds.Tree(), e.window.Editor().State(),
                                                         e.window.Editor().CurrentGrid());
        if (c.Status != ComposeStatus::Composed) {
            state.SkipWithError("composition failed");
            // The first failure ends the run, so a broken composition is reported once rather than
            // timed.
            break;
        }
        // Keeps the compiler from dropping the composed text as unused.
        benchmark::DoNotOptimize(c.Text.data());
    }
}
BENCHMARK(BM_ComposeOperation100FromTheEditor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::OffscreenBenchApp app(argc, argv);
    bench::RunTimesReporter reporter;
    // A failed benchmark run ends the program with 1 before any ratio is printed.
    if (!bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    // No program does this work more plainly: each figure over its bound.
    bench::PrintRatio("opening 100 rows over the 20 ms bound",
                      reporter.OverBound("BM_OpenOperation100InTheEditor", 0.020), "<= 1");
    bench::PrintRatio("composing 100 rows over the 20 ms bound",
                      reporter.OverBound("BM_ComposeOperation100FromTheEditor", 0.020), "<= 1");
    return 0;
}
