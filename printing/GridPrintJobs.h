// Grid print jobs: a table printed with a fixed number of rows per page,
// its columns side by side across the body, an optional header row in the
// header area and a footer row in the footer area, an optional row-number
// column, and cell borders chosen separately for header, body and footer
// cells and for the whole table.
//
// Three layers, each a class: the cell layout (`TCustomGridPrintJob`), text
// cells with fonts, clipping and alignment (`TCustomTextGridPrintJob`), and a
// footer that shows "Page n of m" (`TSpecialTextGridPrintJob`). The job that
// reads a source grid is in TStringGridPrintJob.h.
//
// Columns count from 0, column -1 is the row-number column. Body rows count
// from 0 over the whole table; `kHeaderRow` and `kFooterRow` address the
// rows of the header and footer areas.
#pragma once

#include "printing/TCustomPrintJob.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qdm {

inline constexpr int kHeaderRow = -2147483647;
inline constexpr int kFooterRow = 2147483647;
inline constexpr int kIndexColumn = -1;

// Bits of `TCellBorders`.
enum TCellBorder : unsigned {
    cbTop = 1u << 0,
    cbLeft = 1u << 1,
    cbRight = 1u << 2,
    cbBottom = 1u << 3,
};
using TCellBorders = unsigned;

// Which border set a frame is drawn with.
enum BorderKind : int { bkTable = 0, bkHeader = 1, bkPage = 2, bkFooter = 3 };

enum TClipMode : int { cmNone, cmClip, cmEllipsis };

enum CellAlignment : int { caLeft = 0, caRight = 1, caCenter = 2 };

class TCustomGridPrintJob : public TCustomPrintJob {
public:
    explicit TCustomGridPrintJob(JobPrinter &printer,
                                 const std::function<void(TCustomPrintJob &)> &OnCreate = {});

    // Each at least 1.
    int ColCount() const { return m_colCount; }
    void SetColCount(int v);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int v);
    int RowsPerPage() const { return m_rowsPerPage; }
    void SetRowsPerPage(int v);

    TCellBorders TableBorders() const { return m_borders[bkTable]; }
    TCellBorders HeaderCellBorders() const { return m_borders[bkHeader]; }
    TCellBorders PageCellBorders() const { return m_borders[bkPage]; }
    TCellBorders FooterCellBorders() const { return m_borders[bkFooter]; }
    void SetBorders(BorderKind kind, TCellBorders v);

    // The row-number column at the left; it shows `IndexStart` for body row 0.
    bool IndexColumn() const { return m_indexColumn; }
    void SetIndexColumn(bool v);
    int IndexStart() const { return m_indexStart; }
    void SetIndexStart(int v);

    // Top edge of body row `row` on page `pageIndex` whose body is `body`:
    // the rows of a page share the body's height equally.
    int RowTop(const PxRect &body, int pageIndex, std::int64_t row) const;
    // Width of column `col` in printer pixels.
    virtual int GetColumnWidth(int col);

protected:
    // The least height of the body: a header and footer taller than the
    // margins area still leave this much (a line of text).
    virtual int MinRowHeight();
    // The content of one cell; nothing here.
    virtual void DrawCell(PageCanvas &canvas, const PxRect &rect, int pageIndex, int col, int row,
                          TDrawTarget target)
    {
    }
    virtual void DrawCellBorders(PageCanvas &canvas, const PxRect &rect, BorderKind kind,
                                 TDrawTarget target);
    void DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect, TDrawArea area,
                  TDrawTarget target) override;

private:
    struct Column {
        int col;
        int left;
        int right;
    };
    std::vector<Column> Columns(int left);
    void DrawStrip(PageCanvas &canvas, const PxRect &rect, int pageIndex, int row, BorderKind kind,
                   TDrawTarget target);
    void DrawBody(PageCanvas &canvas, const PxRect &rect, int pageIndex, TDrawTarget target);
    void UpdatePageCount();

    int m_colCount = 1;
    int m_rowCount = 1;
    int m_rowsPerPage = 1;
    TCellBorders m_borders[4] = {0, 0, 0, 0};
    bool m_indexColumn = false;
    int m_indexStart = 0;
};

class TCustomTextGridPrintJob : public TCustomGridPrintJob {
public:
    explicit TCustomTextGridPrintJob(JobPrinter &printer,
                                     const std::function<void(TCustomPrintJob &)> &OnCreate = {});

    // "Arial", 12 points for a new job.
    const FontInfo &HeaderFont() const { return m_headerFont; }
    void SetHeaderFont(const FontInfo &f);
    const FontInfo &PageFont() const { return m_pageFont; }
    void SetPageFont(const FontInfo &f);
    const FontInfo &FooterFont() const { return m_footerFont; }
    void SetFooterFont(const FontInfo &f);
    // What happens to text wider than its cell.
    TClipMode ClipMode() const { return m_clipMode; }
    void SetClipMode(TClipMode v);
    // Cell text broken into lines at word boundaries.
    bool Multiline() const { return m_multiline; }
    void SetMultiline(bool v);

    int GetColumnWidth(int col) override;
    // What cell (`col`, `row`) shows on page `pageIndex`: "#" over the row
    // numbers, the number of a body row, "Page n of m" in the footer's last
    // column; empty elsewhere.
    virtual std::string GetCellText(int pageIndex, int col, int row);
    virtual CellAlignment GetCellAlignment(int col, int row);

protected:
    void DrawCell(PageCanvas &canvas, const PxRect &rect, int pageIndex, int col, int row,
                  TDrawTarget target) override;
    // Width of the row-number column: four blanks and the highest number in
    // the page font, plus 2.
    int IndexColumnWidth();
    int MinRowHeight() override;

private:
    const FontInfo &CellFont(int row) const;

    FontInfo m_headerFont{"Arial", 12};
    FontInfo m_pageFont{"Arial", 12};
    FontInfo m_footerFont{"Arial", 12};
    TClipMode m_clipMode = cmEllipsis;
    bool m_multiline = false;
};

class TSpecialTextGridPrintJob : public TCustomTextGridPrintJob {
public:
    using TCustomTextGridPrintJob::TCustomTextGridPrintJob;

protected:
    // The footer is one right-aligned cell across the whole footer strip.
    void DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect, TDrawArea area,
                  TDrawTarget target) override;
};

} // namespace qdm
