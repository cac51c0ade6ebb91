// What the server link needs from the main window, as replaceable hooks.
//
// The link runs on the GUI thread but never touches a widget: the cursor,
// the status bar redraw, `TimeOutTimer`, the options it reads and even its
// sleeps go through `LinkHooks`. Until the main window installs its own,
// every hook does nothing (the sleep really sleeps, the options keep their
// defaults: no ping before a request, no "safe" data stamp). Tests install
// hooks that record calls and skip the sleeps.
//
// Status panel texts go through `ShowStatus` (core/AnswerChecks.h) and
// message boxes through core/UserDialogs.h; they are not repeated here.
#pragma once

#include <functional>

namespace qdm {

// The cursor id that means "hourglass" (Qt::WaitCursor's value, so the
// windows layer can hand ids straight to Qt).
inline constexpr int HourglassCursor = 3;

struct LinkHooks {
    // The cursor in use, and setting one. The link remembers the cursor,
    // shows `HourglassCursor` while it waits and puts the remembered one back.
    std::function<int()> currentCursor;
    std::function<void(int cursor)> setCursor;
    // `TimeOutTimer`: stopped at the start of every exchange, started again
    // (a fresh interval) on every way out.
    std::function<void()> stopTimeOutTimer;
    std::function<void()> startTimeOutTimer;
    // Repaints the main window's status bar at once (connection and rate
    // icons, "On-line").
    std::function<void()> redrawStatusBar;
    // Blocks the calling thread for `ms` milliseconds.
    std::function<void(int ms)> sleep;
    // The options window's check boxes "Ping перед запросом" and
    // "Безопасный DUVO".
    std::function<bool()> pingBeforeRequest;
    std::function<bool()> safeDuvo;
};

// The installed hooks; members left empty behave as described above.
const LinkHooks &GetLinkHooks();
// Installs `hooks` and returns the previous ones, so a test can put them back.
LinkHooks SetLinkHooks(LinkHooks hooks);

// Calls of the hooks with their defaults applied.
namespace linkhooks {
int CurrentCursor();
void SetCursor(int cursor);
void StopTimeOutTimer();
void StartTimeOutTimer();
void RedrawStatusBar();
void Sleep(int ms);
bool PingBeforeRequest();
bool SafeDuvo();
} // namespace linkhooks

// Remembers the cursor in use when made; `Hourglass` shows the hourglass,
// `Restore` puts the remembered cursor back (once; later calls do nothing).
class CursorKeeper {
public:
    CursorKeeper();
    void Hourglass();
    void Restore();

private:
    int m_saved;
    bool m_restored = false;
};

} // namespace qdm
