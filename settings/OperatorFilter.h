// The journal's operator filter as the options window's user list sets it:
// "ALL", or "USER=" followed by the chosen user names separated by ",".
// Texts are Windows-1251.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class Session;

// The filter in force (the session's `OperatorFilter`): the one the user
// list's checks give (below); '' until the user chooses one, which the
// server takes for every operator.
void ChooseOperatorFilter(Session &S, const std::string &Filter);

// A click on a user's check box (`CheckListBoxUsersClickCheck`): the filter
// of the checked names. With none checked it is "USER=" + UserName, and the
// user's own item (the first item when the list lacks it) is checked again.
std::string CheckedUsersFilter(const std::vector<std::string> &Names, std::vector<bool> &Checked,
                               const std::string &UserName);

// "Операции всех" (`CheckBox1Click`): every item takes All, the user's own
// item stays checked; the filter is "ALL", or the filter of the checked
// names.
std::string AllUsersFilter(const std::vector<std::string> &Names, std::vector<bool> &Checked,
                           const std::string &UserName, bool All);

// The check marks of the user list Names that say what Filter shows: every
// user for "ALL" (or no filter yet, which shows every operator), the names
// after "USER=" otherwise; the own user when none of them is in the list.
std::vector<bool> UserMarksOfFilter(const std::string &Filter,
                                    const std::vector<std::string> &Names,
                                    const std::string &UserName);

} // namespace qdm
