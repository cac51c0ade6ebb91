/*
 * Keeps the pop-up answers in the order they were made, one per caption, and signals each change
 * so that the windows can redraw.
 */
#include "pages/PopupAnswerList.h"

namespace qdm {

PopupAnswerList::PopupAnswerList(QObject *parent) : QObject(parent)
{
}

int PopupAnswerList::IndexOf(const std::string &Caption) const
{
    // A linear, exact comparison. The first match wins, and Show keeps captions unique.
    for (std::size_t i = 0; i < m_answers.size(); ++i)
        if (m_answers[i].Caption == Caption)
            return static_cast<int>(i);
    return -1;
}

void PopupAnswerList::Show(const std::string &Caption, const std::string &Text)
{
    int i = IndexOf(Caption);
    const bool made = i < 0;
    if (made) {
        m_answers.push_back({Caption, Text});
        // A new answer is appended, so its index is Count() - 1 and the signal says it was made.
        i = Count() - 1;
    } else {
        m_answers[static_cast<std::size_t>(i)].Text = Text;
    }
    emit AnswerShown(i, made);
}

bool PopupAnswerList::FreeLast()
{
    if (m_answers.empty())
        return false;
    m_answers.pop_back();
    // The signal carries the index the freed answer had, which equals the new Count.
    emit LastAnswerFreed(Count());
    return true;
}

} // namespace qdm
