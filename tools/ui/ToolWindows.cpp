#include "tools/ui/ToolWindows.h"

#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/TForm1.h"
#include "tools/ui/TAboutBox.h"
#include "tools/ui/TSpeedometerForm.h"
#include "tools/ui/TSysInfoForm.h"

#include <QAction>

namespace qdm {

namespace {

void ShowOnTop(QWidget &W)
{
    W.show();
    W.raise();
    W.activateWindow();
}

} // namespace

void ConnectToolWindows(TForm1 &Form, TSysInfoForm &SysInfo, TSpeedometerForm &Speedometer,
                        TAboutBox &About)
{
    MainMenu *menu = Form.MainMenu1();
    QObject::connect(menu->N13(), &QAction::triggered, &SysInfo,
                     [&SysInfo] { ShowOnTop(SysInfo); });
    QObject::connect(menu->N14(), &QAction::triggered, &Speedometer,
                     [&Speedometer] { ShowOnTop(Speedometer); });
    QObject::connect(menu->A1(), &QAction::triggered, &About, [&About] { ShowOnTop(About); });
}

} // namespace qdm
