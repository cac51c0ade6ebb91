// The table of settings keys against the values the program starts with.
#include "settings/SettingsKeys.h"

#include "core/Regimes.h"
#include "core/Session.h"
#include "settings/RegimesFile.h"

#include <gtest/gtest.h>
#include <map>

using namespace qdm;

TEST(SettingsKeys, RegimeDefaultsAgreeWithTheSessionsSwitches)
{
    std::map<std::string, std::string> regimes;
    for (const keys::RegimeKey &k : keys::Regimes)
        EXPECT_TRUE(regimes.emplace(k.Key, k.Default).second) << k.Key << " twice";
    EXPECT_EQ(regimes.size(), 21u);

    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    const HeaderRegimes header;
    const OptionRegimes options;
    const std::map<std::string, std::string> session = {
        {"SumsWithCommas", flag(header.SumsWithCommas)},
        {"SumsWithPoint", flag(header.SumsWithPoint)},
        {"UseServerCache", flag(header.UseServerCache)},
        {"SafeDUVO", flag(options.SafeDuvo)},
        {"PingBeforeRequestCheckBox", flag(options.PingBeforeRequest)},
        {"ShowNCheckBox", flag(options.ShowNLines)},
        {"AutoRefreshActiveForm", flag(options.AutoRefreshActiveForm)},
        {"AutoRefreshAll", flag(options.AutoRefreshAll)},
        {"LabeledEditAutoCloseForm", options.AutoCloseMinutesText},
    };
    for (const auto &[key, value] : session)
        EXPECT_EQ(regimes[key], value) << key;
    // Neither refresh switch on: the third radio button of the group is.
    EXPECT_EQ(regimes["AutoRefreshNo"], "1");
    EXPECT_EQ(regimes["TimeoutValue"], "5");
}

// Every regime a fresh session holds is the default its key names, through
// the same accessors the options window and the file use.
TEST(SettingsKeys, EveryRegimeOfAFreshSessionHasItsKeysDefault)
{
    Session S;
    ASSERT_EQ(RegimeCount(), 21);
    for (int i = 0; i < RegimeCount(); ++i) {
        EXPECT_STREQ(RegimeKey(i), keys::Regimes[i].Key);
        EXPECT_EQ(RegimeValueText(S, i), keys::Regimes[i].Default) << RegimeKey(i);
        // Each regime is a switch or a text, never both or neither.
        EXPECT_NE(RegimeSwitch(S, i) == nullptr, RegimeText(S, i) == nullptr) << RegimeKey(i);
    }
}
