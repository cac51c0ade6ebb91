// Text helpers of the stand-in server: the turn from the server's own texts
// (Windows-1251, and UTF-8 as the books keep them) into code page 866 for
// the wire and the exchange files, box-drawing characters included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qdm::server {

// The field separator "·" of the server's Windows-1251 texts.
inline const std::string kDot = "\xB7";

// Windows-1251 to code page 866.
std::string Dos(std::string_view win);
// UTF-8 (as kept in the books) to code page 866. Single and double
// box-drawing lines become their code page 866 bytes; a character that
// neither code page holds becomes "?". A lone LF becomes CR LF.
std::string Utf8ToDos(std::string_view utf8);

// Code page 866 bytes of the single-line box-drawing characters.
namespace box {
inline constexpr char kH = '\xC4';           // ─
inline constexpr char kV = '\xB3';           // │
inline constexpr char kTopLeft = '\xDA';     // ┌
inline constexpr char kTopMid = '\xC2';      // ┬
inline constexpr char kTopRight = '\xBF';    // ┐
inline constexpr char kMidLeft = '\xC3';     // ├
inline constexpr char kCross = '\xC5';       // ┼
inline constexpr char kMidRight = '\xB4';    // ┤
inline constexpr char kBottomLeft = '\xC0';  // └
inline constexpr char kBottomMid = '\xC1';   // ┴
inline constexpr char kBottomRight = '\xD9'; // ┘
} // namespace box

// Splits at every occurrence of `sep` (a text without `sep` gives one piece).
std::vector<std::string> SplitAll(std::string_view s, std::string_view sep);
// Blanks and control characters off both ends.
std::string Trim(std::string_view s);
// Upper case of Windows-1251 text, Cyrillic included.
std::string UpperWin(std::string_view s);
// Pads with blanks on the right (left when `right` is false) to `width`,
// cutting a longer text to `width`.
std::string Pad(std::string_view s, std::size_t width, bool right = true);

} // namespace qdm::server
