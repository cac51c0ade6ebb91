// The pop-up answer windows: a view of `PopupAnswerList`. Each answer is
// shown in a small window owned by the main window (object name
// "PopupAnswer"), captioned with its context, each new one cascaded 20
// pixels below and to the right of where the last one is now. A window shown
// again stays where it is; closing one hides it, and the answer let go frees
// it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace qdm {

class PopupAnswerList;

class PopupAnswers : public QObject {
    Q_OBJECT
public:
    // Owner owns the windows; with no window yet, the first is cascaded from
    // Origin (in the owner's coordinates, asked when it is made).
    PopupAnswers(QWidget &Owner, PopupAnswerList &Answers, std::function<QPoint()> Origin,
                 QObject *parent = nullptr);

    // The windows in the order they were made.
    std::vector<QWidget *> Windows() const;

private:
    // Shows answer Index in its window, made when it is new.
    void ShowPopupAnswer(int Index, bool Made);
    void Free(int Index);

    QWidget &m_owner;
    PopupAnswerList &m_answers;
    std::function<QPoint()> m_origin;
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace qdm
