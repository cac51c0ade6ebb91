// Window positions in "qdm.ini": section "Form_" + component name +
// "_Position". The logic has no windows: the windows layer passes window
// and desktop rectangles.
#pragma once

#include <string>

namespace qdm {

class Session;

struct WindowRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowRect &) const = default;
};

// The smallest window `RestoreFormPosition` places (when the desktop allows).
constexpr int MinWindowWidth = 200;
constexpr int MinWindowHeight = 150;

// Reads the window's position section and gives its bounds in Rect, kept on
// Desktop (the virtual desktop) with a usable size.
void RestoreFormPosition(const std::string &ComponentName, WindowRect &Rect,
                         const WindowRect &Desktop);
// Rect moved and cut so that it lies on Desktop with a usable size (the
// rule `RestoreFormPosition` applies to what it reads).
WindowRect KeptOnDesktop(WindowRect Rect, const WindowRect &Desktop);
// Writes ScreenResolution (`CurrentScreenWidth`), Top, Left, Height, Width.
bool SaveFormPosition(const Session &S, const std::string &ComponentName, const WindowRect &Rect);

} // namespace qdm
