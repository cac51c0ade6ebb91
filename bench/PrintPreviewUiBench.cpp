// The preview and printing on the offscreen platform, on a PDF printer at
// 300 dpi:
// * recording one page of a text job and of a grid job (target: under 20 ms);
// * painting the visible part of the preview at every zoom step up to 1000
//   percent (target: under 16 ms), and the memory a 1000 percent view adds
//   (target: under 50 MB);
// * printing a text job to a PDF file (target: at least 50 pages a second).
#include "ResidentMemory.h"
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
#include <memory>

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
void BM_PaintVisiblePart(benchmark::State &state)
{
    Setup &s = Shared();
    const double before = bench::ResidentKiB() * 1024.0;
    auto preview = std::make_unique<TPreview>();
    preview->resize(1000, 800);
    preview->show();
    preview->SetPrintJob(&s.text);
    preview->SetViewMode(vmCustom);
    preview->SetViewScale(static_cast<int>(state.range(0)));
    QApplication::processEvents();
    QWidget *viewport = preview->ScrollBox()->viewport();
    auto *h = preview->ScrollBox()->horizontalScrollBar();
    auto *v = preview->ScrollBox()->verticalScrollBar();
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    QImage image(viewport->size() * viewport->devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(viewport->devicePixelRatio());
    for (auto _ : state)
        viewport->render(&image);
    state.counters["extra_MB"] = (bench::ResidentKiB() * 1024.0 - before) / (1024.0 * 1024.0);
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
