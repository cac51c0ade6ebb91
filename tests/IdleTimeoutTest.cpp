// The decisions of the idle time-out and of the page auto-close.
#include "link/IdleTimeout.h"

#include "core/Session.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(IdleTimeout, ThePasswordGoesOnlyAfterAWholeIdleIntervalOfALogin)
{
    struct Case {
        bool idle, loggedIn;
        const char *minutes;
        bool expired;
    };
    for (const Case &c : {Case{true, true, "5", true}, Case{false, true, "5", false},
                          Case{true, false, "5", false}, Case{true, true, "0", false},
                          Case{true, true, "", false}, Case{true, true, "abc", false}}) {
        Session S;
        S.IdleFlag = c.idle;
        S.LoggedIn = c.loggedIn;
        S.Regimes.TimeoutValue = c.minutes;
        EXPECT_EQ(IdleTimeOutExpired(S), c.expired) << c.idle << c.loggedIn << c.minutes;
    }
    Session S;
    S.UserName = "REG";
    S.Credentials = "REG\xB7"
                    "SECRET\xB7";
    S.LoggedIn = true;
    DropPassword(S);
    EXPECT_EQ(S.Credentials, "REG\xB7\xB7");
    EXPECT_FALSE(S.LoggedIn);
}

// Minutes count as seconds, so an hour or more closes pages like any other
// delay.
TEST(IdleTimeout, AutoCloseDelayAndPagesKeptFromTheirFields)
{
    struct Case {
        const char *minutes;
        qint64 seconds;
    };
    for (const Case &c : {Case{"15", 900}, Case{"59", 3540}, Case{"60", 3600}, Case{"90", 5400},
                          Case{"1440", 86400}, Case{"abc", 0}, Case{"-5", 0}}) {
        Session S;
        S.Regimes.AutoCloseMinutesText = c.minutes;
        EXPECT_EQ(AutoCloseSeconds(S), c.seconds) << c.minutes;
    }
    Session S;
    EXPECT_EQ(MinOpenForms(S), 20);
    S.Regimes.MinOpenFormsText = "x";
    EXPECT_EQ(MinOpenForms(S), 2);
}

TEST(IdleTimeout, OneExpiredInactiveVisibleFormPageClosesOnlyWhenMoreAreOpen)
{
    const QDateTime now(QDate(2024, 3, 1), QTime(12, 0));
    const QDateTime past = now.addSecs(-1), later = now.addSecs(60);
    const PageForClosing journal{false, true, false, {}};
    // Journal and two forms, the last one expired.
    AutoCloseDecision d =
        DecideAutoClose({journal, {true, true, true, past}, {true, true, false, past}}, 2, now);
    EXPECT_FALSE(d.RenewCloseTimes);
    EXPECT_EQ(d.Close, 2);
    // Only the journal and one form: the close times move on.
    d = DecideAutoClose({journal, {true, true, false, past}}, 2, now);
    EXPECT_TRUE(d.RenewCloseTimes);
    EXPECT_EQ(d.Close, -1);
    // The active page, a hidden page and a page not yet due are never closed.
    d = DecideAutoClose({journal,
                         {true, true, false, later},
                         {true, false, false, past},
                         {true, true, true, past},
                         {true, true, false, later}},
                        2, now);
    EXPECT_FALSE(d.RenewCloseTimes);
    EXPECT_EQ(d.Close, -1);
}
