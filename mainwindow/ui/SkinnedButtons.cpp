/*
 * Tracks the mouse over the main tool bar's skinned buttons and keeps their icons in step with
 * `ToolBarSkin`. One event filter watches the buttons, the pass-through controls, the bar and the
 * window. Each button's own move, press and release goes to the skin for that button. Every mouse
 * move is also turned into bar coordinates and given to the skin together with the button
 * rectangles. After each such event, only the icons whose picture index changed are set again.
 */
#include "mainwindow/ui/SkinnedButtons.h"

#include "mainwindow/ui/ToolBarLook.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolBar>

namespace qdm {

SkinnedButtons::SkinnedButtons(QToolBar *Bar,
                               const std::array<FlatToolButton *, SkinnedButtonCount> &Buttons,
                               const std::vector<QWidget *> &Passers, QWidget *Window)
    : QObject(Bar), m_bar(Bar)
{
    // The pictures are loaded once; a picture index from the skin is used directly as a position
    // in this table.
    for (int i = 0; i < 16; ++i)
        m_pictures[static_cast<std::size_t>(i)] = MainButtonsPicture(i);
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        m_buttons[i] = Buttons[i];
        Buttons[i]->SetSkinned(true);
        Buttons[i]->setMouseTracking(true);
        Buttons[i]->installEventFilter(this);
    }
    // A null Window or pass-through control is skipped, so it gets no tracking and no filter.
    std::vector<QWidget *> others = Passers;
    others.push_back(Bar);
    others.push_back(Window);
    for (QWidget *w : others) {
        if (!w)
            continue;
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // `m_shown` starts at -1, so this first call sets the icon of every button that is still
    // alive.
    ShowPictures();
}

int SkinnedButtons::IndexOf(QObject *Watched) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == Watched)
            return static_cast<int>(i);
    return -1;
}

bool SkinnedButtons::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    // The filter always returns false, so each event still reaches the watched widget; other event
    // types are ignored at once.
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease && type != QEvent::Leave)
        return false;
    const int index = IndexOf(Watched);
    if (index >= 0) {
        const auto button = static_cast<SkinnedButton>(index);
        if (type == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent *>(Event)->position().toPoint();
            m_skin.HoverButton(button, at.x(), at.y());
        } else if (type == QEvent::MouseButtonPress) {
            m_skin.PressButton(button);
        } else if (type == QEvent::MouseButtonRelease) {
            m_skin.ReleaseButton(button);
        }
    }
    // A move over any watched widget is mapped through global coordinates into the bar's
    // coordinates, so that all the buttons are judged in one frame.
    if (type == QEvent::MouseMove && m_bar && Watched->isWidgetType()) {
        const QPoint at = static_cast<QMouseEvent *>(Event)->position().toPoint();
        ToolBar2MouseMove(m_bar->mapFromGlobal(static_cast<QWidget *>(Watched)->mapToGlobal(at)));
    } else if (type == QEvent::Leave && (index >= 0 || Watched == m_bar)) {
        // The mouse has left: wherever it went, it is outside the buttons
        // (the button it enters sets its own picture after).
        ToolBar2MouseMove(QPoint(-1, -1));
    }
    ShowPictures();
    return false;
}

void SkinnedButtons::ToolBar2MouseMove(QPoint Cursor)
{
    if (!m_bar)
        return;
    // A button that has already been destroyed (its QPointer is null) leaves an empty rectangle,
    // so the cursor can never count as inside it.
    std::array<QRect, SkinnedButtonCount> rects{};
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            rects[i] = QRect(m_buttons[i]->mapTo(m_bar, QPoint(0, 0)), m_buttons[i]->size());
    m_skin.HoverToolBar(Cursor, rects);
}

void SkinnedButtons::ShowPictures()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const int picture = m_skin.Picture(static_cast<SkinnedButton>(i));
        // The icon is rebuilt only when the picture index differs from the one last shown.
        if (!m_buttons[i] || picture == m_shown[i])
            continue;
        m_shown[i] = picture;
        m_buttons[i]->setIcon(QIcon(m_pictures[static_cast<std::size_t>(picture)]));
    }
}

} // namespace qdm
