// What the windows send needs somebody logged in: before any login, and
// after a refused one, a request is not sent and the status bar says why;
// after the idle time-out the user is still logged in and his requests go.
#include "link/LoginGate.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PopupAnswerList.h"
#include "support/FakeLink.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

class LoginGateTest : public ::testing::Test {
protected:
    LoginGateTest()
    {
        QObject::connect(&S, &Session::BeepRequested, [this] { ++beeps; });
        QObject::connect(&dispatcher, &AnswerDispatcher::MessageRaised,
                         [this](const UserMessage &) { ++boxes; });
        QObject::connect(&gate, &RequestLink::ExchangeAnswered, [this] { ++answered; });
    }

    Session S;
    test::FakeLink inner{S};
    LoginGate gate{S, inner};
    OpenPages pages;
    PopupAnswerList popups;
    AnswerDispatcher dispatcher{S, gate, pages, popups};
    int beeps = 0, boxes = 0, answered = 0;
};

} // namespace

TEST_F(LoginGateTest, NothingIsSentWhileNobodyIsLoggedIn)
{
    const LinkReply reply = dispatcher.SendAndProcess("J O MC=1,1 1,1 ALL", 'J', "J");
    EXPECT_TRUE(inner.sent.empty());
    EXPECT_EQ(reply.Outcome, LinkOutcome::NotLoggedIn);
    EXPECT_TRUE(reply.LinkFailed());
    EXPECT_FALSE(reply.ResultUnknown());
    EXPECT_EQ(reply.Answer, NotLoggedInText());
    // Told once, in the status bar with a beep; no box, no answer shown.
    EXPECT_EQ(S.StatusText(0), NotLoggedInText());
    EXPECT_EQ(WinToUtf8(NotLoggedInText()),
              "Запрос не отправлен: вы не зарегистрированы (меню \"!\", \"Регистрация\").");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(pages.Count(), 0);
    EXPECT_EQ(answered, 0);
}

TEST_F(LoginGateTest, ALoggedInUserIsServedAlsoAfterTheIdleTimeOut)
{
    S.UserName = "REG";
    S.Credentials = "REG·1·"_w;
    S.LoggedIn = true;
    EXPECT_TRUE(gate.SendRequest({"R PLAN", 'R', "R", HeaderKind::Options, {}}).Answered());
    // The idle time-out drops the password: the user is still the one
    // logged in, and the server's refusal shows where answers show.
    S.Credentials = "REG··"_w;
    S.LoggedIn = false;
    EXPECT_TRUE(gate.SendRequest({"R PLAN", 'R', "R", HeaderKind::Options, {}}).Answered());
    ASSERT_EQ(inner.sent.size(), 2u);
    EXPECT_EQ(inner.sent[1].credentials, "REG··"_w);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(beeps, 0);
}
