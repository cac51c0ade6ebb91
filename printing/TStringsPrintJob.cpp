/*
 * Lays a list of text lines out on pages and draws them. Every setter reruns Refresh, which
 * paginates: it wraps lines to the body width, turns form feeds into page breaks and counts pages
 * from the lines a body holds. DrawArea then draws one page's slice of the laid-out lines.
 */
#include "printing/TStringsPrintJob.h"

#include "printing/TextLayout.h"

#include <QMetaMethod>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qdm {

TCustomStringsPrintJob::TCustomStringsPrintJob(
    JobPrinter &printer, const std::function<void(TCustomPrintJob &)> &OnCreate)
    : TCustomPrintJob(printer, OnCreate)
{
}

void TCustomStringsPrintJob::SetStrings(std::vector<std::string> lines)
{
    m_strings = std::move(lines);
    Refresh();
}

void TCustomStringsPrintJob::SetFont(const FontInfo &font)
{
    m_font = font;
    Refresh();
}

void TCustomStringsPrintJob::SetWordWrap(bool v)
{
    if (ChangeValue(m_wordWrap, v))
        Refresh();
}

void TCustomStringsPrintJob::SetUseControlChars(bool v)
{
    if (ChangeValue(m_useControlChars, v))
        Refresh();
}

void TCustomStringsPrintJob::Paginate()
{
    m_lines.clear();
    // Without a printer or lines, the job still has one empty page.
    if (!PrinterAvailable() || m_strings.empty()) {
        SetPageCount(1);
        return;
    }
    const FontMetricsInfo fm = Printer().Measurer().Metrics(PrinterFont(m_font));
    const PxRect body = GetBodyRect();
    // A body shorter than a line still holds one line.
    m_linesPerPage = fm.Height > 0 ? static_cast<int>(body.height() / fm.Height) : 1;
    m_linesPerPage = std::max(1, m_linesPerPage);
    m_lines = m_strings;
    if (m_wordWrap) {
        // Tabs as drawn: from the body's left with relative coordinates,
        // else from the paper's edge.
        const LineBox box{static_cast<double>(body.width()), static_cast<double>(body.left),
                          RelativeCoords() ? static_cast<double>(body.left) : 0.0,
                          8 * fm.AverageCharWidth};
        std::function<void(int, int)> progress;
        // The callback is built only when something listens, so an unobserved layout emits nothing
        // per line.
        if (isSignalConnected(QMetaMethod::fromSignal(&TCustomStringsPrintJob::LayoutProgressed)))
            progress = [this](int i, int total) { emit LayoutProgressed(*this, i, 0, total); };
        m_lines = WrapLines(std::move(m_lines), fm, box, progress);
    }
    if (m_useControlChars)
        m_lines = ApplyFormFeeds(std::move(m_lines), m_linesPerPage);
    const std::size_t n = m_lines.size();
    // Pages are rounded up: 65 lines at 30 a page make 3 pages.
    const std::size_t pages = (n + m_linesPerPage - 1) / m_linesPerPage;
    SetPageCount(static_cast<int>(std::min<std::size_t>(pages, INT32_MAX)));
}

void TCustomStringsPrintJob::Refresh()
{
    BeginUpdate();
    try {
        Paginate();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    TCustomPrintJob::Refresh();
}

void TCustomStringsPrintJob::DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect,
                                      TDrawArea area, TDrawTarget target)
{
    if (area != daPage) {
        TCustomPrintJob::DrawArea(canvas, pageIndex, rect, area, target);
        return;
    }
    if (m_lines.empty() || pageIndex < 1)
        return;
    const CanvasFont font = PrinterFont(m_font);
    const double textHeight = Printer().Measurer().Metrics(font).Height;
    const std::int64_t lpp = m_linesPerPage;
    // The lines share the body's height; never closer than a line of text.
    const std::int64_t height = std::max<std::int64_t>(
        rect.height(), static_cast<std::int64_t>(std::ceil(lpp * textHeight)));
    const std::size_t first = static_cast<std::size_t>(pageIndex - 1) * lpp;
    const std::size_t last = std::min(m_lines.size(), first + lpp);
    for (std::size_t i = first; i < last; ++i) {
        const std::int64_t y = rect.top + (static_cast<std::int64_t>(i % lpp) * height) / lpp;
        TextOutTabbed(canvas, font, rect.left, static_cast<double>(y), m_lines[i]);
    }
}

} // namespace qdm
