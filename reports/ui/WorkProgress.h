// The progress box of a long piece of work done on the window's thread in
// steps: the work asks `Stop()` between its steps. Until the work has run
// for half a second the box stays hidden and the user's keys and clicks
// wait (so no second command starts inside the work), while the windows
// keep their picture; then the box shows, modal, with its text and
// "Отмена", and the windows answer again. Timers and sockets wait
// throughout, as in the link's wait. The hourglass shows throughout.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <string>

namespace qdm {

class WorkProgress {
public:
    // Text: what the box says (Windows-1251).
    explicit WorkProgress(const std::string &Text, int ShowAfterMs = 500);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Lets the windows answer; true when the user pressed "Отмена".
    bool Stop();
    bool Shown() const { return m_box.isVisible(); }

private:
    QProgressDialog m_box;
    QElapsedTimer m_running;
    bool m_canceled = false; // "Отмена", Esc or the window's close button
};

} // namespace qdm
