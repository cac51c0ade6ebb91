#include "tools/ui/ToolWindows.h"

#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/TForm1.h"
#include "tools/ui/TAboutBox.h"
#include "tools/ui/TSpeedometerForm.h"
#include "tools/ui/TSysInfoForm.h"

#include <QAction>

namespace qdm {

namespace {

template <class Window> void ShowOnTop(WindowOnDemand<Window> &Tool)
{
    QWidget &W = Tool.Get();
    W.show();
    W.raise();
    W.activateWindow();
}

} // namespace

void ConnectToolWindows(TForm1 &Form, WindowOnDemand<TSysInfoForm> &SysInfo,
                        WindowOnDemand<TSpeedometerForm> &Speedometer,
                        WindowOnDemand<TAboutBox> &About)
{
    MainMenu *menu = Form.MainMenu1();
    QObject::connect(menu->N13(), &QAction::triggered, menu, [&SysInfo] { ShowOnTop(SysInfo); });
    QObject::connect(menu->N14(), &QAction::triggered, menu,
                     [&Speedometer] { ShowOnTop(Speedometer); });
    QObject::connect(menu->A1(), &QAction::triggered, menu, [&About] { ShowOnTop(About); });
}

} // namespace qdm
