// The account commands of the tool bar, without windows: creating,
// renaming and deleting a sub-account from the account editor that a form
// list shows for an account line (the edits "EditN0", "EditN1", "EditN2"),
// and the buttons' hints while the editor is typed in.
//
// The window layer (journal/ui/AccountCommandButtons.h) reads the edits,
// asks the questions, sends the requests built here and judges the answers
// with these routines.
//
// The account a rename acts on is always the account of the line the user
// clicked (`ClickedAccount`), never the number being typed: a rename sends
// "K" + that account, so a typed number that names another account is
// never deleted by it. A delete acts on `SelectedAccount`, which its
// question names.
//
// Texts are Windows-1251.
#pragma once

#include <string>

namespace qdm {

// The texts of the account editor: the parent account (read-only), the
// account's number and its name.
struct AccountFields {
    std::string N0;
    std::string N1;
    std::string N2;
};

// N0 + "·" + N1 + "·" + N2 + "·", trimmed.
std::string AccountText(const AccountFields &F);
// '' when the fields can travel; otherwise the message for the user: a
// number or parent holding a blank, "·", "[", "]", ",", a line break or
// #$7F, an empty number, or a name holding "·", a line break or #$7F (they
// would split the request's fields or its expression).
std::string AccountFieldsRefusal(const AccountFields &F);

// "A ·" + T + CRLF + "E [sa " + N0 + ",[as " + N0 + "]]".
std::string NewAccountRequest(const AccountFields &F);
// "K " + Clicked + CRLF + "A ·" + T.
std::string RenameAccountRequest(const std::string &Clicked, const AccountFields &F);
// "K " + Account.
std::string DeleteAccountRequest(const std::string &Account);
// `SelectedAccount` while the editor is typed in: "Удалить счет " + N1.
std::string DeleteAccountText(const AccountFields &F);

// The three texts a form list leaves as `SelectedAccount` when its line
// names no account that can be deleted.
bool IsNoDeletableAccountText(const std::string &SelectedAccount);

// `NewButton`'s hint while the editor is typed in: "Создать счет " +
// N0·N1·N2·.
std::string NewAccountHint(const AccountFields &F);
// `ReplaceButton`'s hint with the typed texts: a "Заменить" hint keeps its
// head up to the line "на" and gets the three texts after it; a
// "Переименовать" hint keeps everything up to its last "·"-field and gets
// N2 there.
std::string RewriteReplaceHint(const std::string &Hint, const AccountFields &F);
// The status text after New account: the whole answer on success, else the
// answer's text after "уже есть" ('' when it has none).
std::string NewAccountStatus(const std::string &Answer, bool Created);

} // namespace qdm
