// The system-information window. An empty window with its caption and
// component name for now; its content comes with the tool windows.
#pragma once

#include <QWidget>

namespace qdm {

class TSysInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TSysInfoForm(QWidget *parent = nullptr);
};

} // namespace qdm
