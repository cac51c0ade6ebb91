// What a line of a form list offers: the function buttons of its command
// slots and the keys they press, the line notice and the account query sent
// when the line is clicked, and the value a chosen line gives a lookup. No
// windows here; the form list's window code (mainwindow/ui/FormListActions)
// makes the buttons and sends the requests.
//
// All texts are Windows-1251.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace qdm {

class TCommandsNArray;

// The caption part and the soft command of a slot text
// "prefix|caption|command". Without any "|" the whole text is the command;
// with one "|" only both are empty. The command runs to the end of the text,
// later command lines of the slot included.
struct SlotText {
    std::string CaptionPart;
    std::string SoftCommand;
};
SlotText SplitSlotText(const std::string &Text);

// The slot texts (0..20) of list line Row: every command row whose first
// line is at most Row, later rows overriding earlier ones slot by slot.
std::array<std::string, 21> CollectSlotTexts(const TCommandsNArray &Commands, int Row);

// The caption of the function button of Slot (1..20).
std::string FunctionButtonCaption(int Slot, const std::string &Text);
// The key a function button with Caption presses: 13 for "Enter", 20 for
// the search for the erroneous operation, else 111 + the number after the
// "F" of its first three characters (0 when there is none): F1 gives 112,
// F12 123, and "Отправить запрос" 111, the numeric pad's "/".
int FunctionButtonKey(const std::string &Caption);
// The slot a key runs: F1..F12 (112..123) slots 1..12, Enter (13) slot 13,
// the numeric pad's "/" (111) slot 14, Caps Lock (20) slot 20; 0 for every
// other key.
int SlotOfKey(int Key);
// `SelectedStamp` of a soft command: the text after its first "KEY="
// (case-sensitive); '' when it has none.
std::string StampOfSoftCommand(const std::string &SoftCommand);

// The line notice "E [SED 'station', 'user text']": the station is the
// local address with "." turned into "_" (100 characters at most), the user
// text the user's name, "ъ" and the line, trimmed (200 at most). An
// apostrophe inside either is doubled, so it cannot end the quoted text.
std::string FunctionMenuText(const std::string &LocalAddress, const std::string &UserName,
                             const std::string &Line);

// The account word of a list line: "|" turned into blanks, trimmed, the
// text before the first blank.
std::string AccountWordOfLine(const std::string &Line);
// The account query for word X; none when X cannot name an account safely
// inside the query (empty, too long, or holding "[", "]", "·", CR or LF).
std::optional<std::string> AccountQuery(const std::string &X);

// What the account query's answer says about word X.
struct AccountAnswer {
    enum Kind {
        Failed, // the query failed: "Произошла ошибка запроса информации о счете."
        NoAccount, // the word names no account: "Селектор не указывает на (суб)счет."
        Account, // an account
    } Outcome = Failed;
    std::string SelectedAccount; // the account Delete removes, or why there is none
    std::string Parent;          // A: the parent's text
    std::string Title;           // N: the account's title
    bool Deletable = false;      // its total reads exactly 0
    bool Editable = false;       // a sub-account: the account editor is shown
};
// Failed: a link failure or an answer beginning "E-" (or one that is not
// cut by the replies to the bare "E"). A and N lose the apostrophes the
// server puts around them.
AccountAnswer ReadAccountAnswer(const std::string &X, const std::string &Answer, bool LinkFailed);
// The account total T as a number: the text before its first comma, "."
// as the decimal point, four decimals; empty or unreadable counts as 1.
bool TotalIsZero(const std::string &T);
// The tool-bar hints the account editor offers.
std::string NewAccountHint();
std::string ReplaceAccountHint(const std::string &X, const AccountAnswer &A);
// The messages of `SelectedAccount` (also used by the delete command).
std::string AccountQueryFailedText();
std::string NotAnAccountText();
std::string AccountNotDeletableText();

// The value a line chosen in a lookup list gives: the line cut to 100
// characters, "|" turned into blanks, trimmed; its first word, a blank and
// the rest up to its first "·", trimmed.
std::string LookupValueOfLine(const std::string &Line);

} // namespace qdm
