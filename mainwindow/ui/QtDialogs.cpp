#include "mainwindow/ui/QtDialogs.h"

#include "core/Win1251.h"

#include <QApplication>
#include <QMessageBox>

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

} // namespace

BoxAnswer QtDialogs::Show(BoxKind kind, const std::string &caption, const std::string &text,
                          BoxButtons buttons, BoxAnswer defaultAnswer)
{
    const QString title =
        caption.empty() ? QApplication::applicationDisplayName() : WinToQString(caption);
    QMessageBox box(IconOf(kind), title, WinToQString(text), ButtonsOf(buttons),
                    QApplication::activeWindow());
    if (ButtonsOf(buttons) & ButtonOf(defaultAnswer))
        box.setDefaultButton(ButtonOf(defaultAnswer));
    switch (box.exec()) {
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
