// The base of every print job: one document's paper and layout, its page
// drawing and its print runs.
//
// A job owns the page size and orientation, the margins, a header strip and
// a footer strip (each length in one of four units), and the number of
// pages. It turns them into rectangles in printer pixels with the paper's
// top-left corner as origin, keeps the margins inside the printer's
// printable area, and tells the previews linked to it when its layout
// changes. The content jobs (text lines: TStringsPrintJob.h; string grids:
// GridPrintJobs.h, TStringGridPrintJob.h) fill the body, header and footer
// areas in `DrawArea`.
//
// Every printer query goes through `PrinterAvailable`. Without a printer the
// job works with a 2000 x 3000 pixel page at 300 pixels per inch, printable
// everywhere, and neither updates its previews nor checks its margins.
//
// Texts (`Title`) are Windows-1251.
#pragma once

#include "core/FontInfo.h"
#include "printing/JobPrinter.h"
#include "printing/PageCanvas.h"
#include "printing/PrintTypes.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace qdm {

class TCustomPrintJob;

// What a job needs of a preview that shows it.
class PreviewLink {
public:
    virtual ~PreviewLink() = default;
    // The job's layout or content changed: render it again.
    virtual void Update() = 0;
    // The job is being destroyed: forget it.
    virtual void JobDestroyed(TCustomPrintJob *job) = 0;
};

class TCustomPrintJob : public QObject {
    Q_OBJECT
public:
    // OnCreate, when given, runs once the job's settings are made (before a
    // derived job's own); `Destroying` is emitted first thing in the
    // destructor. What either throws is swallowed.
    explicit TCustomPrintJob(JobPrinter &printer,
                             const std::function<void(TCustomPrintJob &)> &OnCreate = {});
    virtual ~TCustomPrintJob();
    TCustomPrintJob(const TCustomPrintJob &) = delete;
    TCustomPrintJob &operator=(const TCustomPrintJob &) = delete;

    JobPrinter &Printer() const { return m_printer; }

    // ---- Settings -----------------------------------------------------------
    // Each setter stores a changed value and then reacts as noted.

    // Every page a spooler document of its own.
    bool MultiDoc() const { return m_multiDoc; }
    void SetMultiDoc(bool v) { m_multiDoc = v; }
    // Title of the spooler document.
    const std::string &Title() const { return m_title; }
    void SetTitle(const std::string &v) { m_title = v; }

    // Always checked against the printable area, stored and refreshed, also
    // when equal to the present margins.
    const TMargins &Margins() const { return m_margins; }
    void SetMargins(const TMargins &v);
    TUnits MarginsUnits() const { return m_marginsUnits; }
    void SetMarginsUnits(TUnits v);
    // A mode other than `meNone` checks the margins at once.
    TMarginsError MarginsError() const { return m_marginsError; }
    void SetMarginsError(TMarginsError v);

    double Header() const { return m_header; }
    void SetHeader(double v);
    TUnits HeaderUnits() const { return m_headerUnits; }
    void SetHeaderUnits(TUnits v);
    double Footer() const { return m_footer; }
    void SetFooter(double v);
    TUnits FooterUnits() const { return m_footerUnits; }
    void SetFooterUnits(TUnits v);

    TPageMode PageMode() const { return m_pageMode; }
    void SetPageMode(TPageMode v);
    // In `pmDefault` the paper's size: a value set is dropped.
    double PageWidth() const { return m_pageWidth; }
    void SetPageWidth(double v);
    double PageHeight() const { return m_pageHeight; }
    void SetPageHeight(double v);
    TUnits PageUnits() const { return m_pageUnits; }
    void SetPageUnits(TUnits v);
    TPageOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPageOrientation v);

    TJobOptionsSet Options() const { return m_options; }
    void SetOptions(TJobOptionsSet v);
    // Each area drawn with its own top-left corner as origin.
    bool RelativeCoords() const { return m_relativeCoords; }
    void SetRelativeCoords(bool v);
    // Areas drawn by the job's own content drawing; the others to `AreaReached`.
    TDrawAreas DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(TDrawAreas v);

    // At least 1; set by the content jobs when they paginate.
    int PageCount() const { return m_pageCount; }
    void SetPageCount(int v);

signals:
    // What happened to the job (connect directly: the canvas is lent only
    // for the call).
    void PrinterSetupChanged(TCustomPrintJob &Job);
    void PrintStarted(TCustomPrintJob &Job);
    void PrintEnded(TCustomPrintJob &Job);
    // The layout or content changed (the previews render it again).
    void Updated(TCustomPrintJob &Job);
    // An area that the job's own drawing leaves (`DefaultDrawing`) was
    // reached: a listener draws it on Canvas.
    void AreaReached(TCustomPrintJob &Job, PageCanvas &Canvas, int PageIndex, const PxRect &Rect,
                     TDrawArea Area, TDrawTarget Target);
    void PrintProgressed(TCustomPrintJob &Job, int Pos, int Min, int Max);
    void PageStarted(TCustomPrintJob &Job, int PageIndex);
    void PageEnded(TCustomPrintJob &Job, int PageIndex);
    // The job is being destroyed (emitted first thing in its destructor).
    void Destroying(TCustomPrintJob &Job);

public:
    // ---- Pages and drawing --------------------------------------------------
    // The job that draws page `pageIndex`: this one.
    virtual TCustomPrintJob *GetPageJob(int pageIndex) { return this; }
    // `DrawPage` with target 3.
    void DrawPageTo(PageCanvas &canvas, int pageIndex);
    // Default font and a white page.
    virtual void InitCanvas(PageCanvas &canvas, TDrawTarget target);
    // Page `pageIndex` (from 1) with its header, body and footer. On the
    // printer (target 0) the canvas's origin is the printable area's corner.
    virtual void DrawPage(PageCanvas &canvas, int pageIndex, TDrawTarget target);
    // The content of one area; here: `AreaReached`.
    virtual void DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect, TDrawArea area,
                          TDrawTarget target);

    // ---- Notifications of a print run -----------------------------------------
    virtual void DoPrinterSetupChange();
    virtual bool CanPrint() { return true; }
    virtual void DoStartPrint();
    virtual void DoEndPrint();
    virtual void DoPrintProgress(int pos, int min, int max);
    virtual void DoStartPrintPage(int pageIndex);
    virtual void DoEndPrintPage(int pageIndex);

    // ---- Printing -------------------------------------------------------------
    // All pages. True when every page of the run reached the printer (a run
    // stopped by Abort counts as done); a failure has been shown to the user.
    virtual bool Print();
    // The print dialog, then the chosen pages. False when cancelled or failed.
    virtual bool PrintDialog();
    // The printer-setup dialog, then a new layout. False when cancelled.
    virtual bool PrinterSetupDialog();
    // Asks a running print run to stop before its next page.
    virtual void Abort() { m_abort = true; }
    // Pages `fromPage` to `toPage` (0 and 0: all), clamped to the pages the
    // job has, with the flags kPrintReverse and kPrintMultiDoc. An empty
    // range opens no document. Refused while the printer runs another run.
    bool PrintRange(int fromPage, int toPage, int flags);

    // ---- Geometry, printer pixels ----------------------------------------------
    virtual PxRect GetPageRect();
    virtual PxRect GetPrintableRect();
    virtual PxRect GetMarginsRect();
    virtual PxRect GetHeaderRect();
    // Never upside down: a header and footer taller than the margins area
    // leave an empty body at the header's bottom.
    virtual PxRect GetBodyRect();
    virtual PxRect GetFooterRect();
    // Moves a paper rectangle into the coordinates of the printable area.
    PxRect OffsetToPrintableOrigin(const PxRect &r);

    // ---- Units ----------------------------------------------------------------------
    // `vertical` selects the vertical resolution; `base` is the length in
    // printer pixels that 100 percent stands for.
    double ConvertUnits(TUnits from, TUnits to, double value, bool vertical, double base);
    int PixelsPerInchX();
    int PixelsPerInchY();
    int PhysicalPageWidth();
    int PhysicalPageHeight();
    // The printer's facts, or the no-printer fallback.
    PrinterFacts Facts();
    bool PrinterAvailable();
    // `font` at the printer's vertical resolution, its size in pixels.
    CanvasFont PrinterFont(const FontInfo &font);

    // ---- Update cycle -------------------------------------------------------------
    void BeginUpdate() { ++m_updateLock; }
    void EndUpdate();
    int UpdateLock() const { return m_updateLock; }
    // Content jobs paginate here, then call the base.
    virtual void Refresh();
    // Page size, margin check, previews, `Updated`; nothing while locked or
    // without a printer.
    virtual void Update();
    virtual void UpdatePageSize();
    // Margins `m` against the printable area, by `MarginsError`; fixed
    // values are written into `m` and the job's margins.
    void CheckMargins(TMargins &m);
    // Settings are being set up from stored values: no margin check until
    // `Loaded`, which runs it once.
    void BeginLoading() { m_loading = true; }
    void Loaded();

    void AddPreview(PreviewLink *preview);
    void RemovePreview(PreviewLink *preview);

protected:
    // Writes one line with tab expansion: a tab advances to the next
    // multiple of 8 average character widths counted from the paper's left
    // edge, on every canvas.
    void TextOutTabbed(PageCanvas &canvas, const CanvasFont &font, double x, double y,
                       const std::string &text);
    bool AbortRequested() const { return m_abort; }

private:
    // Pixel length of a setting; `base` of its percent.
    int ToPixels(double value, TUnits units, bool vertical, double base);
    int HeaderPixels();
    int FooterPixels();
    PxRect MarginsRectFor(const TMargins &m);
    void DrawOneArea(PageCanvas &canvas, int pageIndex, PxRect rect, TDrawArea area,
                     TDrawTarget target);
    bool RunPages(const std::vector<int> &pages, bool multiDoc);
    bool PrintOnePage(int page, int pos, bool multiDoc);
    void FixMargins(TMargins &m, const PxRect &r, const PrinterFacts &f);
    void RefreshBase() { TCustomPrintJob::Refresh(); }

    JobPrinter &m_printer;
    bool m_multiDoc = false;
    std::string m_title;
    TMargins m_margins;
    TUnits m_marginsUnits = unPixels;
    TMarginsError m_marginsError = meAutoFix;
    double m_header = 0;
    TUnits m_headerUnits = unPixels;
    double m_footer = 0;
    TUnits m_footerUnits = unPixels;
    TPageMode m_pageMode = pmDefault;
    double m_pageWidth = 2000;
    double m_pageHeight = 3000;
    TUnits m_pageUnits = unPixels;
    TPageOrientation m_orientation = orDefault;
    TJobOptionsSet m_options = 0;
    bool m_relativeCoords = false;
    TDrawAreas m_defaultDrawing = kAllDrawAreas;
    int m_pageCount = 1;

    int m_updateLock = 0;
    bool m_abort = false;
    bool m_loading = false;
    bool m_checkingMargins = false;
    bool m_marginsChecked = false;
    // Left edge of the paper in the coordinates of the area being drawn.
    double m_tabOrigin = 0; // where the tab stops of the area being drawn count from
    std::vector<PreviewLink *> m_previews;
};

} // namespace qdm
