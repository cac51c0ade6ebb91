// Starting a timer that may already run: the Delphi timers' `Enabled :=
// True`, which leaves a running timer in its phase.
#pragma once

#include <QTimer>

namespace qdm {

// Starts a stopped timer; a running one keeps its phase.
inline void EnableTimer(QTimer *timer)
{
    if (timer && !timer->isActive())
        timer->start();
}

} // namespace qdm
