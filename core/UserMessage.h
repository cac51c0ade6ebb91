// A box the logic hands back to the window that asked for the work, which
// shows it through the session's dialogs (`UserDialogs::Show(UserMessage)`).
// The logic itself never opens one.
//
// All texts are Windows-1251, as the box shows them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qdm {

enum class BoxKind { Information, Warning, Error, Confirmation };

struct UserMessage {
    BoxKind Kind = BoxKind::Error;
    std::string Text;    // the whole text of the box
    std::string Caption; // '' for the program's own caption

    bool operator==(const UserMessage &) const = default;
};

// The general error box: "Ошибка!" CR LF + Text + CR LF.
UserMessage ErrorMessage(const std::string &Text);
// An error box showing Text as it stands.
UserMessage ErrorBoxMessage(const std::string &Text, const std::string &Caption = {});
UserMessage WarningMessage(const std::string &Text, const std::string &Caption = {});

// What a routine had to tell, if anything.
using MaybeMessage = std::optional<UserMessage>;
// What a routine had to tell, in the order it happened.
using UserMessages = std::vector<UserMessage>;

} // namespace qdm
