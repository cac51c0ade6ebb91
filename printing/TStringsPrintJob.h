// The text-lines job: a list of lines laid out on pages, one text line per
// line of the page body, the same number of lines on every page.
//
// Long lines are broken at the body's width (`WordWrap`), form feeds start a
// new page (`UseControlChars`), and tabs go to the next multiple of 8
// average character widths counted from the paper's left edge. The layout
// is measured with the printer's font metrics in printer pixels.
#pragma once

#include "printing/TCustomPrintJob.h"

#include <string>
#include <vector>

namespace qdm {

class TCustomStringsPrintJob : public TCustomPrintJob {
    Q_OBJECT
public:
    explicit TCustomStringsPrintJob(JobPrinter &printer,
                                    const std::function<void(TCustomPrintJob &)> &OnCreate = {});

    // The document's lines (Windows-1251). The setter copies them and
    // paginates; a caller changing `MutableStrings` calls `Refresh` itself.
    const std::vector<std::string> &Strings() const { return m_strings; }
    std::vector<std::string> &MutableStrings() { return m_strings; }
    void SetStrings(std::vector<std::string> lines);

    // Font of the body text; "Courier New", 12 points for a new job.
    const FontInfo &Font() const { return m_font; }
    void SetFont(const FontInfo &font);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v);
    // Form feeds (character 12) break pages.
    bool UseControlChars() const { return m_useControlChars; }
    void SetUseControlChars(bool v);

signals:
    // The pagination went on: position, 0, the number of lines.
    void LayoutProgressed(TCustomPrintJob &Job, int Pos, int Min, int Max);

public:
    // The lines as laid out (wrapped, page breaks as empty lines) and the
    // lines on every page; valid from one `Refresh` to the next.
    const std::vector<std::string> &WorkingLines() const { return m_lines; }
    int LinesPerPage() const { return m_linesPerPage; }

    // Paginates, then refreshes the base.
    void Refresh() override;

protected:
    void DrawArea(PageCanvas &canvas, int pageIndex, const PxRect &rect, TDrawArea area,
                  TDrawTarget target) override;

private:
    void Paginate();

    std::vector<std::string> m_strings;
    FontInfo m_font{"Courier New", 12};
    bool m_wordWrap = true;
    bool m_useControlChars = false;
    std::vector<std::string> m_lines;
    int m_linesPerPage = 1;
};

class TStringsPrintJob : public TCustomStringsPrintJob {
public:
    using TCustomStringsPrintJob::TCustomStringsPrintJob;
};

} // namespace qdm
