/*
 * Draws a paged table on each print page: DrawArea sends the header and footer areas to one strip
 * of cells each and the body area to the rows of that page, and each cell gets its borders first
 * and its content afterwards. Columns sit side by side from the area's left edge, with the
 * row-number column first when it is on, and each takes its width from the virtual GetColumnWidth.
 * The text layer fills cells with measured, padded and optionally clipped text in the font of the
 * cell's row, and the special job prints the footer as one cell across the footer area.
 */
#include "printing/GridPrintJobs.h"

#include "printing/PrintTexts.h"
#include "printing/PrintUnits.h"
#include "printing/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace qdm {

// ---- TCustomGridPrintJob ------------------------------------------------------------

TCustomGridPrintJob::TCustomGridPrintJob(JobPrinter &printer,
                                         const std::function<void(TCustomPrintJob &)> &OnCreate)
    : TCustomPrintJob(printer, OnCreate)
{
}

void TCustomGridPrintJob::SetColCount(int v)
{
    if (ChangeValue(m_colCount, std::max(1, v)))
        Refresh();
}

void TCustomGridPrintJob::UpdatePageCount()
{
    // Ceiling division, e.g. 25 rows at 10 per page give 2 + 1 = 3 pages; m_rowsPerPage is at
    // least 1, so it never divides by zero.
    SetPageCount(m_rowCount / m_rowsPerPage + (m_rowCount % m_rowsPerPage ? 1 : 0));
}

void TCustomGridPrintJob::SetRowCount(int v)
{
    if (ChangeValue(m_rowCount, std::max(1, v)))
        UpdatePageCount();
}

void TCustomGridPrintJob::SetRowsPerPage(int v)
{
    if (!ChangeValue(m_rowsPerPage, std::max(1, v)))
        return;
    // The page count depends on rows per page, so it is recomputed before Refresh draws the new
    // row heights.
    BeginUpdate();
    UpdatePageCount();
    EndUpdate();
    Refresh();
}

void TCustomGridPrintJob::SetBorders(BorderKind kind, TCellBorders v)
{
    if (ChangeValue(m_borders[kind], v))
        Refresh();
}

void TCustomGridPrintJob::SetIndexColumn(bool v)
{
    if (ChangeValue(m_indexColumn, v))
        Refresh();
}

void TCustomGridPrintJob::SetIndexStart(int v)
{
    if (ChangeValue(m_indexStart, v))
        Refresh();
}

int TCustomGridPrintJob::RowTop(const PxRect &body, int pageIndex, std::int64_t row) const
{
    // The row's place among its page's rows, e.g. row 23 on page 3 at 10 rows per page is 3;
    // 64-bit so the product below does not overflow.
    const std::int64_t onPage = row - static_cast<std::int64_t>(pageIndex - 1) * m_rowsPerPage;
    const std::int64_t span = std::max(0, body.height() - 1);
    // With body top 100, height 401 and 10 rows per page, row 3 of the page starts at 99 + 3 * 400
    // / 10 = 219 and row 10 at 499; division rounds down, so rows may differ by a pixel.
    return static_cast<int>(body.top - 1 + onPage * span / m_rowsPerPage);
}

int TCustomGridPrintJob::GetColumnWidth(int col)
{
    // Base layout: every column, the row-number column included, takes an equal share of the
    // margins width.
    return GetMarginsRect().width() / m_colCount;
}

int TCustomGridPrintJob::MinRowHeight()
{
    return 0;
}

std::vector<TCustomGridPrintJob::Column> TCustomGridPrintJob::Columns(int left)
{
    std::vector<Column> cols;
    cols.reserve(m_colCount + 1);
    // Each column starts where the previous one ends, so the strip and body columns line up when
    // given the same left edge.
    auto add = [&](int col) {
        const int w = GetColumnWidth(col);
        cols.push_back({col, left, left + w});
        left += w;
    };
    if (m_indexColumn)
        add(kIndexColumn);
    for (int c = 0; c < m_colCount; ++c)
        add(c);
    return cols;
}

void TCustomGridPrintJob::DrawCellBorders(PageCanvas &canvas, const PxRect &r, BorderKind kind,
                                          TDrawTarget target)
{
    const TCellBorders b = m_borders[kind];
    // Each set bit draws one side; neighbouring cells that both set a side draw the same line
    // twice.
    if (b & cbTop)
        canvas.DrawLine(r.left, r.top, r.right, r.top);
    if (b & cbBottom)
        canvas.DrawLine(r.left, r.bottom, r.right, r.bottom);
    if (b & cbLeft)
        canvas.DrawLine(r.left, r.top, r.left, r.bottom);
    if (b & cbRight)
        canvas.DrawLine(r.right, r.top, r.right, r.bottom);
}

void TCustomGridPrintJob::DrawStrip(PageCanvas &canvas, const PxRect &rect, int pageIndex, int row,
                                    BorderKind kind, TDrawTarget target)
{
    const std::vector<Column> cols = Columns(rect.left);
    // All borders go down before any content, so cell text is printed over the lines.
    for (const Column &c : cols)
        DrawCellBorders(canvas, {c.left, rect.top, c.right, rect.bottom}, kind, target);
    for (const Column &c : cols)
        DrawCell(canvas, {c.left, rect.top, c.right, rect.bottom}, pageIndex, c.col, row, target);
}

void TCustomGridPrintJob::DrawBody(PageCanvas &canvas, const PxRect &rect, int pageIndex,
                                   TDrawTarget target)
{
    // A body squeezed out by the header and footer still holds a line.
    PxRect body = rect;
    // MinRowHeight is 0 here, so the body keeps its given size unless a subclass raises it.
    body.bottom = std::max(body.bottom, body.top + MinRowHeight());
    const std::vector<Column> cols = Columns(rect.left);
    // Pages count from 1: page 3 at 10 rows per page with 25 rows covers rows 20 to 24.
    const std::int64_t first = static_cast<std::int64_t>(pageIndex - 1) * m_rowsPerPage;
    const std::int64_t last = std::min<std::int64_t>(first + m_rowsPerPage, m_rowCount);
    // The bottom of row r is the top of row r + 1, so neighbouring rows share one edge.
    for (std::int64_t r = first; r < last; ++r)
        for (const Column &c : cols)
            DrawCellBorders(
                canvas,
                {c.left, RowTop(body, pageIndex, r), c.right, RowTop(body, pageIndex, r + 1)},
                bkPage, target);
    for (std::int64_t r = first; r < last; ++r)
        for (const Column &c : cols)
            DrawCell(canvas,
                     {c.left, RowTop(body, pageIndex, r), c.right, RowTop(body, pageIndex, r + 1)},
                     pageIndex, c.col, static_cast<int>(r), target);
    // On the last page the frame ends under the last row (row 25 in the example above, placed by
    // RowTop) instead of running to the footer; it always reaches up over the header strip.
    const bool lastPage = first + m_rowsPerPage >= m_rowCount;
    PxRect frame{rect.left, rect.top - GetHeaderRect().height(),
                 cols.empty() ? rect.left : cols.back().right,
                 lastPage ? RowTop(body, pageIndex, m_rowCount)
                          : rect.bottom + GetFooterRect().height()};
    DrawCellBorders(canvas, frame, bkTable, target);
}

void TCustomGridPrintJob::DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect,
                                   TDrawArea area, TDrawTarget target)
{
    // Page indexes below 1 draw nothing, since row numbers are derived from pageIndex - 1.
    if (pageIndex < 1)
        return;
    if (area == daHeader)
        DrawStrip(canvas, rect, pageIndex, kHeaderRow, bkHeader, target);
    else if (area == daFooter)
        DrawStrip(canvas, rect, pageIndex, kFooterRow, bkFooter, target);
    else
        DrawBody(canvas, rect, pageIndex, target);
}

// ---- TCustomTextGridPrintJob -----------------------------------------------------------

TCustomTextGridPrintJob::TCustomTextGridPrintJob(
    JobPrinter &printer, const std::function<void(TCustomPrintJob &)> &OnCreate)
    : TCustomGridPrintJob(printer, OnCreate)
{
}

void TCustomTextGridPrintJob::SetHeaderFont(const FontInfo &f)
{
    // Every call refreshes, even when the font is unchanged.
    m_headerFont = f;
    Refresh();
}

void TCustomTextGridPrintJob::SetPageFont(const FontInfo &f)
{
    m_pageFont = f;
    Refresh();
}

void TCustomTextGridPrintJob::SetFooterFont(const FontInfo &f)
{
    m_footerFont = f;
    Refresh();
}

void TCustomTextGridPrintJob::SetClipMode(TClipMode v)
{
    if (ChangeValue(m_clipMode, v))
        Refresh();
}

void TCustomTextGridPrintJob::SetMultiline(bool v)
{
    if (ChangeValue(m_multiline, v))
        Refresh();
}

int TCustomTextGridPrintJob::IndexColumnWidth()
{
    const FontMetricsInfo &fm = Printer().Measurer().Metrics(PrinterFont(m_pageFont));
    // Measures four blanks and the number IndexStart + RowCount, e.g. "    26" for IndexStart 1
    // and 25 rows; 64-bit so the sum cannot overflow.
    const std::int64_t highest = static_cast<std::int64_t>(IndexStart()) + RowCount();
    return PixelsToInt(RoundHalfEven(fm.TextWidth("    " + std::to_string(highest)), 0)) + 2;
}

int TCustomTextGridPrintJob::MinRowHeight()
{
    // One line of the page font, rounded up, plus 2 pixels.
    return static_cast<int>(
        std::ceil(Printer().Measurer().Metrics(PrinterFont(m_pageFont)).Height) + 2);
}

int TCustomTextGridPrintJob::GetColumnWidth(int col)
{
    // Data columns get no width here; only the row-number column is measured.
    return col == kIndexColumn ? IndexColumnWidth() : 0;
}

std::string TCustomTextGridPrintJob::GetCellText(int pageIndex, int col, int row)
{
    if (col == kIndexColumn) {
        if (row == kHeaderRow)
            return "#";
        if (row == kFooterRow)
            return {};
        // Body row 0 shows IndexStart, row 1 IndexStart + 1 and so on.
        return std::to_string(static_cast<std::int64_t>(row) + IndexStart());
    }
    if (row == kFooterRow && col == ColCount() - 1)
        return PageOfText(pageIndex, PageCount());
    return {};
}

CellAlignment TCustomTextGridPrintJob::GetCellAlignment(int col, int row)
{
    // The row-number column and every footer cell are right-aligned, all others left-aligned.
    return col == kIndexColumn || row == kFooterRow ? caRight : caLeft;
}

const FontInfo &TCustomTextGridPrintJob::CellFont(int row) const
{
    if (row == kHeaderRow)
        return m_headerFont;
    if (row == kFooterRow)
        return m_footerFont;
    return m_pageFont;
}

void TCustomTextGridPrintJob::DrawCell(PageCanvas &canvas, const PxRect &rect, int pageIndex,
                                       int col, int row, TDrawTarget target)
{
    const std::string text = GetCellText(pageIndex, col, row);
    // Empty cells skip font measuring and drawing entirely.
    if (text.empty())
        return;
    const CanvasFont font = PrinterFont(CellFont(row));
    const FontMetricsInfo fm = Printer().Measurer().Metrics(font);
    // Twice the width of a blank, rounded, less 1: a blank of 3.4 pixels gives 7 - 1 = 6, so a
    // cell from 100 to 200 puts text in 107 to 195.
    const int pad = PixelsToInt(RoundHalfEven(2 * fm.Width(' '), 0)) - 1;
    const PxRect box{rect.left + pad + 1, rect.top + 2, rect.right - pad + 1, rect.bottom};
    const CellTextStyle style{m_multiline, m_clipMode == cmEllipsis,
                              static_cast<int>(GetCellAlignment(col, row))};
    const std::vector<PlacedText> runs = LayoutCellText(text, fm, box.width(), box.height(), style);
    // Both cmClip and cmEllipsis clip to the text box; the clip is cleared after the runs so it
    // does not reach later cells.
    if (m_clipMode != cmNone)
        canvas.SetClip(box);
    for (const PlacedText &run : runs)
        canvas.DrawText(font, box.left + run.X, box.top + run.Y, run.Text);
    if (m_clipMode != cmNone)
        canvas.ClearClip();
}

// ---- TSpecialTextGridPrintJob ---------------------------------------------------------------

void TSpecialTextGridPrintJob::DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect,
                                        TDrawArea area, TDrawTarget target)
{
    // The footer is drawn as the last column's cell over the whole footer rectangle, with no
    // footer borders; header and body still go through the usual grid drawing.
    if (area == daFooter)
        DrawCell(canvas, rect, pageIndex, ColCount() - 1, kFooterRow, target);
    else
        TCustomTextGridPrintJob::DrawArea(canvas, pageIndex, rect, area, target);
}

} // namespace qdm
