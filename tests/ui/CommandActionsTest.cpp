// The commands as actions: a button, a menu item and a key of the key map
// each trigger the command's action once, a disabled command runs from none
// of them, and the buttons show what the action holds.
#include "widgets/CommandActions.h"

#include "FormPageToolsSupport.h"
#include "core/Win1251.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

using namespace qdm;

namespace {

// How often each command ran.
struct Runs {
    explicit Runs(const CommandActions &Actions)
    {
        for (int i = 0; i < CommandCount; ++i) {
            const auto c = static_cast<Command>(i);
            QObject::connect(Actions[c], &QAction::triggered, [this, c] { ++count[c]; });
        }
    }
    // The commands that ran, with how often; those that did not are left out.
    std::map<Command, int> count;
};

} // namespace

TEST(CommandActions, EachCommandIsNamedAfterItsComponent)
{
    CommandActions actions;
    for (int i = 0; i < CommandCount; ++i) {
        const auto c = static_cast<Command>(i);
        EXPECT_STRNE(CommandActions::NameOf(c), "");
        EXPECT_EQ(actions[c]->objectName().toStdString(), CommandActions::NameOf(c));
    }
    EXPECT_EQ(actions[Command::NewButton]->objectName(), "NewButton");
    EXPECT_EQ(actions.Hint(Command::NewButton), "Новое (F7)"_w);
    EXPECT_EQ(actions.Hint(Command::N4), "");
    EXPECT_EQ(WinToQString("Операции"_w), actions[Command::N4]->text());
}

// A menu item that runs another's command runs it once, and only that one.
TEST(CommandActions, AnItemOfAnotherCommandRunsThatCommandOnce)
{
    CommandActions actions;
    Runs runs(actions);
    const std::pair<Command, Command> items[] = {{Command::N4, Command::SpeedButton1},
                                                 {Command::N16, Command::SpeedButton3},
                                                 {Command::SpeedButton9, Command::N7},
                                                 {Command::ReportRange, Command::N9}};
    for (const auto &[item, runsCommand] : items) {
        runs.count.clear();
        actions.Trigger(item);
        EXPECT_EQ(runs.count, (std::map<Command, int>{{item, 1}, {runsCommand, 1}}))
            << CommandActions::NameOf(item);
    }
}

// The button follows its action: enabled, checked, the hint as its tool
// tip; a click runs the command once; a disabled one runs from nowhere.
TEST(CommandActions, AButtonFollowsItsAction)
{
    CommandActions actions;
    Runs runs(actions);
    QToolButton button;
    FollowAction(&button, actions[Command::NewButton]);
    EXPECT_EQ(button.text(), "N");
    EXPECT_EQ(button.toolTip(), WinToQString("Новое (F7)"_w));
    button.click();
    EXPECT_EQ(runs.count[Command::NewButton], 1);

    actions.SetHint(Command::NewButton, "Создать счет 60·60.2·"_w);
    EXPECT_EQ(button.toolTip(), WinToQString("Создать счет 60·60.2·"_w));
    actions.SetHint(Command::NewButton, {});
    EXPECT_EQ(button.toolTip(), QString()); // none, not the button's letter
    EXPECT_EQ(actions.Hint(Command::NewButton), "");

    actions[Command::NewButton]->setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    button.click();
    actions.Trigger(Command::NewButton);
    EXPECT_EQ(runs.count[Command::NewButton], 1);
}

// A switch clicked shows and holds the new state; set by the program, the
// button shows it without running the command.
TEST(CommandActions, ASwitchAndItsButtonKeepOneState)
{
    CommandActions actions;
    Runs runs(actions);
    QCheckBox box;
    QAction *one = actions[Command::ForceOneOperationCheckBox];
    FollowAction(&box, one);
    EXPECT_EQ(box.text(), WinToQString("Одна операция"_w));
    EXPECT_TRUE(box.isCheckable());
    box.click();
    EXPECT_TRUE(one->isChecked());
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(runs.count[Command::ForceOneOperationCheckBox], 1);
    one->setChecked(false);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(runs.count[Command::ForceOneOperationCheckBox], 1);
    // "Сбор группы" waits for the journal: disabled until then.
    QCheckBox group;
    FollowAction(&group, actions[Command::CollectGroupOperationCheckBox]);
    EXPECT_FALSE(group.isEnabled());
}

namespace {

class CommandsOfTheFrame : public test::FormPageToolsFixture {
protected:
    template <class T> T *Named(const char *Name) const
    {
        return form.findChild<T *>(QString::fromLatin1(Name));
    }
    void Key(int Key, Qt::KeyboardModifiers Shift = {}) { emit form.KeyPressed(Key, Shift); }
};

} // namespace

// The journal button, from the tool bar and from "Операции", and the
// operation commands from the tool bar and from their keys: each runs its
// command once.
TEST_F(CommandsOfTheFrame, ToolBarMenuAndKeysRunACommandOnce)
{
    Runs runs(commands);
    Named<QToolButton>("SpeedButton1")->click();
    EXPECT_EQ(runs.count, (std::map<Command, int>{{Command::SpeedButton1, 1}}));
    runs.count.clear();
    QMenu *documents = Named<QMenuBar>("MainMenu1")->findChild<QMenu *>("N3");
    ASSERT_NE(documents, nullptr);
    ASSERT_TRUE(documents->actions().contains(commands[Command::N4]));
    commands[Command::N4]->trigger();
    EXPECT_EQ(runs.count, (std::map<Command, int>{{Command::N4, 1}, {Command::SpeedButton1, 1}}));

    struct KeyCase {
        int key;
        Qt::KeyboardModifiers shift;
        Command command;
    };
    for (const KeyCase &k :
         {KeyCase{117, {}, Command::LeafButton}, KeyCase{118, {}, Command::NewButton},
          KeyCase{118, Qt::ShiftModifier, Command::ReplaceButton},
          KeyCase{119, {}, Command::DeleteButton}, KeyCase{120, {}, Command::SpeedButton7}}) {
        SCOPED_TRACE(CommandActions::NameOf(k.command));
        runs.count.clear();
        Key(k.key, k.shift);
        EXPECT_EQ(runs.count, (std::map<Command, int>{{k.command, 1}}));
        runs.count.clear();
        Named<QToolButton>(CommandActions::NameOf(k.command))->click();
        EXPECT_EQ(runs.count, (std::map<Command, int>{{k.command, 1}}));
    }
    dialogs.clear();
}

// A command switched off runs neither from its button nor from its key.
TEST_F(CommandsOfTheFrame, ADisabledCommandRunsFromNowhere)
{
    Runs runs(commands);
    commands[Command::NewButton]->setEnabled(false);
    EXPECT_FALSE(Named<QToolButton>("NewButton")->isEnabled());
    Key(118);
    Named<QToolButton>("NewButton")->click();
    EXPECT_TRUE(runs.count.empty());
}
