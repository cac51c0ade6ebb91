/*
 * Covers the helpers that check and present server answers, along with the Session signals that
 * carry messages to windows. HtmlFontColor turns a line's last font tag into a colour, and
 * ServerErrorMessage builds the error text with the credentials removed. ScriptedDialogs records
 * the boxes that would be shown, so the framing and kind of each box can be compared. Session only
 * emits signals; the lambdas connected here collect what a window would receive. CheckAnswer
 * combines these: a failed answer raises one error box from which the password has been cut.
 */
#include "core/AnswerChecks.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <optional>

using namespace qdm;

TEST(HtmlFontColor, TakesTheLastFontTagByPosition)
{
    struct Case {
        const char *line;
        std::optional<std::uint32_t> colour;
    };
    // Colours come back as 0x00BBGGRR, so #FF0000 gives 0x0000FF and #123456 gives 0x563412. A
    // line with no colour gives 0, and hex that cannot be read gives no value. With two tags the
    // later one wins.
    const Case cases[] = {
        {"<FONT COLOR=#FF0000>", 0x0000FF},
        {"<font color=#00FF00>x", 0x00FF00},
        {"<font color=\"#00FF00\">x", 0x00FF00},
        {"plain line", 0},
        {"", 0},
        {"<B>x</B>", 0},
        // The closing tag starts an empty colour: black.
        {"<FONT COLOR=#FF0000>Total</FONT>", 0},
        {"<FONT COLOR=#0000FF>a<FONT COLOR=#FF0000>b", 0x0000FF},
        // Pairs are taken by position: "ed" is the red pair.
        {"<FONT COLOR=red>", 0x0000ED},
        {"<FONT COLOR=#GG0000>", std::nullopt},
        // A blank ends the value; later attributes do not join it.
        {"<FONT COLOR=#123456 SIZE=2>", 0x563412},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlFontColor(c.line), c.colour) << c.line;
}

TEST(ServerErrorMessage, CutsCredentialsAndSplitsTheReference)
{
    // The credentials are the name and the password, each followed by the delimiter.
    const std::string cred = "IVAN"_w + "·"_w + "secret" + "·"_w;
    const std::string directive = cred + "R BAL\r\n" + cred + "R X";
    // Every copy of the credentials is cut from the directive, so both lines lose theirs. The
    // answer is split at its apostrophe: the text before it stays under the server's answer, and
    // the rest goes after the reference heading.
    const std::string msg = ServerErrorMessage(directive, "E-12: счет занят 'Р123'"_w, cred);
    EXPECT_EQ(msg.find("secret"), std::string::npos);
    EXPECT_EQ(msg, "Ошибка!\r\n\r\nДиректива: \r\nR BAL\r\nR X\r\n\r\nОтвет сервера: \r\n"
                   "E-12: счет занят \r\n\r\nСправочно - последний номер счета :\r\n'Р123'"_w);

    // Without an apostrophe there is no reference part; empty credentials cut nothing.
    EXPECT_EQ(ServerErrorMessage("R A", "E-25:", ""),
              "Ошибка!\r\n\r\nДиректива: \r\nR A\r\n\r\nОтвет сервера: \r\nE-25:"_w);

    // The reference part holds at most 255 characters from the apostrophe.
    const std::string longTail = "'" + std::string(400, 'x');
    const std::string longMsg = ServerErrorMessage("R A", "E-1" + longTail, "");
    // With 400 x's after the apostrophe, the message ends in the apostrophe plus 254 x's.
    EXPECT_EQ(longMsg.substr(longMsg.size() - 255), longTail.substr(0, 255));
}

TEST(AnswerChecks, ShowErrorFramesTheText)
{
    test::ScriptedDialogs dialogs;
    EXPECT_TRUE(dialogs.ShowError("Нет связи"_w));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    // The error heading goes before the text, and CR LF goes after it.
    EXPECT_EQ(dialogs.shown()[0].text, "Ошибка!\r\nНет связи\r\n"_w);
}

TEST(AnswerChecks, MessagesReachTheConnectedWindows)
{
    std::vector<std::pair<std::string, int>> statuses;
    int beeps = 0;
    std::vector<std::string> sounds;
    Session session;
    QObject::connect(&session, &Session::StatusPosted,
                     [&](const std::string &t, int p) { statuses.emplace_back(t, p); });
    QObject::connect(&session, &Session::BeepRequested, [&] { ++beeps; });
    QObject::connect(&session, &Session::SoundRequested,
                     [&](const std::string &f) { sounds.push_back(f); });

    session.ShowStatus("a", 2);
    // This posts the text with 0 as its second value and also asks for one beep.
    session.StatusMessageBeep("b");
    EXPECT_EQ(statuses, (std::vector<std::pair<std::string, int>>{{"a", 2}, {"b", 0}}));
    EXPECT_EQ(beeps, 1);

    test::TempHome home;
    const std::string wav = home.writeFile("ok.wav", "RIFF");
    session.PlaySoundFile(wav);
    session.PlaySoundFile(home.dir() + "missing.wav");
    session.PlaySoundFile("");
    // Only the file that exists reaches SoundRequested. A missing path and an empty name emit
    // nothing.
    EXPECT_EQ(sounds, std::vector<std::string>{wav});

    Session alone;
    alone.ShowStatus("nobody listens", 0); // nothing connected: nothing happens
}

TEST(CheckAnswer, ErrorsAndLinkFailuresShowTheBoxWithoutThePassword)
{
    Session session;
    test::ScriptedDialogs dialogs(session);
    session.Credentials = "IVAN"_w + "·"_w + "secret" + "·"_w;
    const std::string directive = session.Credentials + "X 1\r\n" + session.Credentials + "X 2";
    struct Case {
        std::string answer;
        bool linkFailed;
        bool ok;
    };
    // Any "E-" in the answer, even after other text, means failure. A failed link fails whatever
    // the text says.
    const Case cases[] = {
        {"Операция записана"_w, false, true},
        {"Ошибка"_w, false, true}, // no "E-": a success
        {"OK E-25: вне года"_w, false, false},
        {"Error#5", true, false}, // the link failed: never a success
        {"E-00", true, false},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        EXPECT_EQ(CheckAnswer(session, directive, c.answer, c.linkFailed), c.ok)
            << WinToUtf8(c.answer);
        // A failure shows exactly one box and a success shows none.
        ASSERT_EQ(dialogs.shown().size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
            EXPECT_EQ(dialogs.shown()[0].text.find("secret"), std::string::npos);
            // The password is gone from the box, but the server's answer appears in it in full.
            EXPECT_NE(dialogs.shown()[0].text.find(c.answer), std::string::npos);
        }
    }
}

TEST(AnswerChecks, MainCaptionNamesTheUser)
{
    std::string caption;
    Session session;
    QObject::connect(&session, &Session::MainCaptionChanged,
                     [&](const std::string &c) { caption = c; });
    session.UserName = "IVAN";
    session.SetMainCaption();
    // The caption begins with the user name. Nothing follows the base label here.
    EXPECT_EQ(caption, "IVAN, база: "_w);
}
