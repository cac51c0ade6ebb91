// The entry grid's column widths: saved per operation kind in the per-user
// settings file (section: the kind's path, its node texts joined by "ъ";
// one key per column heading), and shared out when the kind has none saved.
//
// A width of zero or below (written by hand, or a share that came out
// negative because the other columns are wider than the grid) becomes
// `kMinGridColumnWidth`, so no column vanishes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qdm {

class Session;

inline constexpr int kMinGridColumnWidth = 30;

// The section of the kind: its node texts from level 1 joined by "ъ",
// trimmed.
std::string MultilineWidthsSection(const std::vector<std::string> &KindPath);

// One width per heading (columns 1 on): the saved one, the default 125 for a
// missing key, never below the minimum. None when the file holds no section
// for the kind.
std::optional<std::vector<int>> ReadMultilineColumnWidths(const Session &S,
                                                          const std::string &Section,
                                                          const std::vector<std::string> &Headings);
// Writes one key per heading (columns 1 on).
void WriteMultilineColumnWidths(const Session &S, const std::string &Section,
                                const std::vector<std::string> &Headings,
                                const std::vector<int> &Widths);

// Widths of every column (0 included) after sharing: the list columns
// (IsList) get (GridWidth − 1 − the other columns' widths − 2 × columns)
// divided by 1 + their number, at least the minimum; the others keep theirs.
std::vector<int> ShareColumnWidths(int GridWidth, const std::vector<int> &Widths,
                                   const std::vector<bool> &IsList);

} // namespace qdm
