// The options window as the program keeps it: made when first asked for,
// while its clock, the login's user list and journal look work without it
// and reach it once made.
#include "mainwindow/ui/OptionsWindowOnDemand.h"

#include "MainWindowParts.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "settings/ui/TOptionsForm.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/TestLogins.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

class OptionsWindowOnDemandTest : public ::testing::Test {
protected:
    OptionsWindowOnDemandTest()
    {
        InitExeDir();
        test::MarkLoggedIn(S);
        QObject::connect(
            &options, &OptionsWindowOnDemand::JournalLookChosen,
            [this](bool Traditional, bool Table) { looks.emplace_back(Traditional, Table); });
    }
    template <class T> T *Find(const char *name) const
    {
        return options.IfMade() ? options.IfMade()->findChild<T *>(QString::fromLatin1(name))
                                : nullptr;
    }
    QAction *Clock() const { return commands[Command::TimeMenue]; }
    bool Stored(const keys::BoolKey &key) const
    {
        return ProfileFile(QdmIniPath()).ReadBool(key.Section, key.Key, key.Default);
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
    OptionsWindowOnDemand options{S, form, dispatcher};
    std::vector<std::pair<bool, bool>> looks;
};

} // namespace

TEST_F(OptionsWindowOnDemandTest, TheLoginAndTheClockWorkWithoutTheWindowWhichShowsThemOnceMade)
{
    EXPECT_EQ(options.IfMade(), nullptr);
    EXPECT_TRUE(options.Clock().ClockTimer()->isActive());
    options.Clock().ClockTimerTimer(QTime(10, 15, 0));
    EXPECT_EQ(Clock()->text(), "Toronto: 10:15:00");
    EXPECT_EQ(Clock()->menu()->actions()[1]->text(), "Moscow: 18:15:00");

    // The login: the user list emptied, the journal look applied and
    // written as the window's buttons would, the server's list arriving.
    options.ClearUserList();
    options.ApplyJournalView(false, true);
    EXPECT_EQ(looks, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_FALSE(Stored(keys::JournalTraditional));
    EXPECT_TRUE(Stored(keys::JournalTable));
    emit dispatcher.UsersListArrived({"SVETA", "ANNA"}, {true, false});
    options.ShowSessionValues();
    EXPECT_EQ(options.IfMade(), nullptr);

    commands[Command::N8]->trigger();
    ASSERT_NE(options.IfMade(), nullptr);
    EXPECT_TRUE(options.IfMade()->isVisible());
    auto *users = Find<QListWidget>("CheckListBoxUsers");
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->count(), 2);
    EXPECT_EQ(users->item(0)->text(), "ANNA");
    EXPECT_EQ(users->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(Find<QRadioButton>("JournalTable")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("JournalTraditional")->isChecked());
    EXPECT_EQ(looks.size(), 1u); // shown, not applied again

    // The window's clock tab edits the clock that keeps running; its
    // captions reach the menu once, through the clock.
    Find<QLineEdit>("City1")->setText(QStringLiteral("Lima"));
    options.Clock().ClockTimerTimer(QTime(7, 5, 0));
    EXPECT_EQ(Clock()->text(), "Lima: 7:05:00");

    // From now on the login's steps go to the window.
    options.ClearUserList();
    EXPECT_EQ(users->count(), 0);
    options.ApplyJournalView(true, false);
    EXPECT_TRUE(Find<QRadioButton>("JournalTraditional")->isChecked());
    EXPECT_TRUE(Stored(keys::JournalTraditional));
    EXPECT_EQ(looks.back(), std::make_pair(true, false));
}

TEST_F(OptionsWindowOnDemandTest, AListClearedBeforeTheWindowIsMadeIsNotShown)
{
    emit dispatcher.UsersListArrived({"ANNA"}, {true});
    options.ClearUserList();
    commands[Command::N9]->trigger();
    ASSERT_NE(options.IfMade(), nullptr);
    EXPECT_EQ(options.IfMade()->PageControl1()->currentIndex(), TOptionsForm::Period);
    EXPECT_EQ(Find<QListWidget>("CheckListBoxUsers")->count(), 0);
}
