// The request text that the link composes, the length warning, and what
// every exchange does to the idle flag, the timer and the dispatcher.
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/AccountTitle.h"
#include "link/Link.h"
#include "link/RequestText.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Every field the tests compose ends with this separator. The tests write it as "·" in their case
// names.
const std::string D = "\xB7"; // the field separator
// This matches the login data that Send stores in S.Credentials, so a table row and a real
// exchange build the same prefix.
const std::string Cred = "USER" + D + "PASS" + D;
const std::string Hdr = "HDR12345";
const std::string P = Cred + Hdr; // the prefix before the line's own "·"

// One row of the composition table. Credentials are passed per row rather than taken from the
// session, so the last row can compose as before login with an empty string.
struct Case {
    const char *what;
    std::string request;
    char kind;
    std::string credentials;
    std::string expected;
};

// S is declared before link, so the session exists when the Link is built from it.
class LinkRequestText : public ::testing::Test {
protected:
    Session S;
    Link link{S};
    // One request through the link with the given login data and header.
    LinkReply Send(const std::string &request, char kind, const std::string &dir)
    {
        // Both are set on every call, so a test that changed them earlier does not leak into the
        // prefix of the next request.
        S.Credentials = Cred;
        S.OptionsHeader = Hdr;
        // HeaderKind::Options makes the header the session's OptionsHeader, as
        // HeadersAndDirectoryOfARequest shows. The last field is the directory given by the
        // caller.
        return link.SendRequest({request, kind, "", HeaderKind::Options, dir});
    }
};

} // namespace

TEST_F(LinkRequestText, ComposesTheTableOfCases)
{
    // Worked row: "R PLAN" without a leading separator becomes P, "·", "R PLAN" and two blanks.
    // With a leading "·R" the name is set off by two blanks before and one after it instead.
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
    // Hdr is passed explicitly, so the rows do not depend on S.OptionsHeader. On a mismatch the
    // case name is printed.
    for (const auto &c : cases)
        EXPECT_EQ(ComposeRequestText(S, c.request, c.kind, c.credentials, Hdr), c.expected)
            << c.what;
}

TEST_F(LinkRequestText, UsesTheUsersDefinitions)
{
    // Each alias pairs a name with its replacement. Kind T appends "F", which the first alias
    // turns into "F ALT".
    S.Aliases[0] = {"F", "F ALT"};
    S.Aliases[1] = {"PLAN", "PLAN2 Q"};
    EXPECT_EQ(ComposeRequestText(S, D + "T ABC", 'T', Cred, Hdr), P + D + "T F ALT");
    // The lower-case "plan" still matches the alias "PLAN", so the name is matched without regard
    // to case before it is replaced.
    EXPECT_EQ(ComposeRequestText(S, D + "R plan " + D + "X", 'R', Cred, Hdr),
              P + D + "R  PLAN2 Q " + D + "X");
    // Other letters are sent as they are.
    EXPECT_EQ(ComposeRequestText(S, "PLAN", 'O', Cred, Hdr), P + D + "PLAN");
}

TEST_F(LinkRequestText, LengthBoundaryIs255)
{
    const std::string line255(255, 'a');
    struct LengthCase {
        std::string text;
        bool tooLong;
    };
    // The boundary as these rows fix it: a single line of 255 passes and one of 256 fails. With a
    // line break, a 255-character first line fails while a 254-character one passes, whatever
    // length follows the break.
    const std::vector<LengthCase> cases = {
        {line255, false},
        {line255 + "a", true},
        {line255 + "\r\nsecond", true},
        {std::string(254, 'a') + "\r\nsecond", false},
        {std::string(254, 'a') + "\r\n" + std::string(300, 'b'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RequestTooLong(c.text), c.tooLong) << c.text.size();

    // Worked number: 4 + 1 + 4 + 1 + 300 = 310 characters, the length the message reports. The
    // text quoted after it drops the two credential fields.
    const std::string text = "USER" + D + "PASS" + D + std::string(300, 'z');
    EXPECT_EQ(RequestTooLongMessage(text),
              "Request length is longer than 255. The request can not be processed "
              "correctly.\r\nLength is 310\r\n" +
                  std::string(300, 'z'));
}

TEST_F(LinkRequestText, LongRequestWarnsAndIsSentAllTheSame)
{
    // The warning is captured by the scripted dialogs rather than shown, so the test can count it
    // and read its text.
    test::ScriptedDialogs dialogs(S);
    test::LinkRecorder hooks(link);
    std::string received;
    // The peer reads one whole frame. A non-empty payload proves that the request was still sent
    // after the warning.
    test::TcpTestPeer peer([&](int fd) {
        std::string payload;
        test::TcpTestPeer::ReadFrame(fd, payload);
        received = payload;
    });
    // TCP mode sends the request to the peer. "DIR/" only becomes part of the frame and needs no
    // real directory.
    S.TcpMode = true;
    S.IdTCPClient1 = {"127.0.0.1", peer.port(), ""};
    Send(std::string(300, 'x'), 'O', "DIR/");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // 319 = 10 characters of login data, 8 of header, 1 separator and 300 of request: the length
    // counted is that of the composed text.
    EXPECT_NE(dialogs.shown()[0].text.find("Length is 319"), std::string::npos);
    EXPECT_FALSE(received.empty()); // the frame went out
}

TEST_F(LinkRequestText, EveryExchangeClearsIdleAndRestartsTheTimer)
{
    test::ScriptedDialogs dialogs(S);
    test::LinkRecorder hooks(link);
    for (bool tcp : {true, false}) {
        hooks.timerEvents.clear();
        S.IdleFlag = true;
        S.TcpMode = tcp;
        // Nothing listens on port 1, so the TCP pass fails to connect. The box pass fails because
        // the directory is missing. Both are failures, which shows the bookkeeping runs on failure
        // too.
        S.IdTCPClient1 = {"127.0.0.1", 1, ""}; // nothing listens on port 1
        const LinkReply reply = Send("X", 'X', "/no/such/exchange/dir/");
        EXPECT_FALSE(S.IdleFlag);
        ASSERT_FALSE(hooks.timerEvents.empty());
        // The timer is stopped before the exchange and restarted after it, whichever link was used
        // and however it ended.
        EXPECT_EQ(hooks.timerEvents.front(), "stop");
        EXPECT_EQ(hooks.timerEvents.back(), "start") << (tcp ? "tcp" : "box");
        EXPECT_EQ(reply.Outcome, tcp ? LinkOutcome::NoConnection : LinkOutcome::RequestNotWritten);
    }
}

TEST_F(LinkRequestText, TheReplyNamesTheCommandWithOneMoreDot)
{
    // The command handed on to the dispatcher: the prefix as it was when the
    // request went out, "·", the request (a second "·" before one that
    // begins with it); a page refresh takes the prefix alone.
    test::ScriptedDialogs dialogs(S);
    test::LinkRecorder hooks(link);
    S.TcpMode = true;
    S.IdTCPClient1 = {"127.0.0.1", 1, ""};
    // The request begins with the separator, so the command carries two of them after the prefix.
    const LinkReply reply = Send(D + "R PLAN" + D, 'R', "DIR/");
    // The command and prefix are filled even though the connection failed with Error#7.
    EXPECT_EQ(reply.Command, Cred + Hdr + D + D + "R PLAN" + D);
    EXPECT_EQ(reply.Prefix, Cred + Hdr);
    EXPECT_EQ(reply.Answer.rfind("Error#7", 0), 0u);
    EXPECT_EQ(reply.Outcome, LinkOutcome::NoConnection);
    // Without a leading separator only the prefix's own "·" stands before the request.
    EXPECT_EQ(Send("R PLAN", 'R', "DIR/").Command, Cred + Hdr + D + "R PLAN");
}

TEST_F(LinkRequestText, HeadersAndDirectoryOfARequest)
{
    S.OptionsHeader = "600A2L@@";
    S.ModeKey = std::string(24, 'M');
    S.FormArgs = "ARGS";
    S.ExchangeDir = "C:\\BOX\\";
    EXPECT_EQ(RequestHeaderText(S, HeaderKind::Options), "600A2L@@");
    // The form header is the options header (8), then the 24-character ModeKey, then FormArgs, in
    // that order.
    EXPECT_EQ(RequestHeaderText(S, HeaderKind::Form), "600A2L@@" + std::string(24, 'M') + "ARGS");
    // The account-command header is built from OptionsHeader. With these values it differs from it
    // only in the fifth character, 2 becoming 5.
    EXPECT_EQ(RequestHeaderText(S, HeaderKind::AccountCommands), "600A5L@@");
    // An empty Dir falls back to S.ExchangeDir; a non-empty one, as in the next line, is used as
    // it stands.
    EXPECT_EQ(RequestDir(S, {"X", 'X', "", HeaderKind::Options, ""}), "C:\\BOX\\");
    EXPECT_EQ(RequestDir(S, {"nil", ' ', "", HeaderKind::Options, "VERSION"}), "VERSION");
}

TEST(LinkOutcome, ServerAnswersAreNeverLinkFailures)
{
    // What the server answered is its answer, whatever it says; only the
    // link's own outcomes are failures.
    struct Case {
        // An answer text and the outcome OutcomeOfAnswer must give for it.
        std::string answer;
        LinkOutcome outcome;
    } cases[] = {
        {"E-04: непpавильная команда"_w, LinkOutcome::ServerError},
        {"E-25:", LinkOutcome::ServerError},
        {"E-00: from the server", LinkOutcome::ServerError},
        {"Касса"_w, LinkOutcome::Answered},
        {"", LinkOutcome::Answered},
        {" Error#1", LinkOutcome::Answered},
        {"Error#3 Не могу PINGануть сервер"_w, LinkOutcome::Answered},
        {"e-25: lower case", LinkOutcome::Answered},
    };
    for (const auto &c : cases) {
        // Only "E-", two digits and a colon at the very start give ServerError. A leading blank or
        // a lower-case "e" leaves the text an ordinary answer.
        EXPECT_EQ(OutcomeOfAnswer(c.answer), c.outcome) << c.answer;
        // Even ServerError is the server's own reply, so it is never counted as a failure of the
        // link.
        EXPECT_FALSE(IsLinkFailure(OutcomeOfAnswer(c.answer))) << c.answer;
    }
    // Each outcome the link itself produces is listed, and each one is a link failure.
    for (LinkOutcome o :
         {LinkOutcome::RequestNotWritten, LinkOutcome::PingFailed, LinkOutcome::NoConnection,
          LinkOutcome::NoReply, LinkOutcome::ConnectionClosed, LinkOutcome::FrameError,
          LinkOutcome::CompressionError, LinkOutcome::DecipherFailure,
          LinkOutcome::DecompressFailure, LinkOutcome::AnswerFileError})
        EXPECT_TRUE(IsLinkFailure(o)) << static_cast<int>(o);
}

TEST_F(LinkRequestText, AccountTitleAsksThroughTheLink)
{
    test::ScriptedDialogs dialogs(S);
    test::LinkRecorder hooks(link);
    std::vector<std::string> requests;
    // The bridge answers with the stamp "S1", the marker and the title. AccountTitle must return
    // only the text after the marker.
    test::TcpTestPeer peer(test::TcpTestPeer::Bridge(
        [](const std::string &) { return std::string("S1DUVO*ENDCASH DESK"); }, &requests));
    S.TcpMode = true;
    S.IdTCPClient1 = {"127.0.0.1", peer.port(), ""};
    EXPECT_EQ(AccountTitle(S, link, "9999"), "CASH DESK");
    ASSERT_EQ(requests.size(), 1u);
    // The account number reaches the server inside the command "E [n2 9999]".
    EXPECT_NE(requests[0].find("E [n2 9999]"), std::string::npos);
}
