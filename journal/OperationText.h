// Composing the registration text of the operation editor: one operation
// line per entry row, wrapped in brace lines when there are several rows.
//
// The window layer collects the editor's state (position button, date,
// breadcrumb node texts, comment with real line breaks) and the grid model,
// then acts on the status:
// * Composed: writes `RowMarks` into column 0 and sends `Text` (rows all
//   marked "X" leave only the group's brace lines);
// * Empty: sends nothing (no row, or its one row marked "X": the text is
//   '') and shows `Message`;
// * Refused: sends nothing and shows `Message` with ShowError; the editor
//   keeps everything the user typed. A comment longer than 25 characters
//   for each line sent is refused here, not cut.
#pragma once

#include "journal/EntryGrid.h"
#include "journal/OperationTree.h"

#include <chrono>
#include <string>
#include <vector>

namespace qdm {

struct OperationEditorState {
    int Position = 0; // -1, 0 or 1
    std::chrono::year_month_day Date{};
    // The texts of the kind's nodes as the tree has them, level 1 first.
    std::vector<std::string> KindPath;
    std::string Comment; // as typed; line breaks travel as "&D&A"
};

enum class ComposeStatus { Composed, Empty, Refused };

struct ComposedOperation {
    ComposeStatus Status = ComposeStatus::Empty;
    std::string Text;    // CRLF after every line; only when Composed
    std::string Message; // for the user; '' when Composed
    // Column 0 of every data row after composing: the row number of every
    // row sent, the old mark of rows left out.
    std::vector<std::string> RowMarks;
};

// Characters of a comment line piece: the comment is spread over the lines,
// this many to a line.
inline constexpr size_t kCommentPieceLength = 25;

ComposedOperation ComposeOperationText(const OperationTree &Tree,
                                       const OperationEditorState &Editor, const EntryGrid &Grid);

// The comment as it travels: every line break (CRLF, CR or LF) written
// "&D&A".
std::string TravellingComment(const std::string &Comment);

} // namespace qdm
