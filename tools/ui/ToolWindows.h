// Joins the tool windows to the main window's menu commands: "Системная информация"
// (`N13`), "Спидометр" (`N14`) and "О программе" (`A1`) show their windows
// (modeless; one already open comes to the front). Each window is made the
// first time its item is chosen.
#pragma once

#include "widgets/WindowOnDemand.h"

namespace qdm {

class CommandActions;
class TAboutBox;
class TSpeedometerForm;
class TSysInfoForm;

void ConnectToolWindows(CommandActions &Actions, WindowOnDemand<TSysInfoForm> &SysInfo,
                        WindowOnDemand<TSpeedometerForm> &Speedometer,
                        WindowOnDemand<TAboutBox> &About);

} // namespace qdm
