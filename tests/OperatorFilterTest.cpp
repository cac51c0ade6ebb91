// The journal's operator filter as the options window's user list sets it.
#include "settings/OperatorFilter.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(OperatorFilter, CheckedUsersNameTheFilterAndNoneMeansTheOwnUser)
{
    const std::vector<std::string> names = {"ANNA", "BORIS", "REG"};
    struct Case {
        std::vector<bool> checked;
        const char *filter;
        std::vector<bool> after;
    };
    for (const Case &c : {Case{{true, true, false}, "USER=ANNA,BORIS", {true, true, false}},
                          Case{{false, false, true}, "USER=REG", {false, false, true}},
                          Case{{false, false, false}, "USER=REG", {false, false, true}}}) {
        std::vector<bool> checked = c.checked;
        EXPECT_EQ(CheckedUsersFilter(names, checked, "REG"), c.filter);
        EXPECT_EQ(checked, c.after);
    }
    // Without the own user in the list the first item is checked again.
    std::vector<bool> none = {false, false, false};
    EXPECT_EQ(CheckedUsersFilter(names, none, "OLGA"), "USER=OLGA");
    EXPECT_EQ(none, (std::vector<bool>{true, false, false}));
}

TEST(OperatorFilter, AllUsersChecksEveryoneAndBackLeavesTheOwnUser)
{
    const std::vector<std::string> names = {"ANNA", "BORIS", "REG"};
    std::vector<bool> checked = {false, true, false};
    EXPECT_EQ(AllUsersFilter(names, checked, "REG", true), "ALL");
    EXPECT_EQ(checked, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(AllUsersFilter(names, checked, "REG", false), "USER=REG");
    EXPECT_EQ(checked, (std::vector<bool>{false, false, true}));
}

// The user list, as it is filled, agrees with the filter the journal
// carries: everyone for "ALL" and for no filter yet, else the names chosen.
TEST(OperatorFilter, TheListIsMarkedAsTheFilterShows)
{
    const std::vector<std::string> names = {"ANNA", "BORIS", "REG"};
    struct Case {
        const char *filter;
        std::vector<bool> marks;
    };
    for (const Case &c :
         {Case{"", {true, true, true}}, Case{"ALL", {true, true, true}},
          Case{"USER=REG", {false, false, true}}, Case{"USER=ANNA,BORIS", {true, true, false}},
          Case{"USER=OLGA", {false, false, true}}})
        EXPECT_EQ(UserMarksOfFilter(c.filter, names, "REG"), c.marks) << c.filter;
}
