// The mouse on the main tool bar's skinned buttons (Delete, New, Replace,
// Invert): their pictures follow `ToolBarSkin` (mainwindow/ToolBarSkin.h).
// A button's own moves, presses and releases change its picture; moves over
// the tool bar, the window, the postings and search buttons, and the mouse
// leaving a skinned button or the tool bar reset the others
// (`ToolBar2MouseMove`).
#pragma once

#include "mainwindow/ToolBarSkin.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <array>
#include <vector>

class QToolBar;
class QWidget;

namespace qdm {

class FlatToolButton;

class SkinnedButtons : public QObject {
    Q_OBJECT
public:
    // Buttons in the order of `SkinnedButton`; Passers: controls whose mouse
    // moves count as the tool bar's.
    SkinnedButtons(QToolBar *Bar, const std::array<FlatToolButton *, SkinnedButtonCount> &Buttons,
                   const std::vector<QWidget *> &Passers, QWidget *Window);

    const ToolBarSkin &Skin() const { return m_skin; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    int IndexOf(QObject *Watched) const;
    // Cursor: in tool-bar coordinates.
    void ToolBar2MouseMove(QPoint Cursor);
    void ShowPictures();

    QPointer<QToolBar> m_bar;
    std::array<QPointer<FlatToolButton>, SkinnedButtonCount> m_buttons;
    std::array<QPixmap, 16> m_pictures;
    std::array<int, SkinnedButtonCount> m_shown{-1, -1, -1, -1};
    ToolBarSkin m_skin;
};

} // namespace qdm
