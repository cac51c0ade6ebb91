// The ping speedometer. An empty window with its caption and component name
// for now; its content comes with the tool windows.
#pragma once

#include <QWidget>

namespace qdm {

class TSpeedometerForm : public QWidget {
    Q_OBJECT
public:
    explicit TSpeedometerForm(QWidget *parent = nullptr);
};

} // namespace qdm
