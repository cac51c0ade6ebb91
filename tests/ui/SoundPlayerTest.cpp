// Sounds played by a player program of the system: started without a shell
// and without waiting, and a missing or failing player said once.
#include "settings/SoundPlayer.h"

#include "EventLoopWaits.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/SoundSettings.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// Fixture: a session whose status posts are kept as (panel, text) pairs in the order they arrive,
// and a work directory for player scripts.
class SoundPlayerTest : public ::testing::Test {
protected:
    SoundPlayerTest()
    {
        // Every status post is recorded, so a test can count them and check that a failure is said
        // only once.
        QObject::connect(&S, &Session::StatusPosted, [this](const std::string &t, int panel) {
            status.push_back({panel, t});
        });
    }
    // Writes a /bin/sh script with the given body and gives it owner rwx permissions so it can run
    // as a player; returns its path.
    std::string Script(const char *name, const std::string &body) const
    {
        const fs::path p = work.path() / name;
        QFile f(QString::fromStdString(p.string()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body + "\n").c_str());
        f.close();
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    test::TempDir work;
    Session S;
    std::vector<std::pair<int, std::string>> status;
};

} // namespace

TEST_F(SoundPlayerTest, WithoutAPlayerTheStatusBarSaysSoOnce)
{
    // Both candidate players are missing, so no program can be started.
    SoundPlayer player(
        S, {QStringLiteral("/nonexistent/aplay"), QStringLiteral("qdm-no-such-player")});
    player.Play("a.wav");
    player.Play("b.wav");
    // Two plays but one status text: the missing player is reported once, not on each play.
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].first, 0);
    EXPECT_EQ(WinToUtf8(status[0].second),
              "Звук не воспроизводится: не найдена программа aplay или paplay");
}

TEST_F(SoundPlayerTest, AFailingPlayerIsSaidOnceAndNothingWaits)
{
    SoundPlayer player(S, {QString::fromStdString(Script("fails", "exit 1"))});
    QElapsedTimer t;
    t.start();
    player.Play("a.wav");
    // Play returns before the script ends, so the player is started and not waited for.
    EXPECT_LT(t.elapsed(), 1000); // started, not waited for
    ASSERT_TRUE(test::RunUntil([&] { return player.FailureShown(); }, 5000));
    player.Play("b.wav");
    // The always-false predicate just runs the event loop for 300 ms, letting the second player's
    // exit be handled before the status count is checked.
    test::RunUntil([] { return false; }, 300); // the second player ends too
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(WinToUtf8(status[0].second), "Не удалось воспроизвести звук a.wav");
}

// The file is one argument of the program: blanks, quotes and ";" in its
// name reach it unchanged, nothing is run by a shell.
TEST_F(SoundPlayerTest, ThePlayerGetsTheFileAsItsOneArgument)
{
    const std::string out = (work.path() / "out").string();
    SoundPlayer player(S, {QString::fromStdString(
                              Script("player", "printf '%s|%s' \"$#\" \"$1\" > '" + out + "'"))});
    // The name holds a blank, a quote, a ";" and a touch command; if a shell read it, the file
    // "owned" would appear.
    const std::string name = "/snd/my ding'; touch " + (work.path() / "owned").string() + ".wav";
    S.PlaySoundFile(name); // no such file: nothing is played
    player.Play(Utf8ToWin(name));
    ASSERT_TRUE(test::RunUntil([&] { return fs::exists(out) && fs::file_size(out) > 0; }, 5000));
    QFile f(QString::fromStdString(out));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The script prints its argument count and first argument, so "1|" plus the name shows exactly
    // one argument, unchanged.
    EXPECT_EQ(f.readAll().toStdString(), "1|" + name);
    EXPECT_FALSE(fs::exists(work.path() / "owned"));
    test::RunUntil([] { return false; }, 300);
    EXPECT_TRUE(status.empty());
}

TEST(SoundChooser, StartsInTheSystemsSoundsAndTakesExtensionsInAnyCase)
{
    EXPECT_EQ(SoundChooserDirectory(), "/usr/share/sounds");
    const QString filter = SoundChooserFilter();
    // Keeps the text after the first "(" and drops the last character, leaving the space-separated
    // wildcard patterns.
    const QString patterns = filter.section(QLatin1Char('('), 1).chopped(1);
    auto matches = [&](const QString &file) {
        for (const QString &p : patterns.split(QLatin1Char(' ')))
            if (QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(file).hasMatch())
                return true;
        return false;
    };
    for (const char *yes : {"ding.wav", "ding.WAV", "ding.Wav", "a.mp3", "a.MP3", "a.Mp3"})
        EXPECT_TRUE(matches(QString::fromLatin1(yes))) << yes;
    // "a.wav.txt" shows that a pattern must match the whole name, not just contain the extension.
    for (const char *no : {"a.ogg", "wav", "a.wav.txt"})
        EXPECT_FALSE(matches(QString::fromLatin1(no))) << no;
}

TEST(SoundSettings, AUserFileWithoutSoundsGivesTheDefaultTexts)
{
    test::TempHome home;
    Session S;
    const std::string path = home.dir() + "REG.ini";
    LoadSounds(S, path);
    EXPECT_EQ(S.Sounds.OperRegSuccessEdit, "A,C,");
    EXPECT_EQ(S.Sounds.GeneralErrorSoundEdit, "A,C,");
    S.Sounds.OperRegSuccessEdit = "/snd/ok.wav";
    ASSERT_TRUE(SaveSounds(S, path));
    // A new session reads the saved path from the file, so the value comes from disk, not from
    // memory.
    Session fresh;
    LoadSounds(fresh, path);
    EXPECT_EQ(fresh.Sounds.OperRegSuccessEdit, "/snd/ok.wav");
}
