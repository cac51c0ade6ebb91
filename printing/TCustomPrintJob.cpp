// Settings, geometry, units and the update cycle of the base job. Page
// drawing and print runs are in PrintJobRun.cpp.
#include "printing/TCustomPrintJob.h"

#include "printing/PrintTexts.h"
#include "printing/PrintUnits.h"

#include <algorithm>

namespace qdm {

// The page size is read before OnCreate runs, so the callback already sees the printer's paper or
// the fallback in the page fields. An exception from the callback is dropped, and the job stays
// constructed.
TCustomPrintJob::TCustomPrintJob(JobPrinter &printer,
                                 const std::function<void(TCustomPrintJob &)> &OnCreate)
    : m_printer(printer)
{
    UpdatePageSize();
    if (OnCreate) {
        try {
            OnCreate(*this);
        } catch (...) {
        }
    }
}

// Iterates a copy of the preview list, because a preview's JobDestroyed may call RemovePreview and
// erase from m_previews during the loop.
TCustomPrintJob::~TCustomPrintJob()
{
    try {
        emit Destroying(*this);
    } catch (...) {
    }
    const std::vector<PreviewLink *> previews = m_previews;
    for (PreviewLink *p : previews)
        p->JobDestroyed(this);
}

// ---- Setters -------------------------------------------------------------------

void TCustomPrintJob::SetMargins(const TMargins &v)
{
    // The check runs on a copy. In meException mode it throws before anything is stored, so the
    // old margins stay. A declined question stores the margins as given.
    TMargins m = v;
    CheckMargins(m);
    m_margins = m;
    // Just checked: the refresh must not ask the same question again.
    m_marginsChecked = true;
    // m_marginsChecked is cleared on both exits, also when Refresh throws, so later updates check
    // the margins again.
    try {
        Refresh();
    } catch (...) {
        m_marginsChecked = false;
        throw;
    }
    m_marginsChecked = false;
}

void TCustomPrintJob::SetMarginsUnits(TUnits v)
{
    if (ChangeValue(m_marginsUnits, v))
        Refresh();
}

void TCustomPrintJob::SetMarginsError(TMarginsError v)
{
    // Switching to meNone only stores the mode; margins that are already outside stay as they are.
    if (ChangeValue(m_marginsError, v) && v != meNone)
        CheckMargins(m_margins);
}

void TCustomPrintJob::SetHeader(double v)
{
    if (ChangeValue(m_header, v))
        Refresh();
}

void TCustomPrintJob::SetHeaderUnits(TUnits v)
{
    if (ChangeValue(m_headerUnits, v))
        Refresh();
}

void TCustomPrintJob::SetFooter(double v)
{
    if (ChangeValue(m_footer, v))
        Refresh();
}

void TCustomPrintJob::SetFooterUnits(TUnits v)
{
    if (ChangeValue(m_footerUnits, v))
        Refresh();
}

void TCustomPrintJob::SetPageMode(TPageMode v)
{
    if (!ChangeValue(m_pageMode, v))
        return;
    UpdatePageSize();
    Refresh();
}

// In pmDefault the value is discarded, because UpdatePageSize rewrites the width from the paper;
// the refresh still runs.
void TCustomPrintJob::SetPageWidth(double v)
{
    if (m_pageWidth == v)
        return;
    if (m_pageMode == pmCustom)
        m_pageWidth = v;
    else
        UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::SetPageHeight(double v)
{
    if (m_pageHeight == v)
        return;
    if (m_pageMode == pmCustom)
        m_pageHeight = v;
    else
        UpdatePageSize();
    Refresh();
}

// In pmDefault the paper size is derived again in the new unit. In pmCustom the stored numbers are
// kept and are now read in the new unit.
void TCustomPrintJob::SetPageUnits(TUnits v)
{
    if (!ChangeValue(m_pageUnits, v))
        return;
    UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::SetOrientation(TPageOrientation v)
{
    if (!ChangeValue(m_orientation, v))
        return;
    UpdatePageSize();
    Refresh();
}

void TCustomPrintJob::SetOptions(TJobOptionsSet v)
{
    if (ChangeValue(m_options, v))
        Refresh();
}

void TCustomPrintJob::SetRelativeCoords(bool v)
{
    if (ChangeValue(m_relativeCoords, v))
        Refresh();
}

void TCustomPrintJob::SetDefaultDrawing(TDrawAreas v)
{
    if (ChangeValue(m_defaultDrawing, v))
        Refresh();
}

// Values below 1 are stored as 1, so 0 or -3 both give 1.
void TCustomPrintJob::SetPageCount(int v)
{
    // The base refresh, not a content job's: a job that paginates sets its
    // page count from inside its own refresh.
    if (ChangeValue(m_pageCount, std::max(1, v)))
        RefreshBase();
}

// ---- Units and printer facts ------------------------------------------------------

bool TCustomPrintJob::PrinterAvailable()
{
    // Any exception from the printer counts as no printer, so callers fall back to the no-printer
    // facts instead of failing.
    try {
        return m_printer.Available();
    } catch (...) {
        return false;
    }
}

PrinterFacts TCustomPrintJob::Facts()
{
    // Facts are read only from a printer that reports itself available.
    if (!PrinterAvailable())
        return kNoPrinterFacts;
    try {
        return m_printer.Facts();
    } catch (...) {
        return kNoPrinterFacts;
    }
}

// Horizontal lengths use DpiX and vertical ones DpiY, since the two resolutions can differ.
double TCustomPrintJob::ConvertUnits(TUnits from, TUnits to, double value, bool vertical,
                                     double base)
{
    const PrinterFacts f = Facts();
    return qdm::ConvertUnits(from, to, value, vertical ? f.DpiY : f.DpiX, base);
}

int TCustomPrintJob::PixelsPerInchX()
{
    return Facts().DpiX;
}

int TCustomPrintJob::PixelsPerInchY()
{
    return Facts().DpiY;
}

int TCustomPrintJob::PhysicalPageWidth()
{
    return Facts().PhysicalWidth;
}

int TCustomPrintJob::PhysicalPageHeight()
{
    return Facts().PhysicalHeight;
}

CanvasFont TCustomPrintJob::PrinterFont(const FontInfo &font)
{
    CanvasFont f;
    f.Name = font.Name;
    // Points become pixels at 72 points per inch. A 10-point font at 600 dpi gives 10*600/72 =
    // 83.33, which rounds to 83. The size is never below 1 pixel.
    f.PixelSize = std::max(1, PixelsToInt(RoundHalfEven(font.Size * PixelsPerInchY() / 72.0, 0)));
    f.Bold = font.Bold;
    f.Italic = font.Italic;
    f.Underline = font.Underline;
    f.StrikeOut = font.StrikeOut;
    return f;
}

// ---- Geometry ---------------------------------------------------------------------

int TCustomPrintJob::ToPixels(double value, TUnits units, bool vertical, double base)
{
    return PixelsToInt(ConvertUnits(units, unPixels, value, vertical, base));
}

PxRect TCustomPrintJob::GetPageRect()
{
    if (!PrinterAvailable())
        return {0, 0, kNoPrinterFacts.PhysicalWidth, kNoPrinterFacts.PhysicalHeight};
    const PrinterFacts f = Facts();
    // Percent sizes count from the physical paper: 50% of a 5100-pixel-wide paper gives 2550.
    // Negative results are cut to 0 below.
    const int w = ToPixels(m_pageWidth, m_pageUnits, false, f.PhysicalWidth);
    const int h = ToPixels(m_pageHeight, m_pageUnits, true, f.PhysicalHeight);
    return {0, 0, std::max(0, w), std::max(0, h)};
}

PxRect TCustomPrintJob::GetPrintableRect()
{
    if (!PrinterAvailable())
        return GetPageRect();
    const PrinterFacts f = Facts();
    // The printable area at the origin with its own size; CheckMargins places it on the paper at
    // OffsetX and OffsetY.
    return {0, 0, f.HorzRes, f.VertRes};
}

PxRect TCustomPrintJob::MarginsRectFor(const TMargins &m)
{
    PxRect r = GetPageRect();
    // With joMargins off the margins are ignored, and the whole page is the margins area.
    if (!(m_options & joMargins))
        return r;
    const PrinterFacts f = Facts();
    // Each margin counts its percent from the paper in its own direction. For example, a 10 mm
    // left margin at 300 dpi becomes 118 px.
    r.left += ToPixels(m.Left, m_marginsUnits, false, f.PhysicalWidth);
    r.top += ToPixels(m.Top, m_marginsUnits, true, f.PhysicalHeight);
    r.right -= ToPixels(m.Right, m_marginsUnits, false, f.PhysicalWidth);
    r.bottom -= ToPixels(m.Bottom, m_marginsUnits, true, f.PhysicalHeight);
    return r;
}

PxRect TCustomPrintJob::GetMarginsRect()
{
    return MarginsRectFor(m_margins);
}

// Percent heights take the margins rectangle's height as their base; an
// empty or inverted rectangle gives them none.
int TCustomPrintJob::HeaderPixels()
{
    return ToPixels(m_header, m_headerUnits, true, std::max(0, GetMarginsRect().height()));
}

int TCustomPrintJob::FooterPixels()
{
    return ToPixels(m_footer, m_footerUnits, true, std::max(0, GetMarginsRect().height()));
}

PxRect TCustomPrintJob::GetHeaderRect()
{
    // With the header off, the result is an empty rectangle rather than a zero-height strip at the
    // top of the margins area.
    if (!(m_options & joHeader))
        return {};
    PxRect r = GetMarginsRect();
    r.bottom = r.top + HeaderPixels();
    return r;
}

PxRect TCustomPrintJob::GetFooterRect()
{
    if (!(m_options & joFooter))
        return {};
    PxRect r = GetMarginsRect();
    r.top = r.bottom - FooterPixels();
    return r;
}

PxRect TCustomPrintJob::GetBodyRect()
{
    PxRect r = GetMarginsRect();
    if (m_options & joHeader)
        r.top += HeaderPixels();
    if (m_options & joFooter)
        r.bottom -= FooterPixels();
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

PxRect TCustomPrintJob::OffsetToPrintableOrigin(const PxRect &r)
{
    const PrinterFacts f = Facts();
    // Subtracts the printable area's offset on the paper: with OffsetX 50, a paper x of 200
    // becomes 150.
    return r.moved(-f.OffsetX, -f.OffsetY);
}

// ---- Update cycle ---------------------------------------------------------------------

void TCustomPrintJob::EndUpdate()
{
    // Extra calls leave the lock at 0. Ending the last lock does not refresh by itself.
    if (m_updateLock > 0)
        --m_updateLock;
}

void TCustomPrintJob::Refresh()
{
    Update();
}

void TCustomPrintJob::Update()
{
    if (m_updateLock > 0 || !PrinterAvailable())
        return;
    UpdatePageSize();
    if (!m_marginsChecked)
        CheckMargins(m_margins);
    // A copy, as in the destructor, because a preview's Update may add or remove previews.
    const std::vector<PreviewLink *> previews = m_previews;
    for (PreviewLink *p : previews) {
        try {
            p->Update();
        } catch (...) {
            // One preview failing must not keep the others stale.
        }
    }
    emit Updated(*this);
}

void TCustomPrintJob::UpdatePageSize()
{
    if (!PrinterAvailable()) {
        // The fallback paper, but never over a size the user set.
        if (m_pageMode == pmDefault) {
            const PrinterFacts f = kNoPrinterFacts;
            m_pageWidth =
                qdm::ConvertUnits(unPixels, m_pageUnits, f.PhysicalWidth, f.DpiX, f.PhysicalWidth);
            m_pageHeight = qdm::ConvertUnits(unPixels, m_pageUnits, f.PhysicalHeight, f.DpiY,
                                             f.PhysicalHeight);
        }
        return;
    }
    // The orientation is set on the printer before the facts are read below. It is left alone
    // while the printer is printing.
    if (m_orientation != orDefault && !m_printer.Printing())
        m_printer.SetOrientation(m_orientation);
    if (m_pageMode != pmDefault)
        return;
    const PrinterFacts f = Facts();
    // The paper in the page unit: 2550 pixels at 300 dpi is 8.5 inches, or 215.9 mm.
    m_pageWidth = ConvertUnits(unPixels, m_pageUnits, f.PhysicalWidth, false, f.PhysicalWidth);
    m_pageHeight = ConvertUnits(unPixels, m_pageUnits, f.PhysicalHeight, true, f.PhysicalHeight);
}

void TCustomPrintJob::Loaded()
{
    // The loading flag is cleared first, because CheckMargins returns early while it is set.
    m_loading = false;
    CheckMargins(m_margins);
}

// Only the sides that are outside move, each to the edge of the printable area, converted into the
// margins' unit. For example, with paper 5100 wide, OffsetX 75 and HorzRes 4950, the right margin
// becomes 75 px.
void TCustomPrintJob::FixMargins(TMargins &m, const PxRect &r, const PrinterFacts &f)
{
    auto toUnits = [&](int px, bool vertical, int base) {
        return ConvertUnits(unPixels, m_marginsUnits, px, vertical, base);
    };
    if (r.left < f.OffsetX)
        m.Left = toUnits(f.OffsetX, false, f.PhysicalWidth);
    if (r.top < f.OffsetY)
        m.Top = toUnits(f.OffsetY, true, f.PhysicalHeight);
    if (r.right > f.OffsetX + f.HorzRes)
        m.Right = toUnits(f.PhysicalWidth - (f.OffsetX + f.HorzRes), false, f.PhysicalWidth);
    if (r.bottom > f.OffsetY + f.VertRes)
        m.Bottom = toUnits(f.PhysicalHeight - (f.OffsetY + f.VertRes), true, f.PhysicalHeight);
}

void TCustomPrintJob::CheckMargins(TMargins &m)
{
    // Margins switched off are not the user's to fix; and a question
    // already on screen is not asked again from inside its own modal loop.
    if (m_loading || m_marginsError == meNone || !(m_options & joMargins) || m_checkingMargins ||
        !PrinterAvailable())
        return;
    const PrinterFacts f = Facts();
    const PxRect r = MarginsRectFor(m);
    // Compared in paper coordinates against the printable span OffsetX to OffsetX+HorzRes, and
    // OffsetY to OffsetY+VertRes.
    const bool outside = r.left < f.OffsetX || r.top < f.OffsetY ||
                         r.right > f.OffsetX + f.HorzRes || r.bottom > f.OffsetY + f.VertRes;
    if (!outside)
        return;
    if (m_marginsError == meException)
        throw EPrintJobException(MarginsErrorText());
    if (m_marginsError == meMessageBox) {
        m_checkingMargins = true;
        const bool fix = m_printer.AskToFixMargins(MarginsQuestionText());
        m_checkingMargins = false;
        if (!fix)
            return;
    }
    FixMargins(m, r, f);
    // Reached by meAutoFix and by an accepted question; the corrected values go into both `m` and
    // the job.
    m_margins = m;
}

void TCustomPrintJob::AddPreview(PreviewLink *preview)
{
    // Null and an already linked preview are ignored, so each preview is updated once per Update.
    if (preview && std::find(m_previews.begin(), m_previews.end(), preview) == m_previews.end())
        m_previews.push_back(preview);
}

void TCustomPrintJob::RemovePreview(PreviewLink *preview)
{
    m_previews.erase(std::remove(m_previews.begin(), m_previews.end(), preview), m_previews.end());
}

} // namespace qdm
