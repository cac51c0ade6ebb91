// The answers shown in pop-up windows (letters F, G, R whose context is no
// form page): one per context, which is the window's caption, in the order
// their windows were made. A window shown again keeps its place; the last
// one made can be let go (Esc on the journal page). The windows draw them
// (mainwindow/ui/PopupAnswers.h).
//
// Texts are Windows-1251.
#pragma once

#include <QObject>
#include <string>
#include <vector>

namespace qdm {

struct PopupAnswer {
    std::string Caption; // the context the answer came with
    std::string Text;    // the answer as shown (a server error framed)
};

class PopupAnswerList : public QObject {
    Q_OBJECT
public:
    explicit PopupAnswerList(QObject *parent = nullptr);

    int Count() const { return static_cast<int>(m_answers.size()); }
    const PopupAnswer &At(int Index) const { return m_answers.at(static_cast<std::size_t>(Index)); }
    // The answer captioned Caption (compared exactly); -1 for none.
    int IndexOf(const std::string &Caption) const;

    // Text under Caption: the answer of that caption replaced, or a new one
    // after the others. Announces `AnswerShown`.
    void Show(const std::string &Caption, const std::string &Text);
    // Lets the last answer made go; false when there is none. Announces
    // `LastAnswerFreed`.
    bool FreeLast();

signals:
    // Made: the answer is new, and Index is the last.
    void AnswerShown(int Index, bool Made);
    // The answer that was at Index (the last) is gone.
    void LastAnswerFreed(int Index);

private:
    std::vector<PopupAnswer> m_answers;
};

} // namespace qdm
