#include "app/WindowPlacement.h"

#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "mainwindow/ui/TForm1.h"

#include <QTableView>
#include <QTreeView>

namespace qdm {

void PlaceJournalWindows(TForm1 &Form, JournalWindows &Journal)
{
    Form.PlaceOperationTree(Journal.Tree().View());
    Form.PlaceJournal(Journal.Grid().View());
    QObject::connect(&Journal.Tree(), &OperationTreeView::WidthWanted, &Form,
                     &TForm1::WidenLeftPane);
    QObject::connect(&Form, &TForm1::RelayoutFinished, &Journal.Grid(),
                     &JournalGrid::FitJournalColumns);
}

void PlaceOperationEditor(TForm1 &Form, OperationEditorWindow &Editor)
{
    Form.PlaceEditor(Editor.Panel());
    OperationEditor *editor = &Editor.Editor();
    QObject::connect(&Form, &TForm1::RelayoutStarted, editor,
                     &OperationEditor::LoadMultilineColumnWidths);
    QObject::connect(&Form, &TForm1::EditorSplitterMoved, editor,
                     &OperationEditor::OperSplitterMoved);
    QObject::connect(&Form, &TForm1::UserPagesForgotten, editor, &OperationEditor::ClearPanel);
}

} // namespace qdm
