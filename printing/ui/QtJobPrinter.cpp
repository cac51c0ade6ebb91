/*
 * Drives a QPrinter for print jobs. Factories pick the system printer, a named one or a PDF file.
 * A run goes through RunStarted, then BeginDocument, NewPage and EndDocument for each document,
 * then RunEnded. The run's output file name, page count and empty-document flag are shared between
 * those calls, and while a document is open drawing goes through a canvas over the one QPainter.
 * The font measurer is pointed at the printer again after anything that may change its page
 * layout.
 */
#include "printing/ui/QtJobPrinter.h"

#include "core/UserMessage.h"
#include "core/Win1251.h"
#include "printing/PrintTexts.h"
#include "printing/ui/PrintProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <utility>

namespace qdm {
namespace {

std::unique_ptr<QPrinter> PdfPrinter(const QString &path, int dpi)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(dpi);
    p->setOutputFileName(path);
    // PDF output keeps no margins, so the page rectangle is the whole paper.
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    return p;
}

// The page margins of a printer become its minimum margins: the paint
// rectangle is then the printable area.
void UsePrintableArea(QPrinter &p)
{
    p.setFullPage(false);
    const QPageLayout layout = p.pageLayout();
    p.setPageMargins(layout.minimumMargins(), layout.units());
}

bool WidgetsRunning()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Between pages only user input is handled: timers and sockets wait until
// the run has ended.
constexpr QEventLoop::ProcessEventsFlags kDuringRun =
    QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

} // namespace

QtJobPrinter::QtJobPrinter(std::unique_ptr<QPrinter> printer, const QString &standInFile,
                           QWidget *dialogParent)
    : m_printer(std::move(printer)), m_standInFile(standInFile), m_parent(dialogParent),
      m_measurer(m_printer.get())
{
}

QtJobPrinter::~QtJobPrinter()
{
    // The canvas is dropped before the painter ends, since it draws through that painter.
    m_canvas.reset();
    if (m_painter.isActive())
        m_painter.end();
}

std::unique_ptr<QtJobPrinter> QtJobPrinter::ForSystem(const QString &StandInFile,
                                                      QWidget *dialogParent)
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    if (info.isNull()) {
        return std::unique_ptr<QtJobPrinter>(
            new QtJobPrinter(PdfPrinter(StandInFile, kStandInDpi), StandInFile, dialogParent));
    }
    auto p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    UsePrintableArea(*p);
    return std::unique_ptr<QtJobPrinter>(new QtJobPrinter(std::move(p), {}, dialogParent));
}

std::unique_ptr<QtJobPrinter> QtJobPrinter::ForPrinter(const QString &name, QWidget *dialogParent)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return nullptr;
    auto p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    UsePrintableArea(*p);
    return std::unique_ptr<QtJobPrinter>(new QtJobPrinter(std::move(p), {}, dialogParent));
}

std::unique_ptr<QtJobPrinter> QtJobPrinter::ForPdfFile(const QString &path, int dpi,
                                                       QWidget *dialogParent)
{
    return std::unique_ptr<QtJobPrinter>(new QtJobPrinter(PdfPrinter(path, dpi), {}, dialogParent));
}

bool QtJobPrinter::Available()
{
    return m_printer && m_printer->isValid();
}

PrinterFacts QtJobPrinter::Facts()
{
    const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
    const QRectF page = m_printer->pageRect(QPrinter::DevicePixel);
    PrinterFacts f;
    f.DpiX = m_printer->logicalDpiX();
    f.DpiY = m_printer->logicalDpiY();
    f.PhysicalWidth = static_cast<int>(std::lround(paper.width()));
    f.PhysicalHeight = static_cast<int>(std::lround(paper.height()));
    // Offsets are where the printable area starts on the paper, in device pixels.
    f.OffsetX = static_cast<int>(std::lround(page.left() - paper.left()));
    f.OffsetY = static_cast<int>(std::lround(page.top() - paper.top()));
    f.HorzRes = static_cast<int>(std::lround(page.width()));
    f.VertRes = static_cast<int>(std::lround(page.height()));
    return f;
}

void QtJobPrinter::SetOrientation(TPageOrientation o)
{
    if (o == orDefault)
        return;
    const auto want = o == orLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (m_printer->pageLayout().orientation() != want) {
        m_printer->setPageOrientation(want);
        // A new orientation changes the page size, so the measurer is pointed at the device again.
        m_measurer.SetDevice(m_printer.get());
    }
}

void QtJobPrinter::SetTitle(const std::string &title)
{
    m_printer->setDocName(WinToQString(title));
}

PageCanvas &QtJobPrinter::Canvas()
{
    if (m_canvas)
        return *m_canvas;
    // Outside a document, drawing goes to the idle canvas.
    return m_idleCanvas;
}

QString QtJobPrinter::NumberedFile(int pageNumber) const
{
    if (pageNumber <= 0 || m_runFile.isEmpty())
        return m_runFile;
    const QFileInfo fi(m_runFile);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    // Page 3 of "/out/doc.pdf" becomes "/out/doc-3.pdf". A name with no suffix gets none, and page
    // 0 or no file keeps the name as it is.
    return fi.dir().filePath(fi.completeBaseName() + QLatin1Char('-') +
                             QString::number(pageNumber) + suffix);
}

MaybeError QtJobPrinter::BeginDocument(int pageNumber)
{
    // A run of no pages: Qt's printers put out a sheet for every document
    // begun, so this one, which is to hold no page, is not handed to them.
    if (m_runPages == 0) {
        m_emptyDocument = true;
        return std::nullopt;
    }
    // One document per page to a file: each page gets a file of its own
    // rather than overwriting the last.
    if (!m_runFile.isEmpty())
        m_printer->setOutputFileName(NumberedFile(pageNumber));
    // When the painter cannot start, the message names the printer, or the file when printing to
    // one.
    if (!m_painter.begin(m_printer.get()))
        return m_runFile.isEmpty()
                   ? "Принтер \""_w + QStringToWin(m_printer->printerName()) + "\" недоступен."_w
                   : "Файл \""_w + QStringToWin(m_printer->outputFileName()) +
                         "\" не открывается для записи."_w;
    // The canvas lives only while this document is open; EndDocument releases it.
    m_canvas = std::make_unique<QPainterCanvas>(m_painter, m_measurer);
    return std::nullopt;
}

MaybeError QtJobPrinter::NewPage()
{
    if (m_printer->newPage())
        return std::nullopt;
    // A false return from QPrinter's newPage becomes an error message for the job.
    return "Принтер не принял новую страницу."_w;
}

MaybeError QtJobPrinter::EndDocument()
{
    // A document skipped for an empty run ends without touching the painter, and the flag is
    // cleared for the next one.
    if (std::exchange(m_emptyDocument, false))
        return std::nullopt;
    m_canvas.reset();
    if (!m_painter.isActive())
        return "Документ не был начат."_w;
    const bool ended = m_painter.end();
    // An end that fails, or a printer left in an error state, counts as a failed document.
    if (!ended || m_printer->printerState() == QPrinter::Error)
        return "Принтер сообщил об ошибке."_w;
    if (!m_runFile.isEmpty())
        m_written << m_printer->outputFileName();
    return std::nullopt;
}

void QtJobPrinter::RunStarted(int pages, std::function<void()> abort)
{
    m_runPages = pages;
    // The output file at the start of the run is the base for numbered files, and RunEnded puts it
    // back.
    m_runFile = m_printer->outputFileName();
    m_written.clear();
    // Without a widget application there is no progress window, and the run goes on without one.
    if (!WidgetsRunning())
        return;
    m_progress = std::make_unique<PrintProgressWindow>(m_parent, pages, std::move(abort));
    m_progress->show();
    // Events are processed once so the window is painted before the first page.
    QCoreApplication::processEvents(kDuringRun);
}

void QtJobPrinter::Progress(int pos, int count)
{
    if (m_progress)
        m_progress->SetPage(pos, count);
}

void QtJobPrinter::LetAbortThrough()
{
    // Lets pending user input, such as an Abort click, reach the progress window between pages.
    if (WidgetsRunning())
        QCoreApplication::processEvents(kDuringRun);
}

void QtJobPrinter::RunEnded()
{
    m_emptyDocument = false;
    m_progress.reset();
    if (!m_runFile.isEmpty())
        m_printer->setOutputFileName(m_runFile);
    if (IsStandIn() && !m_written.isEmpty() && m_runFile == m_standInFile)
        Dialogs().ShowInfo(SavedToFileText(QStringToWin(m_written.join(QStringLiteral("\r\n")))));
    m_runFile.clear();
}

std::optional<PageRange> QtJobPrinter::PrintDialog(int minPage, int maxPage)
{
    QPrintDialog dialog(m_printer.get(), m_parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    // The dialog offers pages minPage to maxPage, with all of them selected at first.
    dialog.setMinMax(minPage, maxPage);
    dialog.setFromTo(minPage, maxPage);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PageRange chosen; // all pages
    if (dialog.printRange() == QAbstractPrintDialog::PageRange)
        chosen = {dialog.fromPage(), dialog.toPage()};
    // The job prints the range itself; the printer prints what it is given.
    m_printer->setPrintRange(QPrinter::AllPages);
    m_printer->setFromTo(0, 0);
    // The dialog may have changed the printer or paper, so the measurer reads the device again;
    // PrinterSetupDialog does the same.
    m_measurer.SetDevice(m_printer.get());
    return chosen;
}

void QtJobPrinter::ShowJobMessage(const UserMessage &Message)
{
    Dialogs().Show(Message);
}

bool QtJobPrinter::AskToFixMargins(const std::string &Question)
{
    return Dialogs().AskYesNo(Question, {}, BoxKind::Warning, true);
}

bool QtJobPrinter::PrinterSetupDialog()
{
    QPageSetupDialog dialog(m_printer.get(), m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_measurer.SetDevice(m_printer.get());
    return true;
}

} // namespace qdm
