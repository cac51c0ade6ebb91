// The controls of a window found by their component names, as a test
// reaches them: the windows keep their controls to themselves.
#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace qdm::test {

// The control of Root (a window, or anything owning controls) named Name;
// the test fails when there is none.
template <class T = QWidget> T *Named(const QObject &Root, const char *Name)
{
    T *found = Root.findChild<T *>(QString::fromLatin1(Name));
    EXPECT_NE(found, nullptr) << Name;
    return found;
}
template <class T = QWidget> T *Named(const QObject *Root, const char *Name)
{
    return Named<T>(*Root, Name);
}

// Status panel Index (0..3) of the main window, with the texts given it so
// far (a text the window puts on at its next turn goes on first).
inline QLabel *StatusPanel(const QObject &MainWindow, int Index)
{
    QCoreApplication::sendPostedEvents(const_cast<QObject *>(&MainWindow), QEvent::MetaCall);
    return Named<QLabel>(MainWindow, QStringLiteral("StatusPanel%1").arg(Index).toLatin1().data());
}
inline QLabel *StatusPanel(const QObject *MainWindow, int Index)
{
    return StatusPanel(*MainWindow, Index);
}

} // namespace qdm::test
