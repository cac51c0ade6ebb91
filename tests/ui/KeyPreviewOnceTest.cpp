// The main window hands every key pressed to its key map once: also when
// the key's handler moves the focus to a parent of the control that had it
// (a command that closes a cell editor), so F7 cannot register twice.
#include "MainWindowParts.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "mainwindow/ui/TForm1.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qdm;

TEST(KeyPreview, AKeyIsHandedOnOnceWhenItsHandlerMovesTheFocus)
{
    test::TempHome home;
    Session S;
    test::ScriptedDialogs dialogs{S};
    test::FakeLink link{S};
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    // An editor's panel on the main window, holding an edit.
    auto *parent = new QWidget;
    form.PlaceEditor(parent);
    auto *edit = new QLineEdit(parent);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    std::vector<int> keys;
    QObject::connect(&form, &TForm1::KeyPressed, [&](int key, Qt::KeyboardModifiers) {
        keys.push_back(key);
        parent->setFocusPolicy(Qt::StrongFocus);
        parent->setFocus(); // the editor closes, its parent takes the focus
    });
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    f7.setTimestamp(1000);
    QApplication::sendEvent(edit, &f7); // the edit ignores F7: it travels up
    EXPECT_EQ(keys, (std::vector<int>{118}));
    // The next key is handed on again.
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    f8.setTimestamp(1001);
    QApplication::sendEvent(parent, &f8);
    EXPECT_EQ(keys, (std::vector<int>{118, 119}));
}
