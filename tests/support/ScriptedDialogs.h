// Test stand-in for message boxes: records every box and answers from a
// queue (`setNextAnswer`), falling back to each box's default answer. Made
// with a session, it installs itself there and puts the session's previous
// dialogs back when it goes (declare it after the session).
#pragma once

#include "core/UserDialogs.h"
#include "core/UserMessage.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qdm {
class Session;
}

namespace qdm::test {

struct ShownBox {
    BoxKind kind;
    std::string caption;
    std::string text; // Windows-1251
    BoxButtons buttons;
    BoxAnswer answer;
};

// The texts of boxes the logic handed back, converted to UTF-8 like
// `ScriptedDialogs::shownTextsUtf8`.
std::vector<std::string> TextsUtf8(const UserMessages &Messages);

class ScriptedDialogs final : public UserDialogs {
public:
    ScriptedDialogs() = default;
    explicit ScriptedDialogs(Session &S);
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    void setNextAnswer(BoxAnswer a) { m_answers.push_back(a); }
    // Called with each box while it is shown, as a user would act then.
    void setWhileShown(std::function<void(const ShownBox &)> f) { m_whileShown = std::move(f); }
    const std::vector<ShownBox> &shown() const { return m_shown; }
    // Texts of the boxes shown so far, converted to UTF-8 for readable asserts.
    std::vector<std::string> shownTextsUtf8() const;
    void clear() { m_shown.clear(); }

    BoxAnswer Show(BoxKind kind, const std::string &caption, const std::string &text,
                   BoxButtons buttons, BoxAnswer defaultAnswer) override;

private:
    std::deque<BoxAnswer> m_answers;
    std::vector<ShownBox> m_shown;
    std::function<void(const ShownBox &)> m_whileShown;
    Session *m_session = nullptr;
    UserDialogs *m_previous = nullptr;
};

} // namespace qdm::test
