// Joins the tool windows to the main window's menu: "Системная информация"
// (`N13`), "Спидометр" (`N14`) and "О программе" (`A1`) show their windows
// (modeless; one already open comes to the front).
#pragma once

namespace qdm {

class TAboutBox;
class TForm1;
class TSpeedometerForm;
class TSysInfoForm;

void ConnectToolWindows(TForm1 &Form, TSysInfoForm &SysInfo, TSpeedometerForm &Speedometer,
                        TAboutBox &About);

} // namespace qdm
