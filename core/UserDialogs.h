// The one door for modal questions and message boxes.
//
// Only window code opens boxes, through the session's dialogs
// (`Session::Dialogs()`): the logic hands back what it has to tell as a
// `UserMessage` (core/UserMessage.h), or asks a question through an
// interface the window sets. The program installs one built on QMessageBox
// (mainwindow/ui/QtDialogs.h); tests install a scripted one
// (tests/support/ScriptedDialogs.h) that records every box and answers from
// a queue. A session without one uses `StderrDialogs`: boxes are written to
// stderr and questions take their default answer.
//
// All texts are Windows-1251 byte strings.
#pragma once

#include "core/UserMessage.h"

#include <string>
#include <vector>

namespace qdm {

enum class BoxButtons { Ok, YesNo, YesNoCancel, OkCancel };

enum class BoxAnswer { Ok, Yes, No, Cancel };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Shows a modal box and returns the button pressed. `defaultAnswer` is
    // what an unattended run takes.
    virtual BoxAnswer Show(BoxKind kind, const std::string &caption, const std::string &text,
                           BoxButtons buttons, BoxAnswer defaultAnswer) = 0;

    // A box the logic handed back, with an Ok button.
    void Show(const UserMessage &Message);
    // Each of them in turn.
    void Show(const std::vector<UserMessage> &Messages);

    // Shortcuts.
    void ShowInfo(const std::string &text, const std::string &caption = {});
    void ShowWarning(const std::string &text, const std::string &caption = {});
    void ShowErrorBox(const std::string &text, const std::string &caption = {});
    // Yes/No question; true for Yes.
    bool AskYesNo(const std::string &text, const std::string &caption = {},
                  BoxKind kind = BoxKind::Confirmation, bool defaultYes = false);
    // Modal error box "Ошибка!" CR LF + Text + CR LF; true once it is closed.
    bool ShowError(const std::string &Text);
};

// Writes every box to stderr and answers with its default.
class StderrDialogs final : public UserDialogs {
public:
    BoxAnswer Show(BoxKind kind, const std::string &caption, const std::string &text,
                   BoxButtons buttons, BoxAnswer defaultAnswer) override;
};

} // namespace qdm
