// The look of the main window's tool bars, drawn by the tool bars
// themselves whatever the platform's style:
// * `SkinToolBar` tiles its background with the skin image (`Skin`, image
//   0: 39 x 39) from the left edge until its width is covered;
// * `FlatToolButton` is a flat button: its picture (or its text) on the
//   tool bar's background, a raised square under the mouse, a sunken one
//   while it is down or checked. A skinned button (`SetSkinned`) draws no
//   square of its own: its pictures carry the mouse's state
//   (mainwindow/ToolBarSkin.h);
// * the pictures: `MainButtonsPicture` for the skinned buttons by their
//   number in `MainButtons`, `ToolButtonPicture` for the other buttons by
//   their component name.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace qdm {

inline constexpr int SkinTileSide = 39;
inline constexpr int ToolPictureSide = 28;

// Image 0 of `Skin`.
QPixmap SkinTile();
// Picture Index (0..15) of `MainButtons`; a null pixmap for other numbers.
QPixmap MainButtonsPicture(int Index);
// The picture of the tool button named Name; a null icon when it has none
// (the button shows its text).
QIcon ToolButtonPicture(const QString &Name);

class SkinToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit SkinToolBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap m_tile;
};

class FlatToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatToolButton(QWidget *parent = nullptr);
    void SetSkinned(bool On);

protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    bool m_skinned = false;
};

} // namespace qdm
