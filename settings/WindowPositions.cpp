#include "settings/WindowPositions.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "platform/ProfileFile.h"

namespace qdm {

namespace {

std::string PositionSection(const std::string &name)
{
    return "Form_" + name + "_Position";
}

// Keeps [start, start + length) inside [lo, lo + span) with length at least
// minimum (or the span, when that is smaller).
void KeepInside(int &start, int &length, int lo, int span, int minimum)
{
    if (span <= 0) { // no desktop known: only a usable size
        if (length < minimum)
            length = minimum;
        return;
    }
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
    const TIniFile ini(QdmIniPath());
    const std::string section = PositionSection(ComponentName);
    WindowRect r;
    r.Top = ini.ReadInteger(section, "Top", 0);
    r.Left = ini.ReadInteger(section, "Left", 0);
    r.Height = ini.ReadInteger(section, "Height", 600);
    r.Width = ini.ReadInteger(section, "Width", 800);
    KeepInside(r.Left, r.Width, Desktop.Left, Desktop.Width, MinWindowWidth);
    KeepInside(r.Top, r.Height, Desktop.Top, Desktop.Height, MinWindowHeight);
    Rect = r;
}

bool SaveFormPosition(const Session &S, const std::string &ComponentName, const WindowRect &Rect)
{
    TIniFile ini(QdmIniPath());
    const std::string section = PositionSection(ComponentName);
    bool ok = ini.WriteInteger(section, "ScreenResolution", S.CurrentScreenWidth);
    ok = ok && ini.WriteInteger(section, "Top", Rect.Top);
    ok = ok && ini.WriteInteger(section, "Left", Rect.Left);
    ok = ok && ini.WriteInteger(section, "Height", Rect.Height);
    ok = ok && ini.WriteInteger(section, "Width", Rect.Width);
    return ok;
}

} // namespace qdm
