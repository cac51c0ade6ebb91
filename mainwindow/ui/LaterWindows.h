// The windows the program creates at start besides the main window. Each is
// an empty window with its caption and component name for now; their own
// content comes with their subsystems.
//
// The login dialog `TRegDlg` is the link's (link/ui/TRegDlg.h, included
// here); it carries the four labels the main window fills when it is first
// shown: "ProductName", "Version", "Rights", "ServerInfo".
#pragma once

#include "link/ui/TRegDlg.h"

#include <QWidget>

namespace qdm {

class TOptionsForm : public QWidget {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget *parent = nullptr);
};

class TSysInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TSysInfoForm(QWidget *parent = nullptr);
};

class TSpeedometerForm : public QWidget {
    Q_OBJECT
public:
    explicit TSpeedometerForm(QWidget *parent = nullptr);
};

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

} // namespace qdm
