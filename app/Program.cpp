#include "app/Program.h"

#include "app/WindowPlacement.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TerminationSignals.h"
#include "journal/ui/AccountCommandButtons.h"
#include "journal/ui/JournalActions.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "journal/ui/OperationTreeKeys.h"
#include "journal/ui/SoftCommandOperation.h"
#include "link/Link.h"
#include "link/LoginGate.h"
#include "link/ui/LinkWaitWindow.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/FormListActions.h"
#include "mainwindow/ui/FormPageTools.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/IdleTimers.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/MainWindowCommands.h"
#include "mainwindow/ui/OpenFormsKeeping.h"
#include "mainwindow/ui/OptionsWindowOnDemand.h"
#include "mainwindow/ui/QtDialogs.h"
#include "mainwindow/ui/QtTranslation.h"
#include "mainwindow/ui/SoftCommandRunner.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PopupAnswerList.h"
#include "printing/ui/TPreviewForm.h"
#include "reports/ReportMarkup.h"
#include "reports/ui/PageExport.h"
#include "reports/ui/PagePrinting.h"
#include "reports/ui/PageSources.h"
#include "settings/SoundPlayer.h"
#include "tools/ui/TAboutBox.h"
#include "tools/ui/TSpeedometerForm.h"
#include "tools/ui/TSysInfoForm.h"
#include "tools/ui/ToolWindows.h"
#include "widgets/CommandActions.h"
#include "widgets/PngByNameStyle.h"
#include "widgets/WindowOnDemand.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <memory>
#include <string>

namespace qdm {

void PrepareApplication(QApplication &App, const char *Argv0)
{
    QApplication::setApplicationName(QStringLiteral("QDM"));
    InstallQtRussianTranslation(App);
    // The main window's Closed signal ends the loop, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    InitExeDir(Argv0 ? Argv0 : "");
    if (QStyle *style = PngByNameStyle::Make(QApplication::style()->name()))
        QApplication::setStyle(style);
}

// Made in this order, each joined as soon as it stands (the order of the
// joints is the order in which handlers run); they go in the reverse order.
struct Program::Parts {
    explicit Parts(QApplication &App) : app(App) {}
    ~Parts();

    QApplication &app;
    Session session;
    QtDialogs dialogs;
    bool homeChecked = CheckHome();
    Link link{session};
    // What the windows send needs somebody logged in; the login dialog talks
    // to the link itself.
    LoginGate userLink{session, link};
    SoundPlayer soundPlayer{session};
    // The open pages and the pop-up answers as data, and the dispatcher that
    // puts every answer of the server on them (and announces the rest).
    OpenPages pageModel;
    PopupAnswerList popupAnswers;
    AnswerDispatcher dispatcher{session, userLink, pageModel, popupAnswers};
    // The commands of the tool bar, the menus and the key map.
    CommandActions actions;
    TForm1 form1{session, userLink, actions, dispatcher};
    bool linkJoined = (ConnectLinkToMainWindow(link, form1), true);
    // The view of the pages, placed on the main window's page control.
    FormPages formPages{form1, dispatcher};
    // Long waits for the server show the wait window with its stop button.
    LinkWaitWindow waitWindow{&form1};
    bool waitJoined = (link.SetWaitObserver(&waitWindow), true);
    JournalWindows journal{session, userLink, actions, dispatcher};
    OperationEditorWindow operationEditor{{session, userLink, actions, dispatcher}, journal};
    OperationTreeKeys treeKeys{journal.Tree()};
    bool windowsPlaced = PlaceWindows();
    // Children of the main window: the idle timers, the menu's and tool
    // bar's own commands, the open pages and the cache at the end of the
    // run and the pin.
    IdleTimers *idleTimers = new IdleTimers(form1, dispatcher);
    bool idleJoined = (ConnectLinkToIdleTimers(link, *idleTimers), true);
    MainWindowCommands *commands = new MainWindowCommands(form1, dispatcher);
    OpenFormsKeeper *keeper = new OpenFormsKeeper(form1, pageModel);
    // The options window is made when first asked for; its world clock runs
    // from the start.
    OptionsWindowOnDemand optionsForm{session, form1, dispatcher};
    bool optionsJoined = JoinOptions();
    FormPageTools formPageTools{form1, dispatcher, formPages};
    bool formsJoined = JoinFormPageTools();
    LoginWindowSide loginHooks{form1, dispatcher};
    TRegDlg loginDialog{session, link, &loginHooks};
    bool loginJoined = JoinLogin();
    // Windows that a run may never open are made on first use.
    WindowOnDemand<TSysInfoForm> sysInfoForm{[] { return std::make_unique<TSysInfoForm>(); }};
    WindowOnDemand<TSpeedometerForm> speedometerForm{
        [this] { return std::make_unique<TSpeedometerForm>(session); }};
    WindowOnDemand<TPreviewForm> previewForm{[this] {
        auto preview = std::make_unique<TPreviewForm>();
        preview->SetDialogs(&dialogs);
        return preview;
    }};
    // The report markup of the shown lines; export, saving and printing of
    // the active page.
    ReportMarkup reportMarkup{session};
    bool markupJoined = (dispatcher.SetReportMarkup(&reportMarkup), true);
    PageSources pageSources{session, actions, dispatcher, journal.Grid().View(), &form1};
    PageExport pageExport{pageSources, nullptr, SidePreviewOf(formPageTools.Preview())};
    bool exportJoined =
        (QObject::connect(&form1, &TForm1::RunEnded, &pageExport, &PageExport::RemoveExports),
         true);
    PagePrinting pagePrinting{pageSources, previewForm};
    WindowOnDemand<TAboutBox> aboutBox{[] { return std::make_unique<TAboutBox>(); }};
    bool toolsJoined = (ConnectToolWindows(actions, sysInfoForm, speedometerForm, aboutBox), true);
    bool endJoined = JoinEndOfRun();
    TerminationSignals endSignals;
    bool signalsJoined = JoinSignals();

private:
    bool PlaceWindows()
    {
        PlaceJournalWindows(form1, journal);
        PlaceOperationEditor(form1, formPages, operationEditor);
        return true;
    }
    // The journal takes the look the options choose; "Сегодня" makes the
    // editor's date today after the options' own steps.
    bool JoinOptions()
    {
        QObject::connect(&optionsForm, &OptionsWindowOnDemand::JournalLookChosen, &journal.Grid(),
                         &JournalGrid::ApplyJournalView);
        QObject::connect(actions[Command::NoName], &QAction::triggered, &operationEditor.Editor(),
                         &OperationEditor::SetDateToday);
        return true;
    }
    bool CheckHome()
    {
        session.SetDialogs(&dialogs);
        // Settings, the log and the cache live in the home; say so at once
        // when they cannot be written there, rather than losing them
        // silently.
        if (const MaybeMessage warning = ExeDirWarning())
            session.Dialogs().Show(*warning);
        return true;
    }
    bool JoinFormPageTools()
    {
        commands->ConnectFormLists(formPageTools.Lists());
        QObject::connect(&formPageTools.Lists(), &FormListActions::AccountEditChanged,
                         &operationEditor.Accounts(), &AccountCommandButtons::EditChange);
        QObject::connect(&journal.Actions(), &JournalActions::AutotrackStartedOnFormPage,
                         &formPageTools.Lists(), &FormListActions::ClickSelectedLineOfPage);
        QObject::connect(&formPageTools.Commands(), &SoftCommandRunner::JournalJumpAnswered,
                         &journal.Actions(), &JournalActions::JumpToOperation);
        QObject::connect(&formPageTools.Commands(), &SoftCommandRunner::OperationLineChosen,
                         &operationEditor.Editor(), [this](const std::string &Line) {
                             OpenSoftCommandOperation(session, pageModel, journal.Tree(),
                                                      operationEditor.Editor(), Line);
                         });
        return true;
    }
    bool JoinLogin()
    {
        loginHooks.SetOptionsWindow(&optionsForm);
        loginHooks.SetIdleTimers(idleTimers);
        loginHooks.SetOpenFormsKeeper(keeper);
        form1.SetLoginDialog(&loginDialog);
        return true;
    }
    bool JoinEndOfRun()
    {
        QObject::connect(&form1, &TForm1::Closed, &app, &QApplication::quit);
        QObject::connect(&loginDialog, &TRegDlg::ProgramEndDecided, &app, [this] {
            form1.ForgoEndOfRun();
            QCoreApplication::exit(1);
        });
        // Every other end of the run saves what the main window's close
        // saves.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &form1, &TForm1::EndOfRun);
        return true;
    }
    // The session or the system ends the program: no question (quit() would
    // ask the main window to close); the loops end, the run's end follows.
    // SIGTERM, SIGHUP and SIGINT end the run the same way.
    bool JoinSignals()
    {
        QObject::connect(&endSignals, &TerminationSignals::Received, &app,
                         [] { QCoreApplication::exit(0); });
        return true;
    }
};

Program::Parts::~Parts()
{
    dispatcher.SetReportMarkup(nullptr);
    link.SetWaitObserver(nullptr);
    session.SetDialogs(nullptr);
}

Program::Program(QApplication &App) : m(std::make_unique<Parts>(App))
{
}

Program::~Program() = default;

Session &Program::session() const
{
    return m->session;
}

Link &Program::link() const
{
    return m->link;
}

TForm1 &Program::MainWindow() const
{
    return m->form1;
}

JournalWindows &Program::Journal() const
{
    return m->journal;
}

OperationEditorWindow &Program::Editor() const
{
    return m->operationEditor;
}

TRegDlg &Program::LoginDialog() const
{
    return m->loginDialog;
}

int Program::Run()
{
    m->form1.show();
    return QApplication::exec();
}

} // namespace qdm
