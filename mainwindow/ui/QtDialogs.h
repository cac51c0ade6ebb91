// The windows' implementation of the dialogs door: modal QMessageBox boxes.
// app/main.cpp installs one for the program's lifetime.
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
