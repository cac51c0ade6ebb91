// What the export, the saving and the printing of the active page read and
// reach: the session, the commands that run them, the form pages with their
// data, the dispatcher that asks a page again, the journal's grid and the
// main window that owns their dialogs.
#pragma once

class QTableView;
class QWidget;

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class FormPages;
class OpenPages;
class Session;

struct PageSources {
    Session &S;
    CommandActions &Actions;
    FormPages &Pages;
    OpenPages &Model;
    AnswerDispatcher &Dispatcher;
    // `StringGrid1`; none: the journal has no grid to read.
    QTableView *JournalGrid;
    QWidget *Window;
};

} // namespace qdm
