// The options window. An empty window with its caption and component name for
// now; its tabs (regimes, period, operators, font, arguments, sounds) come
// with the options part.
#pragma once

#include <QWidget>

namespace qdm {

class TOptionsForm : public QWidget {
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget *parent = nullptr);
};

} // namespace qdm
