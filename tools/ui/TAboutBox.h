// The about box. An empty window with its caption and component name for
// now; its content comes with the tool windows.
#pragma once

#include <QWidget>

namespace qdm {

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

} // namespace qdm
