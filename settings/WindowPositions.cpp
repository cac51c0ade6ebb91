/*
 * Turns saved window bounds in "qdm.ini" into bounds that fit the current desktop, and writes them
 * back. `RestoreFormPosition` reads the four integers with defaults and passes them through
 * `KeptOnDesktop`, which clamps the horizontal and vertical axes separately with `KeepInside`.
 * `CentredOnScreen` offers a centred placement instead. `SaveFormPosition` writes the screen width
 * together with the bounds.
 */
#include "settings/WindowPositions.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <algorithm>

namespace qdm {

namespace {

// Keeps [start, start + length) inside [lo, lo + span) with length at least
// minimum (or the span, when that is smaller).
void KeepInside(int &start, int &length, int lo, int span, int minimum)
{
    if (span <= 0) { // no desktop known: only a usable size
        if (length < minimum)
            length = minimum;
        return;
    }
    // 64-bit sums keep lo + span and start + length from overflowing int. Example: lo 0, span
    // 1920, start 1800, length 400, minimum 200. The length is cut to 120, raised back to 200, and
    // start moves to 1720 so the window ends at 1920.
    const long long hi = static_cast<long long>(lo) + span;
    if (start < lo || start > hi)
        start = lo;
    if (static_cast<long long>(start) + length > hi)
        length = static_cast<int>(hi - start);
    const int least = minimum < span ? minimum : span;
    if (length < least) {
        length = least;
        if (static_cast<long long>(start) + length > hi)
            start = static_cast<int>(hi - length);
    }
}

} // namespace

void RestoreFormPosition(const std::string &ComponentName, WindowRect &Rect,
                         const WindowRect &Desktop)
{
    const ProfileFile ini(QdmIniPath());
    const std::string section = keys::FormPositionSection(ComponentName);
    WindowRect r;
    r.Top = ini.ReadInteger(section, keys::PositionTop, keys::DefaultTop);
    r.Left = ini.ReadInteger(section, keys::PositionLeft, keys::DefaultLeft);
    r.Height = ini.ReadInteger(section, keys::PositionHeight, keys::DefaultHeight);
    r.Width = ini.ReadInteger(section, keys::PositionWidth, keys::DefaultWidth);
    Rect = KeptOnDesktop(r, Desktop);
}

bool HasSavedFormPosition(const std::string &ComponentName)
{
    return ProfileFile(QdmIniPath()).SectionExists(keys::FormPositionSection(ComponentName));
}

WindowRect CentredOnScreen(WindowRect Rect, const WindowRect &Screen)
{
    // An unknown screen leaves Rect untouched. Otherwise, for a screen at 0,0 of 1920x1080 and an
    // 800x600 window, Left = 560 and Top = 240; a larger window is first cut to the screen.
    if (Screen.Width <= 0 || Screen.Height <= 0)
        return Rect;
    Rect.Width = std::min(Rect.Width, Screen.Width);
    Rect.Height = std::min(Rect.Height, Screen.Height);
    Rect.Left = Screen.Left + (Screen.Width - Rect.Width) / 2;
    Rect.Top = Screen.Top + (Screen.Height - Rect.Height) / 2;
    return Rect;
}

WindowRect KeptOnDesktop(WindowRect Rect, const WindowRect &Desktop)
{
    KeepInside(Rect.Left, Rect.Width, Desktop.Left, Desktop.Width, MinWindowWidth);
    KeepInside(Rect.Top, Rect.Height, Desktop.Top, Desktop.Height, MinWindowHeight);
    return Rect;
}

bool SaveFormPosition(const Session &S, const std::string &ComponentName, const WindowRect &Rect)
{
    BufferedProfileFile ini(QdmIniPath());
    const std::string section = keys::FormPositionSection(ComponentName);
    bool ok = ini.WriteInteger(section, keys::PositionScreenResolution, S.CurrentScreenWidth);
    // Each write runs only while the earlier ones succeeded. `UpdateFile` still runs, and the
    // result is false if any step failed.
    ok = ok && ini.WriteInteger(section, keys::PositionTop, Rect.Top);
    ok = ok && ini.WriteInteger(section, keys::PositionLeft, Rect.Left);
    ok = ok && ini.WriteInteger(section, keys::PositionHeight, Rect.Height);
    ok = ok && ini.WriteInteger(section, keys::PositionWidth, Rect.Width);
    return ini.UpdateFile() && ok;
}

} // namespace qdm
