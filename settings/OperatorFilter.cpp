/*
 * Turns the check marks of the options window's user list into a journal operator filter and back,
 * keeping the user's own entry checked whenever nothing else is. CheckedUsersFilter and
 * AllUsersFilter write the checks and return the filter; UserMarksOfFilter rebuilds the checks
 * from a stored filter.
 */
#include "settings/OperatorFilter.h"

#include "core/Session.h"

#include <algorithm>

namespace qdm {

std::string CheckedUsersFilter(const std::vector<std::string> &Names, std::vector<bool> &Checked,
                               const std::string &UserName)
{
    // Checked grows or shrinks to one mark per name; added marks start unchecked.
    Checked.resize(Names.size(), false);
    std::string filter = "USER=";
    // Stays 0 when UserName is not in the list, so the first item is the one checked again.
    std::size_t own = 0;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Checked[i])
            filter += Names[i] + ",";
        if (Names[i] == UserName)
            own = i;
    }
    filter.pop_back(); // the last "," or, with none checked, the "="
    if (filter == "USER") {
        filter = "USER=" + UserName;
        // Guards an empty list, where there is no item to check.
        if (own < Checked.size())
            Checked[own] = true;
    }
    return filter;
}

std::string AllUsersFilter(const std::vector<std::string> &Names, std::vector<bool> &Checked,
                           const std::string &UserName, bool All)
{
    Checked.assign(Names.size(), All);
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == UserName)
            Checked[i] = true;
    // With All false only the own item is checked, giving "USER=" + UserName; if the user is not
    // listed, none are checked and the first item is checked again.
    return All ? "ALL" : CheckedUsersFilter(Names, Checked, UserName);
}

std::vector<bool> UserMarksOfFilter(const std::string &Filter,
                                    const std::vector<std::string> &Names,
                                    const std::string &UserName)
{
    if (Filter.empty() || Filter == "ALL")
        return std::vector<bool>(Names.size(), true);
    std::vector<std::string> chosen;
    // Splits the names after "USER=" at commas, e.g. "USER=A,B" gives A and B; a filter with
    // neither "ALL" nor "USER=" chooses nobody.
    if (Filter.rfind("USER=", 0) == 0) {
        std::size_t from = 5;
        for (std::size_t comma; (comma = Filter.find(',', from)) != std::string::npos;
             from = comma + 1)
            chosen.push_back(Filter.substr(from, comma - from));
        chosen.push_back(Filter.substr(from));
    }
    std::vector<bool> marks(Names.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < Names.size(); ++i)
        any |= marks[i] = std::find(chosen.begin(), chosen.end(), Names[i]) != chosen.end();
    // When no chosen name is listed, only the own user is marked; if the user is absent too, every
    // mark is false.
    if (!any)
        for (std::size_t i = 0; i < Names.size(); ++i)
            marks[i] = Names[i] == UserName;
    return marks;
}

void ChooseOperatorFilter(Session &S, const std::string &Filter)
{
    S.OperatorFilter = Filter;
}

} // namespace qdm
