// A panel of the main window's status bar: a label whose width only grows,
// to fit the longest text it has been laid out with, or a width it is
// given, but which
// never makes the window wider: when the window is narrower than its
// panels want, they shrink and their texts are cut.
#pragma once

#include <QLabel>

namespace qdm {

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    // Sets the width it asks for (a width given by the window); its texts
    // may widen it later.
    void SetPanelWidth(int Width);

    // The width it asks for now: its texts are measured when the window is
    // laid out, so a run of texts set between two paints is measured once.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    mutable int m_width = 0;
};

} // namespace qdm
