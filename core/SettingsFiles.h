// Fonts, window positions and single integers in the two settings files,
// the debug log, reading a whole text file and creating a directory path.
//
// "qdm.ini" (`QdmIniPath`) holds the machine's settings; the per-user file
// (`UserIniPath`) those of the logged-in user. Every routine opens its own
// settings-file object and frees it before returning.
//
// Screen geometry: the logic has no windows, so the windows layer keeps
// `CurrentScreenWidth` up to date (pixels; 1024 until it does) and passes
// window and desktop rectangles to the position routines.
#pragma once

#include "core/FontInfo.h"

#include <string>

namespace qdm {

extern int CurrentScreenWidth;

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

// True when Name may name a file under `ExeDir`: not empty, and no "/",
// "\", ".." or control characters.
bool ValidUserFileName(const std::string &Name);
// `ExeDir` + `UserName` + ".ini" (the name converted to the file system's
// UTF-8); '' when `UserName` is not a valid file name.
std::string UserIniPath();

// [FormDefault] of "qdm.ini" into Font (no scaling), and its ScreenWidth
// (default `CurrentScreenWidth`) into ScreenWidth.
void LoadDefaultFont(FontInfo &Font, int &ScreenWidth);
// The font of Section, scaled from its saved screen width to
// `CurrentScreenWidth` (half to even, at least 8 points). A saved width of 0
// or less means no scaling. Section '' keeps Font's name and size.
void LoadFormFont(const std::string &Section, FontInfo &Font);
// Writes FontName, FontSize, FontPitch, FontStyle, ScreenWidth. False when a
// write was refused or failed.
bool SaveFormFont(const std::string &Section, const FontInfo &Font, int ScreenWidth);

// Reads "Form_" + ComponentName + "_Position" and gives the window's bounds
// in Rect, kept on Desktop (the virtual desktop) with a usable size.
void RestoreFormPosition(const std::string &ComponentName, WindowRect &Rect,
                         const WindowRect &Desktop);
// Writes ScreenResolution (`CurrentScreenWidth`), Top, Left, Height, Width.
bool SaveFormPosition(const std::string &ComponentName, const WindowRect &Rect);

// Into the per-user file; failures (an invalid user name included) are
// ignored.
void WriteUserInteger(const std::string &Section, const std::string &Ident, int Value);
// From the per-user file: Default when the file or key is missing or the
// value is not a number; -1 when the file cannot be read (or the user name
// cannot name a file).
int ReadUserInteger(const std::string &Section, const std::string &Ident, int Default);

// Appends "time : Message" CR LF to "qdm.log.txt". False when the line could
// not be written.
bool DebugLog(const std::string &Message);

// The whole file, every line followed by CR LF (LF and CR LF end a line).
// '' when the file cannot be opened or a read fails on the way.
std::string ReadTextFile(const std::string &FileName);

// Creates every missing directory of Path ("/"-separated; a relative path
// starts at the current directory). True when the whole path exists after.
bool ForceDirectoryPath(const std::string &Path);

} // namespace qdm
