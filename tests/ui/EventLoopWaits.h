// Waiting in window tests: the event loop run until a condition holds, and
// the pop-up answer window of a caption.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace qdm::test {

// Runs the event loop until Done() holds or Ms milliseconds have passed;
// whether Done() holds.
template <class F> bool RunUntil(F Done, int Ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < Ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

// The window among Owner's children captioned Caption; null when none.
inline QWidget *WindowCaptioned(const QWidget *Owner, const QString &Caption)
{
    for (QWidget *w : Owner->findChildren<QWidget *>())
        if (w->isWindow() && w->windowTitle() == Caption)
            return w;
    return nullptr;
}

} // namespace qdm::test
