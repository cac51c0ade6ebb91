#include "settings/OperatorFilter.h"

namespace qdm {

std::string CheckedUsersFilter(const std::vector<std::string> &Names, std::vector<bool> &Checked,
                               const std::string &UserName)
{
    Checked.resize(Names.size(), false);
    std::string filter = "USER=";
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
    return All ? "ALL" : CheckedUsersFilter(Names, Checked, UserName);
}

} // namespace qdm
