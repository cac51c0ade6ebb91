// Opening operations in the editor, without windows: the entry grid's
// columns for an operation kind, and its rows, comment, position and date
// from the operation lines shown.
//
// The window layer resolves hot-key entries and its guards first (no tree,
// no node, a top-level node), then builds its grid widget from the returned
// grid (headings, cells, column records), sets the position button and the
// date picker (after its range check), puts `Comment` into the comment
// field, and shows `Date.Message` in the status line when it is not empty.
// Long account names, when the option asks for them, are the window layer's
// request: `LongNameCells` lists the cells that hold an account code.
#pragma once

#include "journal/EntryGrid.h"
#include "journal/OperationDate.h"
#include "journal/OperationRecord.h"
#include "journal/OperationTree.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qdm {

// The title of a field's column: the account or form title of the field
// name (the login state's lookup, possibly asking the server).
using FieldTitleLookup = std::function<std::string(const std::string &FieldName)>;

// Column 0, "Сумма" when the kind has an amount, one question column per
// level (root included) that asks a question, top down, one field column per
// field of the kind, "Оператор" and "Уник.штамп".
std::vector<EntryColumn> EntryColumnsFor(const OperationTreeNode &Kind,
                                         const FieldTitleLookup &TitleOf);

struct OpenedOperation {
    EntryGrid Grid;
    int Position = 0;         // of the first line
    OperationEditorDate Date; // the first line's day and month in the reporting year
    std::string Comment;      // gathered from the lines, with real line breaks
    // (column, grid row) of the field cells, in order.
    std::vector<std::pair<int, int>> LongNameCells;
};

// One row per line; a group's brace lines give empty rows at their places.
// Every line is read into a fresh record: a line that cannot be read gives
// an empty row (no key, no operator), never a copy of the row before.
OpenedOperation OpenOperationRows(const OperationTreeNode &Kind,
                                  const std::vector<std::string> &Lines, const OperationTree &Tree,
                                  const OperationDefaults &Defaults,
                                  const FieldTitleLookup &TitleOf);

} // namespace qdm
