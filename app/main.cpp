// The program: the application titled "QDM", the session and the link, its
// seven windows created in a fixed order (the first becomes the main
// window), then the message loop.
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TerminationSignals.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "journal/ui/OperationTreeKeys.h"
#include "journal/ui/SoftCommandOperation.h"
#include "link/Link.h"
#include "link/ui/TRegDlg.h"
#include "link/ui/TWaitForm.h"
#include "mainwindow/ui/FormInteraction.h"
#include "mainwindow/ui/IdleTimers.h"
#include "mainwindow/ui/MainWindowCommands.h"
#include "mainwindow/ui/MainWindowLink.h"
#include "mainwindow/ui/MainWindowLoginHooks.h"
#include "mainwindow/ui/OpenFormsKeeping.h"
#include "mainwindow/ui/OptionsWindowLink.h"
#include "mainwindow/ui/QtDialogs.h"
#include "mainwindow/ui/QtTranslation.h"
#include "mainwindow/ui/SoftCommandRunner.h"
#include "mainwindow/ui/TForm1.h"
#include "printing/ui/TPreviewForm.h"
#include "settings/SoundPlayer.h"
#include "settings/ui/TOptionsForm.h"
#include "tools/ui/TAboutBox.h"
#include "tools/ui/TSpeedometerForm.h"
#include "tools/ui/TSysInfoForm.h"
#include "tools/ui/ToolWindows.h"

#include <QApplication>
#include <string>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application's name titles boxes without a caption of their own. No
    // display name is set: the window system would append it to every
    // window's title.
    QApplication::setApplicationName(QStringLiteral("QDM"));
    qdm::InstallQtRussianTranslation(app);
    // The main window's Closed signal ends the loop, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    qdm::InitExeDir(argc > 0 ? argv[0] : "");

    qdm::Session session;
    qdm::QtDialogs dialogs;
    session.SetDialogs(&dialogs);
    // Settings, the log and the cache live in the home; say so at once when
    // they cannot be written there, rather than losing them silently.
    if (std::string why; !qdm::ExeDirWritable(why))
        session.Dialogs().ShowWarning(why);
    qdm::Link link(session);
    qdm::SoundPlayer soundPlayer(session);

    qdm::TForm1 form1(session, link);
    qdm::ConnectLinkToMainWindow(link, form1);
    // Long waits for the server show the wait window with its stop button.
    qdm::TWaitForm waitForm(&form1);
    link.SetWaitObserver(&waitForm);
    qdm::JournalWindows journal(form1);
    qdm::OperationEditorWindow operationEditor(form1, journal);
    qdm::OperationTreeKeys treeKeys(form1, journal.Tree());
    new qdm::IdleTimers(form1);
    // The menu's and tool bar's own commands; the open pages and the cache
    // at the end of the run, the pin.
    auto *commands = new qdm::MainWindowCommands(form1);
    new qdm::OpenFormsKeeper(form1);
    qdm::TOptionsForm optionsForm(session);
    qdm::ConnectOptionsWindow(optionsForm, form1);
    qdm::FormInteraction formInteraction(form1);
    commands->ConnectFormLists(formInteraction.Lists());
    QObject::connect(&formInteraction.Commands(), &qdm::SoftCommandRunner::JournalJumpAnswered,
                     &journal.Actions(), &qdm::JournalActions::JumpToOperation);
    QObject::connect(&formInteraction.Commands(), &qdm::SoftCommandRunner::OperationLineChosen,
                     &operationEditor.Editor(), [&](const std::string &Line) {
                         qdm::OpenSoftCommandOperation(session, journal.Tree(),
                                                       operationEditor.Editor(), Line);
                     });
    qdm::MainWindowLoginHooks loginHooks(form1);
    loginHooks.SetOptionsForm(&optionsForm);
    qdm::TRegDlg loginDialog(session, link, &loginHooks);
    form1.SetLoginDialog(&loginDialog);
    qdm::TSysInfoForm sysInfoForm(session);
    qdm::TSpeedometerForm speedometerForm(session);
    qdm::TPreviewForm previewForm;
    previewForm.Printer().SetDialogs(&dialogs);
    qdm::TAboutBox aboutBox(session);
    qdm::ConnectToolWindows(form1, sysInfoForm, speedometerForm, aboutBox);
    QObject::connect(&form1, &qdm::TForm1::Closed, &app, &QApplication::quit);
    QObject::connect(&loginDialog, &qdm::TRegDlg::EndProgram, &app, [&form1] {
        form1.ForgoEndOfRun();
        QCoreApplication::exit(1);
    });
    // Every other end of the run saves what the main window's close saves.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form1, &qdm::TForm1::EndOfRun);
    // The session or the system ends the program: no question (quit() would
    // ask the main window to close); the loops end, the run's end follows.
    // SIGTERM, SIGHUP and SIGINT end the run the same way.
    qdm::TerminationSignals endSignals;
    QObject::connect(&endSignals, &qdm::TerminationSignals::Received, &app,
                     [] { QCoreApplication::exit(0); });

    form1.show();
    const int rc = app.exec();
    link.SetWaitObserver(nullptr);
    session.SetDialogs(nullptr);
    return rc;
}
