// Laying text out on a page from the character widths of the printer's
// font: line wrapping, tab stops, page breaks at form feeds, cut text with an
// ellipsis.
//
// Widths are accumulated character by character from `FontMetricsInfo`, so a
// line of n characters costs n additions (the print fonts are used without
// kerning, which keeps the sum equal to the drawn width). Text is
// Windows-1251.
#pragma once

#include "printing/PageCanvas.h"

#include <functional>
#include <string>
#include <vector>

namespace qdm {

// The form feed, a page break in text lines.
inline constexpr char kFormFeed = '\x0C';

// True for the letters and digits of Windows-1251 (Cyrillic letters count
// as letters): the characters a line is never broken after.
bool IsCharAlphaNumeric1251(unsigned char c);

// Tab stops repeat every `tab` pixels counted from `origin`; the next stop
// strictly right of `x`. With no positive `tab`, `x` itself.
double NextTabStop(double x, double origin, double tab);

// Where a piece of text is laid out: it starts at `StartX`, tab stops
// repeat every `Tab` pixels from `TabOrigin`, and it may be `Width` wide.
struct LineBox {
    double Width = 0;
    double StartX = 0;
    double TabOrigin = 0;
    double Tab = 0;
};

// Width of `s` starting at `box.StartX`, tabs expanded.
double LineWidth(const std::string &s, const FontMetricsInfo &fm, const LineBox &box);

// Cuts `s` into pieces no wider than the box. A piece ends after the last
// character that is not a letter or digit (a blank ends the piece before a
// break, and the next begins after it); a word with no such character is
// cut where it stops fitting. Every piece holds at least one character, so
// a box narrower than any character still moves on. A line that fits
// is one piece.
std::vector<std::string> WrapLine(const std::string &s, const FontMetricsInfo &fm,
                                  const LineBox &box);

// Every line of `lines` wrapped. `progress(i, total)` (when set) follows
// each line that needed no wrapping: i is the number of wrapped lines made
// so far (the pieces of wrapped lines count, so i may pass `total`, the
// number of lines before wrapping).
std::vector<std::string> WrapLines(std::vector<std::string> lines, const FontMetricsInfo &fm,
                                   const LineBox &box,
                                   const std::function<void(int, int)> &progress = {});

// Lines with form feeds turned into page breaks for pages of `linesPerPage`
// lines: a line holding a form feed loses it and stays where it is (its
// whole text, wherever in it the form feed stood), and the rest of its page
// is left empty, so the next line starts a page. A line that was the last of
// its page is followed by a whole empty page.
std::vector<std::string> ApplyFormFeeds(std::vector<std::string> lines, int linesPerPage);

// `s` when it fits `width` (and is not `cut`); else the longest head of it
// that fits with "..." after it, followed by "...".
std::string ElideText(const std::string &s, const FontMetricsInfo &fm, double width,
                      bool cut = false);

// One run of a cell's text, placed relative to the text rectangle's corner.
struct PlacedText {
    double X = 0;
    double Y = 0;
    std::string Text;
};

// How cell text is laid out in its rectangle.
struct CellTextStyle {
    bool Multiline = false; // broken into lines at word boundaries, from the top
    bool Ellipsis = false;  // cut text ends in "..."
    int Alignment = 0;      // 0 left, 1 right, 2 centre
};

// The runs of `text` in a `width` x `height` rectangle: one line centred
// vertically, or (multi-line) lines broken at word boundaries and at line
// breaks from the top. With an ellipsis, a line too wide is cut, and the
// last line that fits ends in "..." when more lines follow.
std::vector<PlacedText> LayoutCellText(const std::string &text, const FontMetricsInfo &fm,
                                       double width, double height, const CellTextStyle &style);

} // namespace qdm
