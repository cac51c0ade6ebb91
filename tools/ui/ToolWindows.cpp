/*
 * Wires three menu actions to their tool windows: each trigger asks its WindowOnDemand for the
 * window and brings it forward. The registry is each connection's context, so the connections end
 * when the registry is destroyed.
 */
#include "tools/ui/ToolWindows.h"

#include "tools/ui/TAboutBox.h"
#include "tools/ui/TSpeedometerForm.h"
#include "tools/ui/TSysInfoForm.h"
#include "widgets/CommandActions.h"

#include <QAction>

namespace qdm {

namespace {

// Show, raise, then activate, so a window already open behind others comes to the front with
// focus.
template <class Window> void ShowOnTop(WindowOnDemand<Window> &Tool)
{
    QWidget &W = Tool.Get();
    W.show();
    W.raise();
    W.activateWindow();
}

} // namespace

// The lambdas hold references, so each WindowOnDemand must live at least as long as the actions
// can fire.
void ConnectToolWindows(CommandActions &Actions, WindowOnDemand<TSysInfoForm> &SysInfo,
                        WindowOnDemand<TSpeedometerForm> &Speedometer,
                        WindowOnDemand<TAboutBox> &About)
{
    QObject::connect(Actions[Command::N13], &QAction::triggered, &Actions,
                     [&SysInfo] { ShowOnTop(SysInfo); });
    QObject::connect(Actions[Command::N14], &QAction::triggered, &Actions,
                     [&Speedometer] { ShowOnTop(Speedometer); });
    QObject::connect(Actions[Command::A1], &QAction::triggered, &Actions,
                     [&About] { ShowOnTop(About); });
}

} // namespace qdm
