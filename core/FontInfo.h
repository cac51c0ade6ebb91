// A font as the logic knows it: the windows layer turns it into a real font.
#pragma once

#include <string>

namespace qdm {

struct FontInfo {
    // Pitch codes, as the settings files store them.
    static constexpr int PitchDefault = 0;
    static constexpr int PitchFixed = 1;
    static constexpr int PitchVariable = 2;

    std::string Name; // face name, Windows-1251
    int Size = 0;     // points
    int Pitch = PitchDefault;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const FontInfo &) const = default;
};

} // namespace qdm
