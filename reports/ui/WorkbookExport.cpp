#include "reports/ui/WorkbookExport.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "reports/ExcelBlocks.h"
#include "reports/WorkbookPaths.h"
#include "reports/WorkbookRun.h"
#include "widgets/CommandDesktop.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qdm {

namespace {

// At most this many refused cells are listed in the box; the log has all.
constexpr std::size_t kListedCells = 20;
// The first failures each get their box as they happen; the others are
// gathered into one box at the end, at most this many of them by name, in
// at most two lines each, so that the box fits a small screen.
constexpr int kFailureBoxes = 3;
constexpr std::size_t kGatheredLines = 10;
constexpr std::size_t kGatheredPathChars = 60;
constexpr std::size_t kGatheredReasonChars = 60;
// A reason longer than this is cut in its own box.
constexpr std::size_t kReasonChars = 300;
// The run's box shows once the run takes longer than this.
constexpr int kProgressAfterMs = 500;

std::string Win(const std::filesystem::path &P)
{
    return QStringToWin(QString::fromStdString(P.string()));
}

std::string Cut(const std::string &S, std::size_t Max)
{
    return S.size() <= Max ? S : S.substr(0, Max) + "...";
}

// A long path with its middle left out: the workbook's name at its end
// tells the most.
std::string Shortened(const std::string &Path, std::size_t Max)
{
    if (Path.size() <= Max)
        return Path;
    const std::size_t head = Max / 3;
    return Path.substr(0, head) + "..." + Path.substr(Path.size() - (Max - head - 3));
}

// The boxes of the workbooks that failed: the first few as they happen,
// the rest in one box at the end.
class FailureBoxes {
public:
    explicit FailureBoxes(Session &S) : m_session(S) {}

    void Failed(const WorkbookOutcome &Book)
    {
        DebugLog("Excel: "_w + Book.Path + ": " + Book.Error);
        if (m_shown < kFailureBoxes) {
            ++m_shown;
            m_session.Dialogs().ShowError("Не могу установить OLE связь с "_w + Book.Path + "\r\n" +
                                          Cut(Book.Error, kReasonChars));
            return;
        }
        if (m_gathered.size() < kGatheredLines)
            m_gathered.push_back(Shortened(Book.Path, kGatheredPathChars) + ": " +
                                 Cut(Book.Error, kGatheredReasonChars));
        ++m_more;
    }

    void ShowGathered()
    {
        if (!m_more)
            return;
        std::string text =
            "Не могу установить OLE связь и с этими книгами ("_w + std::to_string(m_more) + "):"_w;
        for (const auto &line : m_gathered)
            text += "\r\n" + line;
        if (m_more > m_gathered.size())
            text += "\r\n... и еще "_w + std::to_string(m_more - m_gathered.size()) +
                    " (все названы в журнале qdm.log.txt)"_w;
        m_session.Dialogs().ShowError(text);
    }

private:
    Session &m_session;
    int m_shown = 0;
    std::vector<std::string> m_gathered;
    std::size_t m_more = 0;
};

// A failure handed from the run's thread to the window's, which shows it;
// the run waits until the box is closed, or until it is stopped.
class FailureHandOver {
public:
    void Wait(const std::atomic<bool> &Stop)
    {
        std::unique_lock lock(m_mutex);
        while (!m_shown && !Stop)
            m_cv.wait_for(lock, std::chrono::milliseconds(100));
        m_shown = false;
    }
    void Shown()
    {
        {
            std::lock_guard lock(m_mutex);
            m_shown = true;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_shown = false;
};

WorkbookPlaces Places()
{
    WorkbookPlaces places;
    places.Workbooks = WorkbooksDirectory();
    places.Copies = FilledCopiesDirectory();
    places.Stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")).toStdString();
    return places;
}

// The run's box, with "Отмена" to stop it. Stopping takes a moment (the
// workbook in hand stops at its next rows): the box stays up, and modal,
// until the run has ended.
std::unique_ptr<QProgressDialog> ProgressBox(std::atomic<bool> &Stop)
{
    auto box = std::make_unique<QProgressDialog>(WinToQString("Заполнение книг..."_w),
                                                 WinToQString("Отмена"_w), 0, 0);
    box->setWindowTitle(WinToQString("Заполнение книг Excel"_w));
    box->setWindowModality(Qt::ApplicationModal);
    box->setAutoClose(false);
    box->setAutoReset(false);
    QProgressDialog *p = box.get();
    QObject::connect(p, &QProgressDialog::canceled, p, [p, &Stop] {
        Stop = true;
        p->setLabelText(WinToQString("Заполнение книг прерывается..."_w));
        p->setCancelButtonText(QString());
    });
    return box;
}

std::vector<WorkbookOutcome> RunWithProgress(const std::string &ReportCp866, PackageFiller Fill,
                                             FailureBoxes &Boxes)
{
    const WorkbookPlaces places = Places();
    std::atomic<bool> stop{false};
    FailureHandOver handOver;
    std::vector<WorkbookOutcome> outcomes;
    // The failures are shown on this thread, through this object.
    QObject window;

    WorkbookRunHooks hooks;
    hooks.Stop = &stop;
    hooks.Failed = [&](const WorkbookOutcome &Book) {
        QMetaObject::invokeMethod(
            &window,
            [&, Book] {
                QApplication::restoreOverrideCursor();
                Boxes.Failed(Book);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                handOver.Shown();
            },
            Qt::QueuedConnection);
        handOver.Wait(stop);
    };
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const ExcelBlocks blocks = ReadExcelBlocks(ReportCp866);
        for (const auto &skipped : blocks.Skipped)
            DebugLog("Excel: строка "_w + std::to_string(skipped.Line) + " пропущена: "_w +
                     skipped.Reason);
        outcomes = FillWorkbooks(blocks, places, Fill, hooks);
    }));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kProgressAfterMs, &loop, [&] { loop.quit(); });
    worker->start();
    // Until the box shows, the user's keys and clicks wait: they must not
    // reach the main window (a second export) while the run goes on. The box
    // is made only now, so that it never comes up over a failure's box.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::unique_ptr<QProgressDialog> progress;
    if (!worker->isFinished()) {
        progress = ProgressBox(stop);
        progress->show();
        loop.exec();
    }
    if (!worker->isFinished()) {
        // The application is ending: the run stops at its next look.
        stop = true;
        worker->wait();
    }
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
    if (!Book.Filled)
        return; // told as it happened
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
    if (!HoldsExcelBlocks(ReportCp866))
        return;
    if (!Fill) {
        const ModuleLoad<PackageFiller> loaded = LoadWorkbookFiller();
        if (!loaded.Found) {
            DebugLog("Excel: "_w + loaded.Why);
            S.Dialogs().ShowError("Заполнение книг Excel недоступно: "_w + loaded.Why);
            return;
        }
        Fill = loaded.Found;
    }
    FailureBoxes boxes(S);
    for (const WorkbookOutcome &book : RunWithProgress(ReportCp866, Fill, boxes))
        Report(S, Desktop, book);
    boxes.ShowGathered();
}

} // namespace qdm
