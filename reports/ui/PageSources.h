// What the export, the saving and the printing of the active page read and
// reach: the session, the commands that run them, the dispatcher with the
// pages as data (pages/OpenPages.h) that asks a page again, the journal's
// grid (its model the journal's rows) and the main window that owns their
// dialogs.
#pragma once

class QTableView;
class QWidget;

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class Session;

struct PageSources {
    Session &S;
    CommandActions &Actions;
    AnswerDispatcher &Dispatcher;
    // `StringGrid1`; none: the journal has no grid to read.
    QTableView *JournalGrid;
    QWidget *Window;
};

} // namespace qdm
