// The client with the operation editor for the Xvfb test: the program's
// windows and link as app/main.cpp makes them (the journal's windows and the
// editor joined to them), plus what the test needs before the key map
// exists:
// * F7, Shift+F7 and F8 handed to the tool bar's New, Replace and Delete;
// * after the login, the journal shown and its first operation of "Касса /
//   Приход наличных" of the user chosen and opened by autotrack, the focus
//   in the editor's first cell.
// It prints "editor ready" and, when the journal grid shows the operation
// just registered, "journal shows KEY" on standard output.
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/JournalRows.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "journal/ui/ToolBarCommands.h"
#include "link/Link.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/MainWindowLink.h"
#include "mainwindow/ui/MainWindowLoginHooks.h"
#include "mainwindow/ui/QtDialogs.h"
#include "mainwindow/ui/TForm1.h"
#include "widgets/TMultiline.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>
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
    QApplication::setApplicationName(QStringLiteral("QDM"));
    QApplication::setQuitOnLastWindowClosed(false);
    InitExeDir(argc > 0 ? argv[0] : "");
    Session session;
    QtDialogs dialogs;
    session.SetDialogs(&dialogs);
    Link link(session);
    TForm1 form1(session, link);
    ConnectLinkToMainWindow(link, form1);
    JournalWindows journal(form1);
    OperationEditorWindow editor(form1, journal);
    MainWindowLoginHooks loginHooks(form1);
    TRegDlg loginDialog(session, link, &loginHooks);
    form1.SetLoginDialog(&loginDialog);
    QObject::connect(&form1, &TForm1::Closed, &app, &QApplication::quit);
    QObject::connect(&loginDialog, &TRegDlg::EndProgram, &app, [] { QCoreApplication::exit(1); });

    // The key map's F7, Shift+F7 and F8.
    QObject::connect(&form1, &TForm1::FormKeyDown, &editor,
                     [&](int key, Qt::KeyboardModifiers shift) {
                         if (key == 118 && (shift & Qt::ShiftModifier))
                             editor.Commands().ReplaceButtonClick();
                         else if (key == 118)
                             form1.NewButton()->click();
                         else if (key == 119)
                             form1.DeleteButton()->click();
                     });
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

    form1.show();
    const int rc = app.exec();
    session.SetDialogs(nullptr);
    return rc;
}
