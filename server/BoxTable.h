// A box-drawn table in code page 866, as the server's forms draw them.
#pragma once

#include "server/WireText.h"

#include <string>
#include <vector>

namespace qdm::server {

// Box-drawn table in code page 866: every row holds one cell per width;
// cells are Windows-1251, numbers right-aligned when `right` says so.
class BoxTable {
public:
    BoxTable(std::vector<std::size_t> widths, std::vector<bool> right)
        : m_widths(std::move(widths)), m_right(std::move(right))
    {
    }

    void Rule(char left, char mid, char rightEnd)
    {
        std::string s(1, left);
        for (std::size_t i = 0; i < m_widths.size(); ++i) {
            s += std::string(m_widths[i] + 2, box::kH);
            s += i + 1 < m_widths.size() ? mid : rightEnd;
        }
        m_text += s + "\r\n";
    }
    void Top() { Rule(box::kTopLeft, box::kTopMid, box::kTopRight); }
    void Middle() { Rule(box::kMidLeft, box::kCross, box::kMidRight); }
    void Bottom() { Rule(box::kBottomLeft, box::kBottomMid, box::kBottomRight); }

    // One row; cells are Windows-1251, numbers right-aligned when `right`
    // says so (not in a heading).
    void Row(const std::vector<std::string> &cells, bool heading = false)
    {
        std::string s(1, box::kV);
        for (std::size_t i = 0; i < m_widths.size(); ++i) {
            const std::string cell = i < cells.size() ? cells[i] : std::string();
            const bool right = !heading && m_right[i];
            s += " " + Dos(Pad(cell, m_widths[i], !right)) + " " + box::kV;
        }
        m_text += s + "\r\n";
    }

    const std::string &Text() const { return m_text; }

private:
    std::vector<std::size_t> m_widths;
    std::vector<bool> m_right;
    std::string m_text;
};

} // namespace qdm::server
