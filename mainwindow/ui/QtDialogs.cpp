#include "mainwindow/ui/QtDialogs.h"

#include "core/Win1251.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace qdm {
namespace {

QMessageBox::Icon IconOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(BoxButtons buttons)
{
    switch (buttons) {
    case BoxButtons::Ok:
        return QMessageBox::Ok;
    case BoxButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case BoxButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case BoxButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ButtonOf(BoxAnswer a)
{
    switch (a) {
    case BoxAnswer::Ok:
        return QMessageBox::Ok;
    case BoxAnswer::Yes:
        return QMessageBox::Yes;
    case BoxAnswer::No:
        return QMessageBox::No;
    case BoxAnswer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// True while a shown window of the program stays on top of the others (the
// login dialog, the options window).
bool OnTopWindowShown()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

// The main window when it is shown.
QWidget *ShownMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

// The keyboard back where it was before a box: the control that had it, in
// its window made active again (without a window manager nobody else does
// it, and the keys would go nowhere). A control gone or hidden meanwhile
// gives way to its window, then to the main window.
void GiveKeyboardBack(QWidget *Control, QWidget *Window)
{
    QWidget *target = Control && Control->isVisible() ? Control : nullptr;
    if (!target)
        target = Window && Window->isVisible() ? Window : ShownMainWindow();
    if (!target)
        return;
    QWidget *window = target->window();
    window->activateWindow();
    if (target != window)
        target->setFocus(Qt::ActiveWindowFocusReason);
    else if (QWidget *inner = window->focusWidget())
        inner->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

BoxAnswer QtDialogs::Show(BoxKind kind, const std::string &caption, const std::string &text,
                          BoxButtons buttons, BoxAnswer defaultAnswer)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> owner = QApplication::activeWindow();
    const QString title =
        caption.empty() ? QApplication::applicationDisplayName() : WinToQString(caption);
    QMessageBox box(IconOf(kind), title, WinToQString(text), ButtonsOf(buttons), owner);
    // Above a window that stays on top (the login dialog over the main
    // window), or it would open behind it and hold the keyboard unseen.
    if (OnTopWindowShown())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (ButtonsOf(buttons) & ButtonOf(defaultAnswer))
        box.setDefaultButton(ButtonOf(defaultAnswer));
    const int pressed = box.exec();
    GiveKeyboardBack(focus, owner);
    switch (pressed) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    case QMessageBox::Ok:
        return BoxAnswer::Ok;
    default:
        // Closed by the window's close button: the box's escape answer.
        return buttons == BoxButtons::YesNo ? BoxAnswer::No
               : buttons == BoxButtons::Ok  ? BoxAnswer::Ok
                                            : BoxAnswer::Cancel;
    }
}

} // namespace qdm
