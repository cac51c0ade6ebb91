// A tab widget with an image list, so a page's image index picks its tab
// icon (the main window's `PageControl1`).
#pragma once

#include <QIcon>
#include <QList>
#include <QTabWidget>

namespace qdm {

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
    // Icons by image index; an index outside the list shows no icon.
    QList<QIcon> Images;
    QIcon ImageAt(int index) const;
};

} // namespace qdm
