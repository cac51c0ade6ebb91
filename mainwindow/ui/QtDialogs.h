// The windows' implementation of the dialogs door: modal QMessageBox boxes.
// app/main.cpp installs one for the program's lifetime.
//
// A box opens above every window of the program, those that stay on top
// (the login dialog) included, and takes the keyboard; when it closes
// (Enter, Esc, a button) the keyboard goes back to the control that had it,
// in its window made active again, with or without a window manager.
#pragma once

#include "core/UserDialogs.h"

namespace qdm {

class QtDialogs final : public UserDialogs {
public:
    // An empty caption shows the application's name.
    BoxAnswer Show(BoxKind kind, const std::string &caption, const std::string &text,
                   BoxButtons buttons, BoxAnswer defaultAnswer) override;
};

} // namespace qdm
