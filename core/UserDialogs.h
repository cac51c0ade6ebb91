// The one door for modal questions and message boxes.
//
// The logic never opens a window itself: it asks the session's dialogs
// (`Session::Dialogs()`). The program installs one built on QMessageBox
// (mainwindow/ui/QtDialogs.h); tests install a scripted one
// (tests/support/ScriptedDialogs.h) that records every box and answers from
// a queue. A session without one uses `StderrDialogs`: boxes are written to
// stderr and questions take their default answer.
//
// All texts are Windows-1251 byte strings.
#pragma once

#include <string>

namespace qdm {

enum class BoxKind { Information, Warning, Error, Confirmation };

enum class BoxButtons { Ok, YesNo, YesNoCancel, OkCancel };

enum class BoxAnswer { Ok, Yes, No, Cancel };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Shows a modal box and returns the button pressed. `defaultAnswer` is
    // what an unattended run takes.
    virtual BoxAnswer Show(BoxKind kind, const std::string &caption, const std::string &text,
                           BoxButtons buttons, BoxAnswer defaultAnswer) = 0;

    // Shortcuts used throughout the logic.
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
