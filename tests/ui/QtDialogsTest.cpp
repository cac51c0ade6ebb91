/*
 * Tests QtDialogs::Show against real QMessageBox windows. Before each Show a zero-delay timer is
 * queued; it fires inside the box's own modal loop, finds the box as the active modal widget,
 * reads it and presses or keys it shut. The tests check, in turn, the answer mapping, the Russian
 * standard buttons and where the focus and activation go once the box closes.
 */
#include "mainwindow/ui/QtDialogs.h"

#include "core/Win1251.h"
#include "mainwindow/ui/QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Presses `button` on the next message box that opens, and notes its text.
void PressOnNextBox(QMessageBox::StandardButton button, QString &text, QString &title)
{
    // A zero-delay timer runs only after Show has entered the box's event loop, so the box is the
    // active modal widget by then; if no box is found, nothing is pressed and Show keeps waiting.
    QTimer::singleShot(0, [button, &text, &title] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        title = box->windowTitle();
        // A button the box does not have is not clicked, which leaves the box open.
        if (QAbstractButton *b = box->button(button))
            b->click();
    });
}

} // namespace

TEST(QtDialogs, ShowsTheTextAndReturnsThePressedButton)
{
    // The title check below expects this display name in every box's title.
    QApplication::setApplicationDisplayName("QDM");
    QtDialogs dialogs;
    struct Case {
        BoxButtons buttons;
        QMessageBox::StandardButton press;
        BoxAnswer answer;
    };
    // Each case pairs the buttons offered, the button pressed and the answer Show must return for
    // it.
    const Case cases[] = {
        {BoxButtons::YesNo, QMessageBox::Yes, BoxAnswer::Yes},
        {BoxButtons::YesNo, QMessageBox::No, BoxAnswer::No},
        {BoxButtons::Ok, QMessageBox::Ok, BoxAnswer::Ok},
        {BoxButtons::YesNoCancel, QMessageBox::Cancel, BoxAnswer::Cancel},
    };
    for (const auto &c : cases) {
        QString text, title;
        PressOnNextBox(c.press, text, title);
        EXPECT_EQ(
            dialogs.Show(BoxKind::Confirmation, "", "Вы уверены?"_w, c.buttons, BoxAnswer::No),
            c.answer);
        EXPECT_EQ(text, QString::fromUtf8("Вы уверены?"));
        EXPECT_TRUE(title.contains("QDM"));
    }
}

TEST(QtDialogs, StandardButtonsSpeakRussian)
{
    // The translator stays installed only for this one box; it is removed before it is deleted, so
    // later boxes show untranslated buttons again.
    QTranslator *translator = InstallQtRussianTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qtbase_ru.qm missing: run bash scripts/setup-deps.sh";
    QStringList buttons;
    QTimer::singleShot(0, [&buttons] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *b : box->buttons())
            buttons << b->text().remove('&');
        box->button(QMessageBox::No)->click();
    });
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.Show(BoxKind::Confirmation, "", "?", BoxButtons::YesNoCancel, BoxAnswer::No),
              BoxAnswer::No);
    QCoreApplication::removeTranslator(translator);
    delete translator;
    // Sorting makes the check independent of the button order; the expected list is already in
    // sorted order.
    buttons.sort();
    EXPECT_EQ(buttons, QString::fromUtf8("Да,Нет,Отмена").split(','));
}

// Closed with Enter or Esc, a box gives the keyboard back to the control
// that had it, its window active again (nobody else does without a window
// manager); a box opened while a window that stays on top is shown opens
// above it.
TEST(QtDialogs, TheKeyboardGoesBackToTheControlThatHadIt)
{
    QWidget window;
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    second->move(0, 40);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    second->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), second) << "the platform gives no focus";

    // This window is shown only on the Escape pass, so only that box is expected to carry the
    // stays-on-top flag.
    QWidget onTop(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    QtDialogs dialogs;
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        onTop.setVisible(key == Qt::Key_Escape);
        bool boxOnTop = false;
        QTimer::singleShot(0, [key, &boxOnTop] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxOnTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // The key goes to the box's focused button if there is one, otherwise to the box
            // itself.
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
        });
        dialogs.Show(BoxKind::Information, "", "?", BoxButtons::Ok, BoxAnswer::Ok);
        // Pending events are processed so the focus and activation that follow the closing are in
        // place before the checks.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), second) << key;
        EXPECT_EQ(QApplication::activeWindow(), &window) << key;
        EXPECT_EQ(boxOnTop, key == Qt::Key_Escape);
    }
    // The first line edit, which never had the focus, must not get it.
    EXPECT_NE(first, QApplication::focusWidget());
}
