// The one door for modal questions and message boxes.
//
// The logic never opens a window itself: it asks the installed `UserDialogs`.
// The windows library installs one built on QMessageBox; tests install a
// scripted one (tests/support/ScriptedDialogs.h) that records every box and
// answers from a queue. With nothing installed, boxes are recorded to stderr
// and questions are answered with their default.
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
};

// The installed dialogs; never null (a fallback is used until one is set).
UserDialogs &Dialogs();
// Installs `d` (not owned); nullptr restores the fallback. Returns the
// previous one, so a test can put it back.
UserDialogs *SetDialogs(UserDialogs *d);

// Shortcuts used throughout the logic.
void ShowInfo(const std::string &text, const std::string &caption = {});
void ShowWarning(const std::string &text, const std::string &caption = {});
void ShowErrorBox(const std::string &text, const std::string &caption = {});
// Yes/No question; true for Yes.
bool AskYesNo(const std::string &text, const std::string &caption = {},
              BoxKind kind = BoxKind::Confirmation, bool defaultYes = false);

} // namespace qdm
