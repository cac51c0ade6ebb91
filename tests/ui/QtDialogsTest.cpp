#include "mainwindow/ui/QtDialogs.h"

#include "core/Win1251.h"
#include "mainwindow/ui/QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Presses `button` on the next message box that opens, and notes its text.
void PressOnNextBox(QMessageBox::StandardButton button, QString &text, QString &title)
{
    QTimer::singleShot(0, [button, &text, &title] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        title = box->windowTitle();
        if (QAbstractButton *b = box->button(button))
            b->click();
    });
}

} // namespace

TEST(QtDialogs, ShowsTheTextAndReturnsThePressedButton)
{
    QApplication::setApplicationDisplayName("QDM");
    QtDialogs dialogs;
    struct Case {
        BoxButtons buttons;
        QMessageBox::StandardButton press;
        BoxAnswer answer;
    };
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
    buttons.sort();
    EXPECT_EQ(buttons, QString::fromUtf8("Да,Нет,Отмена").split(','));
}
