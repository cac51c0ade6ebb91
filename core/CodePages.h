// The protocol's fixed byte maps between Windows-1251 and DOS code page 866.
// These are not complete code-page conversions: Ё/ё are not mapped, 0x7F
// travels as 0xFE and the field separator 0xB7 as 0xFA. Lengths never change
// except in CleanTableLine.
#pragma once

#include <string>
#include <string_view>

namespace qdm {

// Windows-1251 to code page 866 when Charset is 255 (OEM); any other Charset
// returns S unchanged.
std::string WinToDos(std::string_view S, int Charset);
// Code page 866 to Windows-1251.
std::string DosToWin(std::string_view S);
// Single-line box-drawing characters of code page 866 to "|", "-", "+", blank.
std::string DosGraphicsToAscii(std::string_view S);
// DosGraphicsToAscii, then DosToWin: the conversion of every answer. Mode
// has no effect.
std::string DosTextToWin(std::string_view S, int Mode = 0);
// The same two conversions into a buffer of the caller's; Out may be the
// very string that S views (conversion in place). Out keeps its storage when
// it is large enough, so a caller that converts in place, or converts texts
// of one size again and again, allocates nothing.
void WinToDosInto(std::string_view S, int Charset, std::string &Out);
void DosTextToWinInto(std::string_view S, std::string &Out, int Mode = 0);
// The code page 866 byte (0xB3..0xDA) of a box-drawing character (U+2500
// block, single and double lines and their mixtures); -1 for any other.
int BoxDrawingDosByte(char32_t Cp);
// The Unicode character of a graphic of code page 866 (0xB0..0xDF: shades,
// box drawing, blocks); 0 for any other byte.
char32_t DosGraphicUnicode(unsigned char B);
// A box-drawn table line to a plain line whose columns are separated by C.
std::string CleanTableLine(std::string_view S, char C);

} // namespace qdm
