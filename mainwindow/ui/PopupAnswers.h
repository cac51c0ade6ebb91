// The pop-up answer windows: a view of `PopupAnswerList`. Each answer is
// shown in a small window owned by the main window, captioned with its
// context, each new one cascaded 20 pixels below and to the right of where
// the last one is now. A window shown again stays where it is; closing one
// hides it, and the answer let go frees it.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace qdm {

class PopupAnswerList;
class TForm1;

class PopupAnswers : public QObject {
    Q_OBJECT
public:
    PopupAnswers(TForm1 &Form, PopupAnswerList &Answers, QObject *parent = nullptr);

    // The windows in the order they were made.
    std::vector<QWidget *> Windows() const;
    // The window made last; none when there is none.
    QWidget *Last() const;

private:
    // Shows answer Index in its window, made when it is new.
    void ShowPopupAnswer(int Index, bool Made);
    void Free(int Index);

    TForm1 &m_form;
    PopupAnswerList &m_answers;
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace qdm
