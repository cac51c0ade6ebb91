/*
 * Holds one process-wide set of hooks through which the link reaches the cursor, the timers, the
 * status bar, sleeping and two options. Each call falls back when its hook is empty: cursor 0,
 * nothing done, a real sleep, or false.
 */
#include "link/LinkHooks.h"

#include <chrono>
#include <thread>

namespace qdm {

namespace {

LinkHooks &Installed()
{
    // Created on first use and shared by every call.
    static LinkHooks hooks;
    return hooks;
}

} // namespace

const LinkHooks &GetLinkHooks()
{
    return Installed();
}

LinkHooks SetLinkHooks(LinkHooks hooks)
{
    // The previous set is returned, so that passing it back later restores it.
    LinkHooks previous = std::move(Installed());
    Installed() = std::move(hooks);
    return previous;
}

namespace linkhooks {

int CurrentCursor()
{
    const auto &h = Installed();
    return h.currentCursor ? h.currentCursor() : 0;
}

void SetCursor(int cursor)
{
    if (const auto &h = Installed(); h.setCursor)
        h.setCursor(cursor);
}

void StopTimeOutTimer()
{
    if (const auto &h = Installed(); h.stopTimeOutTimer)
        h.stopTimeOutTimer();
}

void StartTimeOutTimer()
{
    if (const auto &h = Installed(); h.startTimeOutTimer)
        h.startTimeOutTimer();
}

void RedrawStatusBar()
{
    if (const auto &h = Installed(); h.redrawStatusBar)
        h.redrawStatusBar();
}

void Sleep(int ms)
{
    // An installed sleep hook replaces the real sleep entirely, even for ms of 0 or less.
    if (const auto &h = Installed(); h.sleep) {
        h.sleep(ms);
        return;
    }
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool PingBeforeRequest()
{
    const auto &h = Installed();
    return h.pingBeforeRequest ? h.pingBeforeRequest() : false;
}

bool SafeDuvo()
{
    const auto &h = Installed();
    return h.safeDuvo ? h.safeDuvo() : false;
}

} // namespace linkhooks

// The cursor in place at construction is the one `Restore` brings back.
CursorKeeper::CursorKeeper() : m_saved(linkhooks::CurrentCursor())
{
}

void CursorKeeper::Hourglass()
{
    linkhooks::SetCursor(HourglassCursor);
}

void CursorKeeper::Restore()
{
    // Only the first call restores. Later calls do nothing, so every way out may call it.
    if (m_restored)
        return;
    m_restored = true;
    linkhooks::SetCursor(m_saved);
}

} // namespace qdm
