// A panel of the main window's status bar: a label whose width only grows,
// to fit the longest text it has been laid out with, or a width it is
// given, but which
// never makes the window wider: when the window is narrower than its
// panels want, they shrink and their texts are cut.
//
// A panel may show a picture: the picture at its left, its text 20 pixels
// to the right of the picture's left edge (the link and rate panels).
#pragma once

#include <QIcon>
#include <QLabel>

namespace qdm {

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    // Sets the width it asks for (a width given by the window); its texts
    // may widen it later.
    void SetPanelWidth(int Width);
    // The picture before the text; a null icon shows the text alone.
    void SetIcon(const QIcon &Icon);
    const QIcon &Icon() const { return m_icon; }
    // A panel kept whole never gives up room in a narrow window: the others
    // do first.
    void SetKeepWhole(bool On)
    {
        m_keepWhole = On;
        updateGeometry();
    }

    // The width it asks for now: its texts are measured when the window is
    // laid out, so a run of texts set between two paints is measured once.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the text starts after a picture, from the picture's left edge.
    static constexpr int TextOffset = 20;
    static constexpr int IconSide = 16;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    mutable int m_width = 0;
    QIcon m_icon;
    bool m_keepWhole = false;
};

} // namespace qdm
