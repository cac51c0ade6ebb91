// The preview and printing on the offscreen platform, on a PDF printer at
// 300 dpi:
// * recording one page of a text job and of a grid job (target: under 20 ms);
// * painting the visible part of the preview at every zoom step up to 1000
//   percent (target: under 16 ms);
// * the memory a view adds at each zoom step, each measured in a fresh
//   process of its own (in one process the memory an earlier step freed is
//   reused, and later steps read as adding nothing); target for 1000
//   percent: under 50 MB;
// * printing a text job to a PDF file (target: at least 50 pages a second).
// The program ends with the 1000 percent view's memory over its bound.
#include "ResidentMemory.h"
#include "RunTimesReporter.h"
#include "core/Win1251.h"
#include "printing/GridSource.h"
#include "printing/PageRecording.h"
#include "printing/TStringGridPrintJob.h"
#include "printing/TStringsPrintJob.h"
#include "printing/ui/QtJobPrinter.h"
#include "printing/ui/TPreview.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace qdm;

namespace {

std::vector<std::string> ReportLines(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back(std::to_string(40 + i % 30) + ".1\tСчет номер "_w + std::to_string(i) +
                        "\t" + std::to_string(i * 1234) + ".00\t" + std::to_string(i * 321) +
                        ".50");
    return lines;
}

StringTable Journal(int rows)
{
    StringTable t;
    t.Rows().push_back({"Дата"_w, "Номер"_w, "Сумма"_w, "Вид операции"_w, "Комментарий"_w});
    for (int i = 1; i <= rows; ++i)
        t.Rows().push_back({"01.02.2006", std::to_string(1000 + i), std::to_string(i * 250) + ".00",
                            "Оплата поставщику"_w,
                            "Счет "_w + std::to_string(i) + " от 02.01.2006, без НДС"_w});
    t.Widths() = {70, 50, 80, 150, 220};
    return t;
}

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<QtJobPrinter> printer =
        QtJobPrinter::ForPdfFile(dir.filePath(QStringLiteral("bench.pdf")));
    TStringsPrintJob text{*printer};
    StringTable table = Journal(200);
    TStringGridPrintJob grid{*printer};

    Setup()
    {
        text.SetWordWrap(false);
        text.SetOptions(joMargins);
        text.SetMarginsUnits(unInches);
        text.SetMargins({0.5, 0.5, 0.5, 0.5});
        text.SetStrings(ReportLines(3000)); // about 55 pages
        grid.SetOptions(joMargins | joHeader | joFooter);
        grid.SetHeader(150);
        grid.SetFooter(150);
        grid.SetMultiline(true);
        grid.SetRowsPerPage(20);
        grid.SetBorders(bkPage, cbTop | cbRight);
        grid.SetStringGrid(&table);
    }
};

Setup &Shared()
{
    static Setup s; // one printer and its jobs for the whole run
    return s;
}

// Page 2 of `job` drawn into a recording, as the preview does.
void RecordPage(benchmark::State &state, TCustomPrintJob &job)
{
    PageRecording page(job.Printer().Measurer());
    for (auto _ : state) {
        page.Clear(job.GetPageRect().width(), job.GetPageRect().height());
        job.DrawPage(page, 2, kTargetPreview);
    }
    state.counters["operations"] = static_cast<double>(page.OperationCount());
}

void BM_RecordTextPage(benchmark::State &state)
{
    RecordPage(state, Shared().text);
}
BENCHMARK(BM_RecordTextPage)->Unit(benchmark::kMillisecond);

void BM_RecordGridPage(benchmark::State &state)
{
    RecordPage(state, Shared().grid);
}
BENCHMARK(BM_RecordGridPage)->Unit(benchmark::kMillisecond);

// The visible part of a 1000 x 800 preview at zoom `state.range(0)`, the
// view scrolled into the middle of the page.
// A 1000 x 800 preview of the text job at `zoom` percent, scrolled into
// the middle of the page and laid out.
std::unique_ptr<TPreview> PreviewAt(int zoom)
{
    auto preview = std::make_unique<TPreview>();
    preview->resize(1000, 800);
    preview->show();
    preview->SetPrintJob(&Shared().text);
    preview->SetViewMode(vmCustom);
    preview->SetViewScale(zoom);
    QApplication::processEvents();
    auto *h = preview->ScrollBox()->horizontalScrollBar();
    auto *v = preview->ScrollBox()->verticalScrollBar();
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    return preview;
}

QImage ViewportImage(TPreview &preview)
{
    QWidget *viewport = preview.ScrollBox()->viewport();
    QImage image(viewport->size() * viewport->devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(viewport->devicePixelRatio());
    return image;
}

// The visible part of the preview at zoom `state.range(0)`.
void BM_PaintVisiblePart(benchmark::State &state)
{
    auto preview = PreviewAt(static_cast<int>(state.range(0)));
    QWidget *viewport = preview->ScrollBox()->viewport();
    QImage image = ViewportImage(*preview);
    for (auto _ : state)
        viewport->render(&image);
    state.counters["sheet_px"] = preview->Sheet()->width();
    preview->SetPrintJob(nullptr);
}
BENCHMARK(BM_PaintVisiblePart)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->Arg(75)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Arg(300)
    ->Arg(500)
    ->Arg(700)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

void BM_PrintTextJobToPdf(benchmark::State &state)
{
    Setup &s = Shared();
    for (auto _ : state)
        s.text.Print();
    state.SetItemsProcessed(state.iterations() * s.text.PageCount());
    state.counters["pages"] = s.text.PageCount();
}
BENCHMARK(BM_PrintTextJobToPdf)->Unit(benchmark::kMillisecond);

// In a process of its own: the resident memory (MiB) that a preview at
// `zoom` adds once painted. The jobs are made and a small preview painted
// before (the fonts and the window's first-use costs), so the figure is the
// zoom's own.
double ZoomMemoryInThisProcess(int zoom)
{
    Shared();
    {
        auto small = PreviewAt(10);
        QImage image = ViewportImage(*small);
        small->ScrollBox()->viewport()->render(&image);
        small->SetPrintJob(nullptr);
    }
    const long before = bench::ResidentKiB();
    auto preview = PreviewAt(zoom);
    QImage image = ViewportImage(*preview);
    preview->ScrollBox()->viewport()->render(&image);
    const long after = bench::ResidentKiB();
    preview->SetPrintJob(nullptr);
    return static_cast<double>(after - before) / 1024.0;
}

// Runs this program again for `zoom` and reads the figure it prints.
std::optional<double> ZoomMemoryInFreshProcess(int zoom)
{
    const std::string command =
        "/proc/" + std::to_string(::getpid()) + "/exe --zoom-memory " + std::to_string(zoom);
    FILE *child = ::popen(command.c_str(), "r");
    if (!child)
        return std::nullopt;
    double mib = 0;
    const bool read = std::fscanf(child, "%lf", &mib) == 1;
    return ::pclose(child) == 0 && read ? std::optional<double>(mib) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--zoom-memory") {
        std::printf("%.2f\n", ZoomMemoryInThisProcess(std::atoi(argv[2])));
        return 0;
    }
    bench::RunTimesReporter reporter;
    if (!bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    std::optional<double> atMost;
    for (int zoom : {10, 100, 200, 500, 1000}) {
        atMost = ZoomMemoryInFreshProcess(zoom);
        if (atMost)
            std::printf("preview at %4d%%: resident memory added %.1f MiB (fresh process)\n", zoom,
                        *atMost);
    }
    bench::PrintRatio("memory of a 1000% preview over its 50 MB bound",
                      atMost ? std::optional<double>(*atMost * 1.048576 / 50) : std::nullopt,
                      "<= 1");
    return 0;
}
