// Pop-up answer windows: answers of letters F, G, R whose context is no
// form page are shown in small windows owned by the main window, one per
// context (the window's caption), each new one cascaded 20 pixels below and
// to the right of where the last one is now. A window shown again stays
// where it is.
#pragma once

#include <QPoint>
#include <QPointer>
#include <string>
#include <vector>

class QWidget;

namespace qdm {

class PopupAnswers {
public:
    // Owner: the main window, which owns the windows (object name
    // "PopupAnswer").
    explicit PopupAnswers(QWidget &Owner);
    // Shows Answer in the window captioned Context, made when there is none;
    // with no window yet, the first is cascaded from Origin (in the owner's
    // coordinates).
    void ShowPopupAnswer(const std::string &Context, const std::string &Answer, QPoint Origin);
    // Frees the window made last (Esc on the journal page); false when none
    // is left.
    bool FreeLastPopupAnswer();

private:
    std::vector<QWidget *> Windows();

    QWidget &m_owner;
    // In the order they were made; a window freed elsewhere drops out.
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace qdm
