// The request text that SendRequest composes, the length warning, and what
// every exchange does to the idle flag, the timer and the dispatcher.
#include "core/LoginState.h"
#include "core/Win1251.h"
#include "link/LinkState.h"
#include "link/SendRequest.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

const std::string D = "\xB7"; // the field separator
const std::string Cred = "USER" + D + "PASS" + D;
const std::string Hdr = "HDR12345";
const std::string P = Cred + Hdr; // the prefix before the line's own "·"

struct Case {
    const char *what;
    std::string request;
    char kind;
    std::string credentials;
    std::string expected;
};

class LinkRequestText : public ::testing::Test {
protected:
    void SetUp() override { ResetLoginState(); }
    void TearDown() override { ResetLoginState(); }
};

} // namespace

TEST_F(LinkRequestText, ComposesTheTableOfCases)
{
    const std::vector<Case> cases = {
        {"R with a separator after the name", D + "R PLAN" + D + "X", 'R', Cred,
         P + D + "R  PLAN " + D + "X"},
        {"R with the name running to the end", D + "R PLAN", 'R', Cred, P + D + "R  PLAN "},
        {"R without ·R gets two blanks", "R PLAN", 'R', Cred, P + D + "R PLAN  "},
        {"T keeps up to ·T and appends F", D + "T ABC", 'T', Cred, P + D + "T F"},
        {"T without ·T appends F", "T", 'T', Cred, P + D + "TF"},
        {"G prefixes the first line only", "G FORM\r\nline 2\r\nline 3", 'G', Cred,
         P + D + "G FORM\r\nline 2\r\nline 3"},
        {"E prefixes every line", "E A\r\nE B", 'E', Cred, P + D + "E A\r\n" + P + D + "E B"},
        {"a command beginning with · gets no second ·", D + "X", 'X', Cred, P + D + "X"},
        {"the line after an empty line stays bare", "A\r\n\r\nB", 'E', Cred,
         P + D + "A\r\n" + P + D + "\r\nB"},
        {"a final line break stays bare", "A\r\n", 'E', Cred, P + D + "A\r\n"},
        {"before login every line begins with the header", "E A\r\nE B", 'E', "",
         Hdr + D + "E A\r\n" + Hdr + D + "E B"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComposeRequestText(c.request, c.kind, c.credentials, Hdr), c.expected) << c.what;
}

TEST_F(LinkRequestText, UsesTheUsersDefinitions)
{
    Aliases[0] = {"F", "F ALT"};
    Aliases[1] = {"PLAN", "PLAN2 Q"};
    EXPECT_EQ(ComposeRequestText(D + "T ABC", 'T', Cred, Hdr), P + D + "T F ALT");
    EXPECT_EQ(ComposeRequestText(D + "R plan " + D + "X", 'R', Cred, Hdr),
              P + D + "R  PLAN2 Q " + D + "X");
    // Other letters are sent as they are.
    EXPECT_EQ(ComposeRequestText("PLAN", 'O', Cred, Hdr), P + D + "PLAN");
}

TEST_F(LinkRequestText, LengthBoundaryIs255)
{
    const std::string line255(255, 'a');
    struct LengthCase {
        std::string text;
        bool tooLong;
    };
    const std::vector<LengthCase> cases = {
        {line255, false},
        {line255 + "a", true},
        {line255 + "\r\nsecond", true},
        {std::string(254, 'a') + "\r\nsecond", false},
        {std::string(254, 'a') + "\r\n" + std::string(300, 'b'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RequestTooLong(c.text), c.tooLong) << c.text.size();

    const std::string text = "USER" + D + "PASS" + D + std::string(300, 'z');
    EXPECT_EQ(RequestTooLongMessage(text),
              "Request length is longer than 255. The request can not be processed "
              "correctly.\r\nLength is 310\r\n" +
                  std::string(300, 'z'));
}

TEST_F(LinkRequestText, LongRequestWarnsAndIsSentAllTheSame)
{
    test::ScriptedDialogs dialogs;
    test::RecordingLinkHooks hooks;
    std::string received;
    test::TcpTestPeer peer([&](int fd) {
        std::string payload;
        test::TcpTestPeer::ReadFrame(fd, payload);
        received = payload;
    });
    TcpMode = true;
    IdTCPClient1 = {"127.0.0.1", peer.port(), ""};
    std::string answer;
    SendRequest(std::string(300, 'x'), 'O', "", Cred, Hdr, "DIR/", answer);
    TcpMode = false;
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shown()[0].text.find("Length is 319"), std::string::npos);
    EXPECT_FALSE(received.empty()); // the frame went out
}

TEST_F(LinkRequestText, EveryExchangeClearsIdleAndRestartsTheTimer)
{
    test::ScriptedDialogs dialogs;
    test::RecordingLinkHooks hooks;
    for (bool tcp : {true, false}) {
        hooks.timerEvents.clear();
        IdleFlag = true;
        TcpMode = tcp;
        IdTCPClient1 = {"127.0.0.1", 1, ""}; // nothing listens on port 1
        std::string answer;
        SendRequest("X", 'X', "", Cred, Hdr, "/no/such/exchange/dir/", answer);
        EXPECT_FALSE(IdleFlag);
        ASSERT_FALSE(hooks.timerEvents.empty());
        EXPECT_EQ(hooks.timerEvents.front(), "stop");
        EXPECT_EQ(hooks.timerEvents.back(), "start") << (tcp ? "tcp" : "box");
    }
    TcpMode = false;
}

TEST_F(LinkRequestText, SendAndProcessHandsTheCommandWithOneMoreDot)
{
    test::ScriptedDialogs dialogs;
    test::RecordingLinkHooks hooks;
    std::string command, answer;
    char kind = 0;
    auto previous = SetAnswerProcessor(
        [&](const std::string &c, const std::string &a, char k, const std::string &, QObject *) {
            command = c;
            answer = a;
            kind = k;
        });
    TcpMode = true;
    IdTCPClient1 = {"127.0.0.1", 1, ""};
    SendAndProcess(D + "R PLAN" + D, 'R', "TabSheet", nullptr, Cred, Hdr, "DIR/");
    TcpMode = false;
    SetAnswerProcessor(std::move(previous));
    EXPECT_EQ(command, Cred + Hdr + D + D + "R PLAN" + D);
    EXPECT_EQ(answer.rfind("Error#7", 0), 0u);
    EXPECT_EQ(kind, 'R');
}

TEST_F(LinkRequestText, InstalledLinkAnswersTheLoginStateSender)
{
    test::ScriptedDialogs dialogs;
    test::RecordingLinkHooks hooks;
    std::vector<std::string> requests;
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &) { return std::string("S1DUVO*ENDCASH DESK"); }, &requests));
    InstallLink();
    TcpMode = true;
    IdTCPClient1 = {"127.0.0.1", peer.port(), ""};
    EXPECT_EQ(AccountTitle("9999"), "CASH DESK");
    TcpMode = false;
    SetRequestSender(nullptr);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("E [n2 9999]"), std::string::npos);
}
