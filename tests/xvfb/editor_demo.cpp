// The client with the operation editor for the Xvfb test: the program's
// windows and link as app/main.cpp makes them, plus what the editor's test
// needs before the journal's and the key map's windows exist:
// * the journal of the stand-in sources shown in a plain table on the
//   journal page, reloaded after the login;
// * F7, Shift+F7 and F8 handed to the tool bar's New, Replace and Delete;
// * after the login, the journal's first operation of "Касса / Приход
//   наличных" opened in the editor, the focus in its first cell.
// It prints "editor ready", "registered KEY" and "journal shows KEY" on
// standard output as these happen.
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/JournalModel.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "journal/ui/StandInJournal.h"
#include "journal/ui/ToolBarCommands.h"
#include "link/Link.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/MainWindowLink.h"
#include "mainwindow/ui/MainWindowLoginHooks.h"
#include "mainwindow/ui/QtDialogs.h"
#include "mainwindow/ui/TForm1.h"
#include "widgets/FormPages.h"
#include "widgets/TMultiline.h"
#include "widgets/TPageControl.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QTableView>
#include <QTableWidget>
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

// The journal of the stand-in sources on the journal page.
void ShowJournal(TForm1 &form, StandInJournal &sources)
{
    auto *view = new QTableView(form.TabSheet0());
    view->setObjectName(QStringLiteral("JournalStandIn"));
    view->setModel(&sources.Model());
    view->setSelectionModel(&sources.Selection());
    view->setColumnHidden(kJournalLine, true);
    view->setColumnHidden(kJournalBlock, true);
    view->verticalHeader()->hide();
    form.StringGrid1()->hide();
    form.TabSheet0()->layout()->addWidget(view);
}

// After the login: the journal asked for and an operation opened.
void OpenFirstIncome(Session &S, TForm1 &form, StandInJournal &sources, OperationEditor &editor)
{
    form.Pages().Activate(form.PageControl1()->widget(0));
    S.PeriodFromMonth = S.PeriodFromDay = 1;
    S.PeriodToMonth = 12;
    S.PeriodToDay = 31;
    form.Dispatcher().ProcessServerAnswer("", "ZZZZ-999", 'O', "J", nullptr);
    const JournalRows &rows = sources.Model().Rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.Cell(i, kJournalText).find("Приход наличных"_w) != std::string::npos &&
            rows.Cell(i, kJournalOperator) == S.UserName) {
            sources.Selection().setCurrentIndex(sources.Model().index(i, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
            break;
        }
    editor.OpenOperation(sources.Journal().CollectJournalLines());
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
    StandInJournal sources(session, form1.Dispatcher());
    OperationEditorWindow editor(form1, sources.Kinds(), sources.Journal());
    MainWindowLoginHooks loginHooks(form1);
    TRegDlg loginDialog(session, link, &loginHooks);
    form1.SetLoginDialog(&loginDialog);
    QObject::connect(&form1, &TForm1::Closed, &app, &QApplication::quit);
    QObject::connect(&loginDialog, &TRegDlg::EndProgram, &app, [] { QCoreApplication::exit(1); });
    ShowJournal(form1, sources);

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
                     [&](const std::string &answer) {
                         const std::string key = session.CurrentOperationKey;
                         if (!key.empty() && key != "ZZZZ-999" &&
                             answer.find(key) != std::string::npos)
                             Say("registered " + key + "\njournal shows " + key);
                     });
    QTimer loggedIn;
    loggedIn.setInterval(100);
    QObject::connect(&loggedIn, &QTimer::timeout, &app, [&] {
        if (!session.LoggedIn || loginDialog.isVisible())
            return;
        loggedIn.stop();
        OpenFirstIncome(session, form1, sources, editor.Editor());
    });
    loggedIn.start();

    form1.show();
    const int rc = app.exec();
    session.SetDialogs(nullptr);
    return rc;
}
