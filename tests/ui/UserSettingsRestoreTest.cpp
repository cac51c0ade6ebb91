// The login's per-user steps on the main window and the options window,
// over a scripted server: regimes and the idle time-out, sounds, the user
// list, the left pane and the saved form pages; then the two idle timers.
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/IdleTimers.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/OpenFormsRestore.h"
#include "mainwindow/ui/OptionsWindowJoints.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "platform/ProfileFile.h"
#include "settings/OpenFormsRecord.h"
#include "settings/ui/TOptionsForm.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/TestLogins.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

class UserSettingsRestoreTest : public ::testing::Test {
protected:
    UserSettingsRestoreTest()
    {
        InitExeDir();
        test::MarkLoggedIn(S);
        S.ClearLoginTables();
        for (const char *name : {"PLAN", "BALANS", "OBOR"})
            S.AppendFormsRegistryRow(name, std::string("Caption ") + name);
        ConnectOptionsWindow(options, form, dispatcher);
        hooks.SetOptionsForm(&options);
        hooks.SetIdleTimers(&idle);
        link.respond = [this](const LinkRequest &r) -> test::FakeReply {
            return S.Credentials == "REG\xB7\xB7"
                       ? "E-06 Не указан пароль. Зарегистрируйтесь снова"_w
                       : "form " + r.Request;
        };
    }
    std::string Path() const { return home.dir() + "REG.ini"; }
    TMyTabSheet *Page(const std::string &caption) const
    {
        return qobject_cast<TMyTabSheet *>(
            FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"), caption));
    }

    test::TempHome home;
    Session S;
    test::ScriptedDialogs dialogs{S};
    test::FakeLink link{S};
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    IdleTimers idle{form, dispatcher};
    TOptionsForm options{S};
    LoginWindowSide hooks{form, dispatcher};
};

} // namespace

TEST_F(UserSettingsRestoreTest, RegimesSetTheControlsAndTheIdleTimeOut)
{
    struct Case {
        const char *minutes;
        bool on;
        int interval;
    };
    for (const Case &c : {Case{"5", true, 300000}, Case{"0", false, 0}, Case{"abc", false, 0}}) {
        home.writeFile("REG.ini", std::string("[Regimes]\r\nUseServerCache=1\r\nTimeoutValue=") +
                                      c.minutes + "\r\n");
        S.IdleFlag = false;
        test::Named<QTimer>(idle, "TimerToCloseInactive")->stop();
        hooks.LoadRegimes(Path());
        EXPECT_TRUE(S.CurrentHeaderRegimes.UseServerCache);
        EXPECT_TRUE(options.findChild<QCheckBox *>("UseServerCache")->isChecked());
        EXPECT_EQ(options.findChild<QLineEdit *>("TimeoutValue")->text().toStdString(), c.minutes);
        EXPECT_EQ(test::Named<QTimer>(idle, "TimeOutTimer")->isActive(), c.on) << c.minutes;
        if (c.on) {
            EXPECT_EQ(test::Named<QTimer>(idle, "TimeOutTimer")->interval(), c.interval);
        }
        EXPECT_TRUE(S.IdleFlag);
        EXPECT_TRUE(test::Named<QTimer>(idle, "TimerToCloseInactive")->isActive());
        // An exchange's end does not start a time-out that is off.
        idle.StartTimeOutTimer();
        EXPECT_EQ(test::Named<QTimer>(idle, "TimeOutTimer")->isActive(), c.on) << c.minutes;
    }
}

TEST_F(UserSettingsRestoreTest, SoundsUsersAndTheClientFormsDirectoryReachTheOptionsWindow)
{
    home.writeFile("REG.ini", "[Sounds]\r\nGeneralErrorSoundEdit=/snd/err.wav\r\n");
    hooks.LoadSounds(Path());
    EXPECT_EQ(options.findChild<QLineEdit *>("OperRegSuccessEdit")->text(), "A,C,");
    EXPECT_EQ(S.Sounds.GeneralErrorSoundEdit, "/snd/err.wav");

    options.SetUsers({"ANNA"}, {false});
    hooks.ClearUserList();
    EXPECT_EQ(options.findChild<QListWidget *>("CheckListBoxUsers")->count(), 0);

    hooks.ScanClientForms("/forms/");
    EXPECT_EQ(options.findChild<QLineEdit *>("ClientFormsEdit")->text(), "/forms/");
}

// Count 3, active 1: pages 0 and 2 first, then page 1, which becomes the
// active page and is asked for at once; the journal is the existing page.
TEST_F(UserSettingsRestoreTest, SavedPagesComeBackTheActiveOneLast)
{
    ASSERT_TRUE(WriteOpenFormsRecord(Path(),
                                     {{JournalPageCaption(), "J O MC=1,1 1,1 USER=REG", ""},
                                      {"Caption BALANS", "R BALANS\xB7", JournalPageCaption()},
                                      {"Caption OBOR",
                                       "R OBOR\xB7"
                                       "2\xB7",
                                       "Caption BALANS"}},
                                     1));
    ProfileFile(Path()).WriteInteger("Layout", "TreeOrCMD", 2);
    ProfileFile(Path()).WriteString("BALANS", "Pin", "1");
    hooks.RestoreOpenForms(Path());

    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl2")->currentIndex(), 2);
    TMyTabSheet *balans = Page("Caption BALANS");
    TMyTabSheet *obor = Page("Caption OBOR");
    ASSERT_NE(balans, nullptr);
    ASSERT_NE(obor, nullptr);
    EXPECT_LT(test::Named<PageTabs>(form, "PageControl1")->indexOf(obor),
              test::Named<PageTabs>(form, "PageControl1")->indexOf(balans));
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentWidget(), balans);
    EXPECT_EQ(obor->Hint(), "\xB7R OBOR\xB7"
                            "2\xB7");
    EXPECT_EQ(obor->PageStamp(), "000"); // stale until shown
    EXPECT_EQ(obor->HelpKeyword(), "Caption BALANS");
    EXPECT_EQ(balans->FormName(), "BALANS");
    EXPECT_TRUE(test::Named<QToolButton>(form, "PinButton")->isChecked());
    // Only the active page is asked for.
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, "\xB7R BALANS\xB7");
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->count(),
              3); // the journal, OBOR, BALANS
}

TEST_F(UserSettingsRestoreTest, WithoutAnActivePageNothingIsAskedAndUnknownFormsStayAway)
{
    S.FormsRegistry[4].Caption.clear(); // a form without a caption
    home.writeFile("REG.ini", "[OpenForms]\r\nCount=3\r\nFormCaption0=Caption PLAN\r\n"
                              "FormHint0=R PLAN\xFA\r\nFormCaption1=Caption BALANS\r\n"
                              "FormHint1=R BALANS\xFA\r\n");
    hooks.RestoreOpenForms(Path());
    EXPECT_NE(Page("Caption PLAN"), nullptr);
    EXPECT_EQ(Page("Caption BALANS"), nullptr); // its caption is empty: no page
    EXPECT_EQ(Page("-"), nullptr);              // a page missing from the record
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentIndex(), 0);
}

TEST_F(UserSettingsRestoreTest, AMissingUserFileLeavesEverythingAsItWas)
{
    S.Regimes.TimeoutValue = "3";
    test::Named<PageTabs>(form, "PageControl2")->setCurrentIndex(3);
    hooks.LoadRegimes(Path());
    hooks.RestoreOpenForms(Path());
    EXPECT_EQ(S.Regimes.TimeoutValue, "3");
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl2")->currentIndex(), 0);
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->count(), 1);
}

// A client form's page keeps only its first line in the record; the form's
// text comes back from its file, found whatever the case of its name.
TEST_F(UserSettingsRestoreTest, AClientFormPageReadsItsFormAgain)
{
    const std::string dir = Utf8ToWin(home.dir()) + "Forms/";
    std::filesystem::create_directories(home.path() / "Forms");
    home.writeFile("Forms/Balans.rpt", "XX*Balance\r\nLINE 2\r\n");
    const std::string saved = "G " + UpperCaseWin(dir) + "BALANS";
    EXPECT_EQ(ClientFormRequest(saved), "\xB7" + saved + "\r\nXX*Balance\r\nLINE 2\r\n");
    EXPECT_EQ(ClientFormRequest("G /NOWHERE/X"), "\xB7G /NOWHERE/X");
}

// The idle time-out: after a whole interval without an exchange the
// password is dropped and every shown form page is asked again, so that it
// shows the server's refusal; a closed page stays closed.
TEST_F(UserSettingsRestoreTest, IdleTimeOutDropsThePasswordAndAsksTheShownPagesAgain)
{
    for (const char *name : {"PLAN", "BALANS"}) {
        auto *sheet = main.pages.SheetOf(pages.Add(std::string("Caption ") + name, name));
        sheet->SetHint("\xB7R " + std::string(name) + "\xB7");
        sheet->SetPageStamp("ST1");
    }
    pages.ClosePage(Page("Caption BALANS")->Index());
    S.IdleFlag = false;
    idle.TimeOutTimerTimer(); // an exchange came in between: nothing
    EXPECT_TRUE(S.LoggedIn);
    EXPECT_TRUE(S.IdleFlag);
    idle.TimeOutTimerTimer();
    EXPECT_FALSE(S.LoggedIn);
    EXPECT_EQ(S.Credentials, "REG\xB7\xB7");
    EXPECT_EQ(Page("Caption BALANS")->PageStamp(), "000");
    EXPECT_FALSE(Page("Caption BALANS")->TabVisible());
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, "\xB7R PLAN\xB7");
    EXPECT_EQ(link.sent[0].credentials, "REG\xB7\xB7");
    EXPECT_TRUE(S.IdleFlag);
    idle.TimeOutTimerTimer(); // logged out: the ticks change nothing more
    EXPECT_EQ(link.sent.size(), 1u);
}

// Few pages open: every close time moves on by the whole delay, also when it
// is an hour or more. More open than kept: the expired page that is not
// active closes.
TEST_F(UserSettingsRestoreTest, ThePageAutoCloseCountsWholeMinutes)
{
    std::vector<TMyTabSheet *> sheets;
    for (const char *name : {"PLAN", "BALANS"}) {
        auto *sheet = main.pages.SheetOf(pages.Add(std::string("Caption ") + name, name));
        sheets.push_back(sheet);
    }
    S.Regimes.AutoCloseMinutesText = "90";
    const QDateTime before = QDateTime::currentDateTime();
    idle.TimerToCloseInactiveTimer();
    EXPECT_GE(before.secsTo(sheets[0]->CloseTime()), 90 * 60 - 1);
    EXPECT_LE(before.secsTo(sheets[0]->CloseTime()), 90 * 60 + 5);
    EXPECT_TRUE(test::Named<QTimer>(idle, "TimerToCloseInactive")->isActive());

    S.Regimes.MinOpenFormsText = "2";
    pages.SetCurrent(sheets[0]->Index());
    sheets[0]->SetCloseTime(before.addSecs(-60));
    sheets[1]->SetCloseTime(before.addSecs(-60));
    idle.TimerToCloseInactiveTimer();
    EXPECT_TRUE(sheets[0]->TabVisible()); // the active page stays
    EXPECT_FALSE(sheets[1]->TabVisible());
}
