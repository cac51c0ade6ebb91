// The print preview window. An empty window with its caption and component
// name for now; its content comes with printing.
#pragma once

#include <QWidget>

namespace qdm {

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewForm(QWidget *parent = nullptr);
};

} // namespace qdm
