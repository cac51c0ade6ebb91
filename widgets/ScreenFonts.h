// Fonts on the screen: the pixel width of a text, the program's fixed-pitch
// font, and a `FontInfo` of the settings as a real font.
#pragma once

#include "core/FontInfo.h"

#include <QFont>
#include <string>

namespace qdm {

// Pixel width of Text (Windows-1251) in Font on the screen; 0 for ''.
int TextWidthForFont(const QFont &Font, const std::string &Text);
// "FixedSys" at pointSize, or the system's fixed-pitch font where there is
// none.
QFont FixedFont(int PointSize);
// Base with the face, size, pitch and style of Font ('' keeps the face, a
// size of 0 keeps the size).
QFont ToQFont(const FontInfo &Font, const QFont &Base);
// The face, size in points, pitch and style of Font.
FontInfo FontInfoOf(const QFont &Font);
// The font a form page's list draws its lines in: Font over the
// application's font of lists. A text page's text: `FixedFont(10)`.
QFont FormListFont(const FontInfo &Font);
QFont TextPageFont();

} // namespace qdm
