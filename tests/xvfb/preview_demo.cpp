// Shows the print preview window with a demo document, for the Xvfb test
// (and for looking at it by hand):
//
//   qdm_preview_demo text|grid [--pdf FILE] [--grab FILE.png] [--zoom N]
//
// The printer is a PDF printer at 300 dpi writing FILE (so the picture does
// not depend on the machine's printers). --grab saves the window as the
// program draws it and exits; without it the program runs until it is
// closed. It prints "shown" once the window is on screen. The application
// is prepared as the client's own (app/Program.h): its name, Qt's texts in
// Russian, the home.
#include "app/Program.h"
#include "core/Win1251.h"
#include "mainwindow/ui/QtDialogs.h"
#include "printing/GridSource.h"
#include "printing/ui/QtJobPrinter.h"
#include "printing/ui/TPreviewForm.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

using namespace qdm;

namespace {

std::vector<std::string> DemoLines()
{
    std::vector<std::string> lines{
        "                 ОБОРОТНАЯ ВЕДОМОСТЬ за январь 2006 г."_w,
        ""_w,
        "Счет\tНаименование\t\tДебет\t\tКредит"_w,
        "-------------------------------------------------------------------",
    };
    for (int i = 1; i <= 80; ++i)
        lines.push_back(std::to_string(40 + i % 30) + ".1\tСчет номер "_w + std::to_string(i) +
                        "\t\t" + std::to_string(i * 1234) + ".00\t\t" + std::to_string(i * 321) +
                        ".50");
    return lines;
}

StringTable DemoTable()
{
    StringTable t;
    t.Rows().push_back({"Дата"_w, "Номер"_w, "Сумма"_w, "Вид операции"_w, "Комментарий"_w});
    for (int i = 1; i <= 45; ++i)
        t.Rows().push_back({"0" + std::to_string(i % 9 + 1) + ".01.2006", std::to_string(1000 + i),
                            std::to_string(i * 250) + ".00", "Оплата поставщику"_w,
                            "Счет "_w + std::to_string(i) + " от 02.01.2006, без НДС"_w});
    t.Widths() = {70, 50, 80, 150, 220};
    return t;
}

const char *Arg(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app, argc > 0 ? argv[0] : "");
    // Unlike the client, the demo has one window, which ends it.
    QApplication::setQuitOnLastWindowClosed(true);
    QtDialogs dialogs;
    const bool grid = argc > 1 && std::strcmp(argv[1], "grid") == 0;
    const char *pdf = Arg(argc, argv, "--pdf");
    const char *grab = Arg(argc, argv, "--grab");
    const char *zoom = Arg(argc, argv, "--zoom");

    TPreviewForm form(nullptr, QtJobPrinter::ForPdfFile(QString::fromLocal8Bit(
                                   pdf ? pdf : "/tmp/qdm_preview_demo.pdf")));
    form.Printer().SetDialogs(&dialogs);
    StringTable table = DemoTable();
    form.SetJournalGrid(&table);
    form.setGeometry(40, 40, 900, 760);
    if (grid)
        form.PreviewGrid(":* Журнал операций *"_w);
    else
        form.PreviewTextLines(":Оборотная ведомость"_w, DemoLines(), FontInfo{"Courier New", 10});
    if (zoom) {
        form.Preview1()->SetViewMode(vmCustom);
        form.Preview1()->SetViewScale(std::atoi(zoom));
    }
    QTimer::singleShot(300, [&] {
        std::printf("shown\n");
        std::fflush(stdout);
        if (grab) {
            form.grab().save(QString::fromLocal8Bit(grab));
            app.quit();
        }
    });
    const int rc = app.exec();
    form.SetJournalGrid(nullptr);
    return rc;
}
