/*
 * Replaces message boxes with a script for tests: Show takes queued answers in order and records
 * each box, and the constructor and destructor swap the session's dialogs in and back out.
 */
#include "ScriptedDialogs.h"

#include "core/Session.h"
#include "core/Win1251.h"

namespace qdm::test {

// SetDialogs returns the dialogs it replaces, and the destructor puts those back.
ScriptedDialogs::ScriptedDialogs(Session &S) : m_session(&S), m_previous(S.SetDialogs(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    // A default-made instance has no session, so it restores nothing.
    if (m_session)
        m_session->SetDialogs(m_previous);
}

std::vector<std::string> TextsUtf8(const UserMessages &Messages)
{
    std::vector<std::string> out;
    for (const UserMessage &m : Messages)
        out.push_back(WinToUtf8(m.Text));
    return out;
}

std::vector<std::string> ScriptedDialogs::shownTextsUtf8() const
{
    std::vector<std::string> out;
    for (const auto &b : m_shown)
        out.push_back(WinToUtf8(b.text));
    return out;
}

BoxAnswer ScriptedDialogs::Show(BoxKind kind, const std::string &caption, const std::string &text,
                                BoxButtons buttons, BoxAnswer defaultAnswer)
{
    // Once the queue runs dry, every further box gets its own default answer.
    BoxAnswer a = defaultAnswer;
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
    }
    // The box is recorded before the callback runs, so the callback and shown() both see it.
    m_shown.push_back({kind, caption, text, buttons, a});
    if (m_whileShown)
        m_whileShown(m_shown.back());
    return a;
}

} // namespace qdm::test
