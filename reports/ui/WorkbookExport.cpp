#include "reports/ui/WorkbookExport.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/CommandDesktop.h"
#include "reports/ExcelBlocks.h"
#include "reports/WorkbookPaths.h"
#include "reports/WorkbookRun.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProgressDialog>

namespace qdm {

namespace {

// At most this many refused cells are listed in the box; the log has all.
constexpr std::size_t kListedCells = 20;

std::string Win(const std::filesystem::path &P)
{
    return QStringToWin(QString::fromStdString(P.string()));
}

std::vector<WorkbookOutcome> RunWithProgress(const ExcelBlocks &Blocks, PackageFiller Fill)
{
    WorkbookPlaces places;
    places.Workbooks = WorkbooksDirectory();
    places.Copies = FilledCopiesDirectory();
    places.Stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")).toStdString();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProgressDialog progress(WinToQString("Заполнение книг..."_w), WinToQString("Отмена"_w), 0, 0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    QElapsedTimer running;
    running.start();
    // The box shows once the run lasts longer than a moment. Until then the
    // user's keys and clicks wait: they must not reach the main window (a
    // second export) while the run goes on.
    const auto stop = [&progress, &running] {
        if (!progress.isVisible() && running.elapsed() >= progress.minimumDuration())
            progress.show();
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        return progress.wasCanceled();
    };
    std::vector<WorkbookOutcome> outcomes = FillWorkbooks(Blocks, places, Fill, stop);
    progress.reset();
    QApplication::restoreOverrideCursor();
    return outcomes;
}

void Report(Session &S, CommandDesktop &Desktop, const WorkbookOutcome &Book)
{
    if (Book.Stopped) {
        DebugLog("Excel: "_w + Book.Path + ": заполнение прервано"_w);
        return;
    }
    if (!Book.Filled) {
        DebugLog("Excel: "_w + Book.Path + ": " + Book.Error);
        S.Dialogs().ShowError("Не могу установить OLE связь с "_w + Book.Path);
        return;
    }
    DebugLog("Excel: "_w + Book.Path + " -> " + Win(Book.Copy));
    if (!Book.Refused.empty()) {
        std::string list;
        for (std::size_t i = 0; i < Book.Refused.size(); ++i) {
            DebugLog("Excel: "_w + Book.Path + ": " + Book.Refused[i]);
            if (i < kListedCells)
                list += "\r\n" + Book.Refused[i];
        }
        if (Book.Refused.size() > kListedCells)
            list += "\r\n...";
        S.Dialogs().ShowWarning("В книге "_w + Book.Path + " не заполнены ячейки:"_w + list);
    }
    if (!Desktop.OpenDocument(Book.Copy.string()))
        S.Dialogs().ShowError("Заполненная книга сохранена, но открыть ее нечем:\r\n"_w +
                              Win(Book.Copy));
}

} // namespace

void ExportExcelBlocks(Session &S, CommandDesktop &Desktop, const std::string &ReportCp866,
                       PackageFiller Fill)
{
    const ExcelBlocks blocks = ReadExcelBlocks(ReportCp866);
    for (const auto &skipped : blocks.Skipped)
        DebugLog("Excel: строка "_w + std::to_string(skipped.Line) + " пропущена: "_w +
                 skipped.Reason);
    if (blocks.Blocks.empty())
        return;
    std::string why;
    if (!Fill && !(Fill = LoadWorkbookFiller(why))) {
        DebugLog("Excel: "_w + why);
        S.Dialogs().ShowError("Заполнение книг Excel недоступно: "_w + why);
        return;
    }
    for (const WorkbookOutcome &book : RunWithProgress(blocks, Fill))
        Report(S, Desktop, book);
}

} // namespace qdm
