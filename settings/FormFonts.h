// Fonts in "qdm.ini": the default font [FormDefault] and one section per
// font ("JOP~FONT", one per form name), scaled from the screen width they
// were saved at to the session's `CurrentScreenWidth`.
#pragma once

#include "core/FontInfo.h"

#include <string>

namespace qdm {

class Session;

// [FormDefault] of "qdm.ini" into Font (no scaling), and its ScreenWidth
// (default `CurrentScreenWidth`) into ScreenWidth.
void LoadDefaultFont(const Session &S, FontInfo &Font, int &ScreenWidth);
// The font of Section, scaled from its saved screen width to
// `CurrentScreenWidth` (half to even, at least 8 points). A saved width of 0
// or less means no scaling. Section '' keeps Font's name and size.
void LoadFormFont(const Session &S, const std::string &Section, FontInfo &Font);
// Font is the form pages' font from now on (the session's `FormFont`): the
// default font of a new login dialog, the font the user chose in the
// options window or for a page.
void UseFormFont(Session &S, const FontInfo &Font);
// Writes FontName, FontSize, FontPitch, FontStyle, ScreenWidth. False when a
// write was refused or failed.
bool SaveFormFont(const std::string &Section, const FontInfo &Font, int ScreenWidth);

} // namespace qdm
