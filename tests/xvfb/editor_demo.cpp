// The client for the Xvfb test of the operation editor: the program as it
// runs (app/Program.h: its windows, joints and key map, F7 included), plus
// what the test observes:
// * after the login, the journal shown and its first operation of "Касса /
//   Приход наличных" of the user chosen and opened by autotrack, the focus
//   in the editor's first cell;
// * it prints "editor ready" and, when the journal grid shows the operation
//   just registered, "journal shows KEY" on standard output.
#include "app/Program.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/JournalRows.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/TForm1.h"
#include "widgets/TMultiline.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

using namespace qdm;

namespace {

void Say(const std::string &text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// After the login: the journal shown, an operation chosen and opened.
void OpenFirstIncome(Session &S, TForm1 &form, JournalWindows &journal, OperationEditor &editor)
{
    S.PeriodFromMonth = S.PeriodFromDay = 1;
    S.PeriodToMonth = 12;
    S.PeriodToDay = 31;
    form.SpeedButton1Click();
    const JournalRows &rows = journal.Grid().Rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.Cell(i, kJournalText).find("Приход наличных"_w) != std::string::npos &&
            rows.Cell(i, kJournalOperator) == S.UserName) {
            journal.Grid().SetCurrentRow(i);
            journal.Grid().ShowOperationSummary();
            break;
        }
    journal.Actions().AutotrackJournal();
    if (TMultiline *grid = editor.Grid()) {
        form.activateWindow();
        grid->setFocus();
        grid->setCurrentCell(0, 1);
        Say("editor ready");
    } else {
        Say("editor not opened");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PrepareApplication(app, argc > 0 ? argv[0] : "");
    Program program(app);
    Session &session = program.session();
    TForm1 &form1 = program.MainWindow();
    JournalWindows &journal = program.Journal();
    OperationEditorWindow &editor = program.Editor();
    TRegDlg &loginDialog = program.LoginDialog();

    QObject::connect(&form1.Dispatcher(), &AnswerDispatcher::JournalAnswer, &editor,
                     [&](const std::string &, LinkOutcome) {
                         const std::string key = session.CurrentOperationKey;
                         const JournalRows &rows = journal.Grid().Rows();
                         for (int i = 0; i < rows.size(); ++i)
                             if (rows.KeyAt(i) == key && key != "ZZZZ-999")
                                 Say("journal shows " + key);
                     });
    QTimer loggedIn;
    loggedIn.setInterval(100);
    QObject::connect(&loggedIn, &QTimer::timeout, &app, [&] {
        if (!session.LoggedIn || loginDialog.isVisible())
            return;
        loggedIn.stop();
        OpenFirstIncome(session, form1, journal, editor.Editor());
    });
    loggedIn.start();
    return program.Run();
}
