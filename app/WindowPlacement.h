// The windows the parts make, placed on the main window and joined to its
// layout: what `Program` does for the run, and what a test does that makes
// the same windows itself.
#pragma once

namespace qdm {

class JournalWindows;
class OperationEditorWindow;
class TForm1;

// The tree of operation kinds and the journal's grid on their pages; the
// left pane widens for the tree's hot keys, and the journal's columns fit
// at the end of every relayout.
void PlaceJournalWindows(TForm1 &Form, JournalWindows &Journal);
// The editor's panel above the journal: the entry grid's column widths are
// read at the start of every relayout, the grid fits the panel when the
// splitter moves, and a login as another user empties the editor.
void PlaceOperationEditor(TForm1 &Form, OperationEditorWindow &Editor);

} // namespace qdm
