// A printer whose dialogs and boxes belong to the program's windows: its
// print and page set-up dialogs open over a window, and its boxes go
// through the session's dialogs. The system's printer is one
// (`MakeSystemPrinter`, made in the printing module); the preview sets both
// on the printer it is given.
#pragma once

#include "core/UserDialogs.h"
#include "printing/JobPrinter.h"

class QWidget;

namespace qdm {

class WindowPrinter : public JobPrinter {
public:
    // Over which window the dialogs open (not owned; may be nullptr).
    virtual void SetDialogParent(QWidget *parent) = 0;
    // Where the boxes and questions of the jobs on this printer are shown
    // (not owned). Without any they are written to stderr and take their
    // default answer.
    virtual void SetDialogs(UserDialogs *dialogs) = 0;
};

} // namespace qdm
