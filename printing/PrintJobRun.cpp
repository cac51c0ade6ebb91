// Page drawing, print runs and the dialogs of the base job.
#include "core/UserMessage.h"
#include "printing/PrintPages.h"
#include "printing/PrintTexts.h"
#include "printing/TCustomPrintJob.h"

#include <cmath>

namespace qdm {

// ---- Drawing --------------------------------------------------------------------

void TCustomPrintJob::DrawPageTo(PageCanvas &canvas, int pageIndex)
{
    // Any canvas other than the printer: no shift to the printable origin.
    DrawPage(canvas, pageIndex, kTargetOther);
}

void TCustomPrintJob::InitCanvas(PageCanvas &canvas, TDrawTarget target)
{
    // The font draw-event handlers find set; on the printer the white page rectangle is shifted,
    // because that canvas's origin is the corner of the printable area.
    canvas.Font = PrinterFont(FontInfo{"Arial", 10});
    PxRect page = GetPageRect();
    if (target == kTargetPrinter)
        page = OffsetToPrintableOrigin(page);
    // Clearing first lets the white fill cover the whole page even after a clip left from earlier
    // drawing.
    canvas.ClearClip();
    canvas.FillRect(page, kWhite);
}

namespace {

// Puts a canvas's origin back when an area has been drawn, also when the
// drawing threw.
class OriginRestore {
public:
    // Captures the origin at construction; the destructor sets it back.
    explicit OriginRestore(PageCanvas &c) : m_canvas(c), m_x(c.OriginX()), m_y(c.OriginY()) {}
    ~OriginRestore() { m_canvas.SetOrigin(m_x, m_y); }
    OriginRestore(const OriginRestore &) = delete;
    OriginRestore &operator=(const OriginRestore &) = delete;

private:
    PageCanvas &m_canvas;
    int m_x;
    int m_y;
};

} // namespace

void TCustomPrintJob::DrawOneArea(PageCanvas &canvas, int pageIndex, PxRect rect, TDrawArea area,
                                  TDrawTarget target)
{
    // Tab stops count from the area's own origin with relative coordinates,
    // else from the paper's left edge: on the printer too, whose canvas
    // starts at the printable area, so that paper and preview agree.
    m_tabOrigin = target == kTargetPrinter ? -Facts().OffsetX : 0;
    // Example: with OffsetX 50, a tab stop the paper has at 400 lands at canvas x 350.
    if (target == kTargetPrinter)
        rect = OffsetToPrintableOrigin(rect);
    OriginRestore restore(canvas);
    // The area's corner becomes the origin and the rectangle starts at 0,0 with its size kept;
    // tabs then count from the area.
    if (m_relativeCoords) {
        canvas.SetOrigin(canvas.OriginX() + rect.left, canvas.OriginY() + rect.top);
        m_tabOrigin = 0;
        rect = {0, 0, rect.width(), rect.height()};
    }
    // m_defaultDrawing is a bit mask of areas; areas outside it go straight to the AreaReached
    // handlers, and the base DrawArea emits AreaReached as well.
    if (m_defaultDrawing & area)
        DrawArea(canvas, pageIndex, rect, area, target);
    else
        emit AreaReached(*this, canvas, pageIndex, rect, area, target);
    // Drops any clip the area set so it cannot cut the next area; the origin is restored
    // afterwards, when `restore` goes out of scope.
    canvas.ClearClip();
}

void TCustomPrintJob::DrawPage(PageCanvas &canvas, int pageIndex, TDrawTarget target)
{
    // The page size is brought up to date before every drawing; areas then follow as header, body,
    // footer.
    UpdatePageSize();
    InitCanvas(canvas, target);
    if (m_options & joHeader)
        DrawOneArea(canvas, pageIndex, GetHeaderRect(), daHeader, target);
    DrawOneArea(canvas, pageIndex, GetBodyRect(), daPage, target);
    if (m_options & joFooter)
        DrawOneArea(canvas, pageIndex, GetFooterRect(), daFooter, target);
}

void TCustomPrintJob::DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect,
                               TDrawArea area, TDrawTarget target)
{
    emit AreaReached(*this, canvas, pageIndex, rect, area, target);
}

void TCustomPrintJob::TextOutTabbed(PageCanvas &canvas, const CanvasFont &font, double x, double y,
                                    const std::string &text)
{
    // Copied, since the metrics a measurer hands back are valid only until another call replaces
    // them.
    const FontMetricsInfo fm = m_printer.Measurer().Metrics(font);
    // A tab stop every 8 average character widths.
    const double tab = 8 * fm.AverageCharWidth;
    std::size_t start = 0;
    // `<=` lets an empty text, or a text ending in a tab, go round once; the end-of-text check
    // after each piece ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\t', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty())
            canvas.DrawText(font, x, y, piece);
        x += fm.TextWidth(piece);
        if (end == text.size())
            break;
        // With zero tab width the position stays put instead of dividing by zero.
        if (tab > 0)
            x = m_tabOrigin + (std::floor((x - m_tabOrigin) / tab) + 1) * tab;
        start = end + 1;
    }
}

// ---- Notifications ---------------------------------------------------------------------

void TCustomPrintJob::DoPrinterSetupChange()
{
    emit PrinterSetupChanged(*this);
}

void TCustomPrintJob::DoStartPrint()
{
    emit PrintStarted(*this);
}

void TCustomPrintJob::DoEndPrint()
{
    emit PrintEnded(*this);
}

void TCustomPrintJob::DoPrintProgress(int pos, int min, int max)
{
    emit PrintProgressed(*this, pos, min, max);
}

void TCustomPrintJob::DoStartPrintPage(int pageIndex)
{
    emit PageStarted(*this, pageIndex);
}

void TCustomPrintJob::DoEndPrintPage(int pageIndex)
{
    emit PageEnded(*this, pageIndex);
}

// ---- Print runs ------------------------------------------------------------------------

namespace {

// Marks the printer busy for the length of a run and ends an open document
// when the drawing of a page throws.
class RunScope {
public:
    // The run begins on construction; the destructor ends an open document and then the run, also
    // when drawing threw.
    RunScope(JobPrinter &p, int pages, std::function<void()> abort) : m_printer(p)
    {
        m_printer.StartRun(pages, std::move(abort));
    }
    ~RunScope()
    {
        if (m_documentOpen)
            m_printer.EndDocument();
        m_printer.EndRun();
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

    MaybeError Begin(int pageNumber)
    {
        MaybeError failed = m_printer.BeginDocument(pageNumber);
        // The document counts as open only when beginning it succeeded, so a failed begin is never
        // ended.
        m_documentOpen = !failed;
        return failed;
    }
    MaybeError End()
    {
        // Marked closed before the call, so a failing EndDocument is not called again by the
        // destructor.
        m_documentOpen = false;
        return m_printer.EndDocument();
    }

private:
    JobPrinter &m_printer;
    bool m_documentOpen = false;
};

} // namespace

bool TCustomPrintJob::PrintOnePage(int page, int pos, bool multiDoc)
{
    // In one document each page after the first needs a new page; in multi-document runs each page
    // has its own document.
    if (!multiDoc && pos > 1)
        if (const MaybeError failed = m_printer.NewPage()) {
            // A failed new page stops the run before the page's events are emitted.
            m_printer.ShowJobMessage(ErrorBoxMessage(NewPageFailedText(page, *failed)));
            return false;
        }
    DoStartPrintPage(page);
    DrawPage(m_printer.Canvas(), page, kTargetPrinter);
    DoEndPrintPage(page);
    return true;
}

bool TCustomPrintJob::RunPages(const std::vector<int> &pages, bool multiDoc)
{
    const int count = static_cast<int>(pages.size());
    // The printer may call this during the run; it sets the flag checked before each page.
    RunScope run(m_printer, count, [this] { Abort(); });
    // Shows a box with the job title and the reason when a step failed, and returns true so the
    // run stops with false.
    auto refused = [this](MaybeError Failed, auto Text) {
        if (!Failed)
            return false;
        m_printer.ShowJobMessage(ErrorBoxMessage(Text(m_title, *Failed)));
        return true;
    };
    if (!multiDoc && refused(run.Begin(0), BeginDocumentFailedText))
        return false;
    int pos = 0;
    for (int page : pages) {
        // The flag is reset and the run stops early; the document is still ended and the run
        // reports success.
        if (m_abort) {
            m_abort = false;
            break;
        }
        ++pos;
        if (multiDoc && refused(run.Begin(page), BeginDocumentFailedText))
            return false;
        if (!PrintOnePage(page, pos, multiDoc))
            return false;
        if (multiDoc && refused(run.End(), EndDocumentFailedText))
            return false;
        // Progress follows the page, after its own document is ended in multi-document runs.
        DoPrintProgress(pos, 1, count);
        m_printer.Progress(pos, count);
        m_printer.LetAbortThrough();
    }
    // Multi-document runs have ended every document already; otherwise the one document ends here,
    // and a failure gives false.
    return multiDoc || !refused(run.End(), EndDocumentFailedText);
}

bool TCustomPrintJob::PrintRange(int fromPage, int toPage, int flags)
{
    // No run while the printer is busy or the job cannot print.
    if (!CanPrint() || m_printer.Printing())
        return false;
    m_abort = false;
    // orDefault leaves the printer's orientation as it is.
    if (m_orientation != orDefault)
        m_printer.SetOrientation(m_orientation);
    m_printer.SetTitle(m_title);
    DoStartPrint();
    // The page list in print order, reversed with kPrintReverse.
    const std::vector<int> pages =
        PlanPrintPages(fromPage, toPage, m_pageCount, (flags & kPrintReverse) != 0);
    bool ok = true;
    try {
        // An empty range still begins and ends its document (unless every
        // page is a document of its own): a document without pages, which
        // the printer puts out as no sheet at all.
        ok = RunPages(pages, (flags & kPrintMultiDoc) != 0);
    } catch (...) {
        // PrintEnded is emitted even when the run throws, so every PrintStarted has its end.
        DoEndPrint();
        throw;
    }
    DoEndPrint();
    return ok;
}

bool TCustomPrintJob::Print()
{
    // Every page of the job.
    return PrintRange(1, m_pageCount, m_multiDoc ? kPrintMultiDoc : 0);
}

bool TCustomPrintJob::PrintDialog()
{
    // Checked before the dialog opens, not only in PrintRange.
    if (m_printer.Printing())
        return false;
    const std::optional<PageRange> chosen = m_printer.PrintDialog(1, m_pageCount);
    if (!chosen)
        return false;
    m_abort = false;
    m_printer.SetTitle(m_title);
    // After the dialog the job refreshes and tells handlers of the setup before printing; a choice
    // of 0 to 0 ("all pages") goes to PrintRange unchanged.
    Refresh();
    DoPrinterSetupChange();
    return PrintRange(chosen->From, chosen->To, m_multiDoc ? kPrintMultiDoc : 0);
}

bool TCustomPrintJob::PrinterSetupDialog()
{
    // A busy printer or a cancelled dialog gives no refresh and no notification.
    if (m_printer.Printing() || !m_printer.PrinterSetupDialog())
        return false;
    Refresh();
    DoPrinterSetupChange();
    return true;
}

} // namespace qdm
