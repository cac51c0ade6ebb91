// A panel of the main window's status bar: a label whose width only grows,
// to fit the longest text it has shown or a width it is given, but which
// never makes the window wider: when the window is narrower than its
// panels want, they shrink and their texts are cut.
#pragma once

#include <QLabel>

namespace qdm {

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    // The width the panel asks for.
    int PanelWidth() const { return m_width; }
    // Sets it (a width given by the window).
    void SetPanelWidth(int Width);
    // Widens it to Width when that is wider.
    void GrowTo(int Width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_width = 0;
};

} // namespace qdm
