/*
 * Reads and writes the form fonts kept in the ini file, with the default section as the fallback
 * for each value. Stored style and pitch codes go through ApplyStyle and ApplyPitch, which ignore
 * codes out of range. LoadFormFont scales the size by the ratio of the session's screen width to
 * the saved width. SaveFormFont writes the five values and then updates the file.
 */
#include "settings/FormFonts.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <climits>
#include <cmath>

namespace qdm {

namespace {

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
    // Codes 1 to 5 stand for bold, italic, bold italic, underline and strike-out; code 0 clears
    // all four flags.
    f.Bold = code == 1 || code == 3;
    f.Italic = code == 2 || code == 3;
    f.Underline = code == 4;
    f.StrikeOut = code == 5;
}

int StyleCode(const FontInfo &f)
{
    // Only one style survives a save. Bold and italic win over strike-out and underline, so a bold
    // underlined font is stored as 1 and loads back without its underline.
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

DefaultFont ReadDefaultFont(const ProfileFile &ini, int currentWidth)
{
    const char *section = keys::DefaultFontSection;
    return {ini.ReadString(section, keys::FontName, keys::DefaultFontName),
            ini.ReadInteger(section, keys::FontSize, keys::DefaultFontSize),
            ini.ReadInteger(section, keys::FontPitch, keys::DefaultFontPitch),
            ini.ReadInteger(section, keys::FontStyle, keys::DefaultFontStyle),
            ini.ReadInteger(section, keys::FontScreenWidth, currentWidth)};
}

// Size × current width ÷ saved width, half to even, at least 8. A saved
// width of 0 or less cannot be scaled from: the size stays.
int ScaledSize(int size, int currentWidth, int savedWidth)
{
    long double scaled = size;
    if (savedWidth > 0)
        scaled = std::nearbyint(static_cast<long double>(size) * currentWidth / savedWidth);
    // A huge width ratio is clamped to the int range before the conversion, because converting an
    // out-of-range value is undefined.
    if (scaled > INT_MAX)
        scaled = INT_MAX;
    const int result = static_cast<int>(scaled < INT_MIN ? INT_MIN : scaled);
    return result < 8 ? 8 : result;
}

} // namespace

void LoadDefaultFont(const Session &S, FontInfo &Font, int &ScreenWidth)
{
    const ProfileFile ini(QdmIniPath());
    const DefaultFont d = ReadDefaultFont(ini, S.CurrentScreenWidth);
    Font.Name = d.name;
    Font.Size = d.size;
    ApplyPitch(Font, d.pitch);
    ApplyStyle(Font, d.style);
    ScreenWidth = d.width;
}

void LoadFormFont(const Session &S, const std::string &Section, FontInfo &Font)
{
    // Read once for the eight values (every new form page asks).
    const BufferedProfileFile ini(QdmIniPath());
    const DefaultFont d = ReadDefaultFont(ini, S.CurrentScreenWidth);
    int width = d.width;
    int pitch = d.pitch;
    int style = d.style;
    // With an empty section, Font keeps its own name and size, while the default section's pitch,
    // style and screen width still apply, so the size is still scaled.
    if (!Section.empty()) {
        width = ini.ReadInteger(Section, keys::FontScreenWidth, d.width);
        Font.Name = ini.ReadString(Section, keys::FontName, d.name);
        Font.Size = ini.ReadInteger(Section, keys::FontSize, d.size);
        pitch = ini.ReadInteger(Section, keys::FontPitch, d.pitch);
        style = ini.ReadInteger(Section, keys::FontStyle, d.style);
    }
    Font.Size = ScaledSize(Font.Size, S.CurrentScreenWidth, width);
    ApplyPitch(Font, pitch);
    ApplyStyle(Font, style);
}

void UseFormFont(Session &S, const FontInfo &Font)
{
    S.FormFont = Font;
}

bool SaveFormFont(const std::string &Section, const FontInfo &Font, int ScreenWidth)
{
    BufferedProfileFile ini(QdmIniPath());
    bool ok = ini.WriteString(Section, keys::FontName, Font.Name);
    ok = ok && ini.WriteInteger(Section, keys::FontSize, Font.Size);
    ok = ok && ini.WriteInteger(Section, keys::FontPitch, Font.Pitch);
    ok = ok && ini.WriteInteger(Section, keys::FontStyle, StyleCode(Font));
    ok = ok && ini.WriteInteger(Section, keys::FontScreenWidth, ScreenWidth);
    // UpdateFile runs even after a failed write, so the values written before it are kept. Once a
    // write fails, though, the writes after it are skipped.
    return ini.UpdateFile() && ok;
}

} // namespace qdm
