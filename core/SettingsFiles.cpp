/*
 * Keeps form fonts, form window positions, per-user integers and a debug log on disk, and holds
 * two file helpers: one reads a text file and one creates a directory path. Fonts and positions go
 * to the program ini (QdmIniPath), in "FormDefault", in a form's own section or in
 * "Form_<name>_Position". Per-user integers go to ExeDir plus the user name plus ".ini", and no
 * path is built when UserName fails ValidUserFileName. Every routine opens its own TIniFile, so
 * nothing is cached between calls.
 */
#include "core/SettingsFiles.h"

#include "platform/FileRead.h"

#include "core/ExeDir.h"
#include "core/LoginState.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

// The windows keep it up to date; font sizes are scaled to it, it is the default saved width, and
// SaveFormPosition records it.
int CurrentScreenWidth = 1024;

namespace {

const char *const kDefaultSection = "FormDefault";

// Applies a stored pitch code; a code outside 0..2 leaves the pitch.
void ApplyPitch(FontInfo &f, int code)
{
    if (code >= FontInfo::PitchDefault && code <= FontInfo::PitchVariable)
        f.Pitch = code;
}

// Applies a stored style code; a code outside 0..5 leaves the style.
void ApplyStyle(FontInfo &f, int code)
{
    if (code < 0 || code > 5)
        return;
    // Codes: 1 bold, 2 italic, 3 both, 4 underline, 5 strike-out; 0 clears all four.
    f.Bold = code == 1 || code == 3;
    f.Italic = code == 2 || code == 3;
    f.Underline = code == 4;
    f.StrikeOut = code == 5;
}

int StyleCode(const FontInfo &f)
{
    // The inverse of ApplyStyle, with bold and italic checked first, so a font that is both bold
    // and underlined is stored as 1 and reads back bold only.
    if (f.Bold && f.Italic)
        return 3;
    if (f.Italic)
        return 2;
    if (f.Bold)
        return 1;
    if (f.StrikeOut)
        return 5;
    if (f.Underline)
        return 4;
    return 0;
}

struct DefaultFont {
    std::string name;
    int size, pitch, style, width;
};

DefaultFont ReadDefaultFont(const TIniFile &ini)
{
    // Missing keys give Courier 10, fixed pitch, plain style, saved at the current screen width,
    // which leaves the size unscaled.
    return {ini.ReadString(kDefaultSection, "FontName", "Courier"),
            ini.ReadInteger(kDefaultSection, "FontSize", 10),
            ini.ReadInteger(kDefaultSection, "FontPitch", FontInfo::PitchFixed),
            ini.ReadInteger(kDefaultSection, "FontStyle", 0),
            ini.ReadInteger(kDefaultSection, "ScreenWidth", CurrentScreenWidth)};
}

// Size × current width ÷ saved width, half to even, at least 8. A saved
// width of 0 or less cannot be scaled from: the size stays.
int ScaledSize(int size, int savedWidth)
{
    long double scaled = size;
    // For example, size 10 saved at width 1024 and shown at 1280 gives 12.5, which rounds to 12;
    // shown at 800 it gives 7.8, which rounds to 8.
    if (savedWidth > 0)
        scaled = std::nearbyint(static_cast<long double>(size) * CurrentScreenWidth / savedWidth);
    // Clamping before the cast keeps a huge product from being converted out of int's range.
    if (scaled > INT_MAX)
        scaled = INT_MAX;
    const int result = static_cast<int>(scaled < INT_MIN ? INT_MIN : scaled);
    return result < 8 ? 8 : result;
}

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
    // The sums use long long, so lo + span and start + length cannot overflow int.
    const long long hi = static_cast<long long>(lo) + span;
    // Example on a desktop at 0 that is 1920 wide, with minimum 200: start 1800 with length 800 is
    // cut to 120, then raised to 200, and start moves back to 1720.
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

bool ValidUserFileName(const std::string &Name)
{
    // Rejecting separators, ".." and control bytes keeps the user's ini file inside ExeDir.
    if (Name.empty() || Name.find_first_of("/\\") != std::string::npos ||
        Name.find("..") != std::string::npos)
        return false;
    for (const char c : Name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

std::string UserIniPath()
{
    // An empty path tells the callers that there is no per-user file to use.
    if (!ValidUserFileName(UserName))
        return {};
    return ExeDir + WinToUtf8(UserName) + ".ini";
}

void LoadDefaultFont(FontInfo &Font, int &ScreenWidth)
{
    const TIniFile ini(QdmIniPath());
    const DefaultFont d = ReadDefaultFont(ini);
    Font.Name = d.name;
    Font.Size = d.size;
    ApplyPitch(Font, d.pitch);
    ApplyStyle(Font, d.style);
    // The saved width is handed back as stored; only LoadFormFont scales the size.
    ScreenWidth = d.width;
}

void LoadFormFont(const std::string &Section, FontInfo &Font)
{
    const TIniFile ini(QdmIniPath());
    const DefaultFont d = ReadDefaultFont(ini);
    int width = d.width;
    int pitch = d.pitch;
    int style = d.style;
    // Each key of Section falls back to the default section; an empty Section keeps Font's own
    // name and size and scales the size by the default width.
    if (!Section.empty()) {
        width = ini.ReadInteger(Section, "ScreenWidth", d.width);
        Font.Name = ini.ReadString(Section, "FontName", d.name);
        Font.Size = ini.ReadInteger(Section, "FontSize", d.size);
        pitch = ini.ReadInteger(Section, "FontPitch", d.pitch);
        style = ini.ReadInteger(Section, "FontStyle", d.style);
    }
    Font.Size = ScaledSize(Font.Size, width);
    ApplyPitch(Font, pitch);
    ApplyStyle(Font, style);
}

bool SaveFormFont(const std::string &Section, const FontInfo &Font, int ScreenWidth)
{
    TIniFile ini(QdmIniPath());
    // The && chain stops writing at the first failed key, and UpdateFile runs in either case.
    bool ok = ini.WriteString(Section, "FontName", Font.Name);
    ok = ok && ini.WriteInteger(Section, "FontSize", Font.Size);
    ok = ok && ini.WriteInteger(Section, "FontPitch", Font.Pitch);
    ok = ok && ini.WriteInteger(Section, "FontStyle", StyleCode(Font));
    ok = ok && ini.WriteInteger(Section, "ScreenWidth", ScreenWidth);
    ini.UpdateFile();
    return ok;
}

void RestoreFormPosition(const std::string &ComponentName, WindowRect &Rect,
                         const WindowRect &Desktop)
{
    const TIniFile ini(QdmIniPath());
    const std::string section = PositionSection(ComponentName);
    WindowRect r;
    // Missing keys give an 800 by 600 window at 0,0; each axis is then kept on the desktop with
    // its own minimum.
    r.Top = ini.ReadInteger(section, "Top", 0);
    r.Left = ini.ReadInteger(section, "Left", 0);
    r.Height = ini.ReadInteger(section, "Height", 600);
    r.Width = ini.ReadInteger(section, "Width", 800);
    KeepInside(r.Left, r.Width, Desktop.Left, Desktop.Width, MinWindowWidth);
    KeepInside(r.Top, r.Height, Desktop.Top, Desktop.Height, MinWindowHeight);
    Rect = r;
}

bool SaveFormPosition(const std::string &ComponentName, const WindowRect &Rect)
{
    TIniFile ini(QdmIniPath());
    const std::string section = PositionSection(ComponentName);
    bool ok = ini.WriteInteger(section, "ScreenResolution", CurrentScreenWidth);
    ok = ok && ini.WriteInteger(section, "Top", Rect.Top);
    ok = ok && ini.WriteInteger(section, "Left", Rect.Left);
    ok = ok && ini.WriteInteger(section, "Height", Rect.Height);
    ok = ok && ini.WriteInteger(section, "Width", Rect.Width);
    return ok;
}

void WriteUserInteger(const std::string &Section, const std::string &Ident, int Value)
{
    const std::string path = UserIniPath();
    if (path.empty())
        return;
    TIniFile ini(path);
    ini.WriteInteger(Section, Ident, Value);
    ini.UpdateFile();
}

int ReadUserInteger(const std::string &Section, const std::string &Ident, int Default)
{
    const std::string path = UserIniPath();
    // -1 is returned both for an invalid user name and for a failed read.
    if (path.empty())
        return -1;
    const TIniFile ini(path);
    const int v = ini.ReadInteger(Section, Ident, Default);
    return ini.LastReadFailed() ? -1 : v;
}

bool DebugLog(const std::string &Message)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32] = "";
    // If the local time cannot be had, the stamp stays empty and the line starts with " : ".
    if (localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    const std::string line = std::string(stamp) + " : " + Message + "\r\n";

    const int fd = ::open(QdmLogPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // An interrupted write is retried, and a zero-byte write counts as failure so that the
        // loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return (::close(fd) == 0) && ok;
}

std::string ReadTextFile(const std::string &FileName)
{
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string data;
    const bool whole = ReadAllFromFd(fd, data);
    ::close(fd);
    if (!whole) // a partial text would pass for the whole file
        return {};

    std::string text;
    // The extra sixteenth reserves room for the "\r" added to lines that end in a bare "\n".
    text.reserve(data.size() + data.size() / 16 + 2);
    std::size_t pos = 0;
    while (pos < data.size()) {
        auto lf = data.find('\n', pos);
        const bool last = lf == std::string::npos;
        if (last)
            lf = data.size();
        std::size_t end = lf;
        // Example: "a\nb\r\nc" becomes "a\r\nb\r\nc\r\n"; every line, the last included, ends in
        // CRLF, and a file that ends in "\n" gets no extra empty line.
        if (!last && end > pos && data[end - 1] == '\r')
            --end;
        text.append(data, pos, end - pos);
        text += "\r\n";
        pos = lf + 1;
    }
    return text;
}

bool ForceDirectoryPath(const std::string &Path)
{
    if (Path.empty())
        return false;
    std::string path = Path;
    if (path.back() != '/')
        path += '/';
    struct stat st {};
    // A relative path is built from the current directory, which must exist.
    const std::string root = path[0] == '/' ? "/" : ".";
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    for (std::size_t i = path[0] == '/' ? 1 : 0; i < path.size(); ++i) {
        // For "a//b" the prefixes made are "a/" and "a//b/"; the second slash of "//" is skipped.
        if (path[i] != '/' || path[i - (i ? 1 : 0)] == '/')
            continue; // not a separator, or an empty level ("//")
        const std::string prefix = path.substr(0, i + 1);
        if (::stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        // EEXIST is accepted in case the level appeared between the stat and the mkdir.
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    // The final stat confirms that the whole path now names a directory.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace qdm
