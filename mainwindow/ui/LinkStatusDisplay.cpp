#include "mainwindow/ui/LinkStatusDisplay.h"

#include "link/Link.h"
#include "mainwindow/ui/TForm1.h"

namespace qdm {

void ConnectLinkToMainWindow(Link &link, TForm1 &form)
{
    QObject::connect(&link, &Link::Busy, &form, &TForm1::ShowBusy);
    QObject::connect(&link, &Link::TimeOutTimerStop, &form, &TForm1::StopTimeOutTimer);
    QObject::connect(&link, &Link::TimeOutTimerStart, &form, &TForm1::StartTimeOutTimer);
    QObject::connect(&link, &Link::StatusBarChanged, &form, &TForm1::RepaintStatusBar);
}

} // namespace qdm
