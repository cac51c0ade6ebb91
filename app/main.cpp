// The program: the application titled "QDM", its seven windows created in a
// fixed order (the first becomes the main window), then the message loop.
#include "core/ExeDir.h"
#include "link/ui/MainWindowLoginHooks.h"
#include "mainwindow/ui/LaterWindows.h"
#include "mainwindow/ui/MainWindowLink.h"
#include "mainwindow/ui/QtDialogs.h"
#include "mainwindow/ui/TForm1.h"
#include "printing/ui/TPreviewForm.h"

#include <QApplication>

#include <string>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QDM"));
    QApplication::setApplicationDisplayName(QStringLiteral("QDM"));
    // The main window's Closed signal ends the loop, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    qdm::InitExeDir(argc > 0 ? argv[0] : "");
    qdm::QtDialogs dialogs;
    qdm::SetDialogs(&dialogs);
    // Settings, the log and the cache live in the home; say so at once when
    // they cannot be written there, rather than losing them silently.
    if (std::string why; !qdm::ExeDirWritable(why))
        qdm::ShowWarning(why);

    qdm::TForm1 form1;
    qdm::TOptionsForm optionsForm;
    qdm::TRegDlg loginDialog;
    form1.SetLoginDialog(&loginDialog);
    qdm::TSysInfoForm sysInfoForm;
    qdm::TSpeedometerForm speedometerForm;
    qdm::TPreviewForm previewForm;
    qdm::TAboutBox aboutBox;
    QObject::connect(&form1, &qdm::TForm1::Closed, &app, &QApplication::quit);
    qdm::ConnectLinkToMainWindow(form1);
    qdm::MainWindowLoginHooks loginHooks(form1);
    loginDialog.SetLoginHooks(&loginHooks);

    form1.show();
    const int rc = app.exec();
    qdm::DisconnectLink();
    qdm::SetDialogs(nullptr);
    return rc;
}
