/*
 * Decides what a report value becomes in a worksheet cell, and converts between row and column
 * numbers and references such as "B12". ClassifyValue first tries the trimmed text as a number,
 * then a leading "=" as a formula, and otherwise keeps the text. Formulas and texts are converted
 * from Windows-1251 to UTF-8 with control characters dropped.
 */
#include "reports/SheetValues.h"

#include "core/TextHelpers.h"
#include "core/Win1251.h"
#include "reports/ExcelBlocks.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace qdm {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number in S in the file's notation, or "" when S is no number.
std::string NumberText(std::string_view S)
{
    std::string out;
    std::size_t i = 0;
    // A leading "+" is dropped and a "-" is kept.
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
        if (S[i] == '-')
            out += '-';
        ++i;
    }
    // The digits counter adds up integer and fraction digits together. So ".5" and "5," both pass,
    // while "-" or "," alone fail the check below.
    std::size_t digits = 0;
    for (; i < S.size() && IsDigit(S[i]); ++i, ++digits)
        out += S[i];
    if (i < S.size() && (S[i] == '.' || S[i] == ',')) {
        out += '.';
        for (++i; i < S.size() && IsDigit(S[i]); ++i, ++digits)
            out += S[i];
    }
    if (digits == 0)
        return {};
    // Traced: "+3,25e-2" becomes "3.25E-2". An exponent mark without digits, as in "1e", makes it
    // no number.
    if (i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
        out += 'E';
        ++i;
        if (i < S.size() && (S[i] == '+' || S[i] == '-'))
            out += S[i++];
        std::size_t exp = 0;
        for (; i < S.size() && IsDigit(S[i]); ++i, ++exp)
            out += S[i];
        if (exp == 0)
            return {};
    }
    // Anything left over, as in "12 kg", makes the whole value text.
    if (i != S.size())
        return {};
    // Rejects a value strtod reads as infinite, such as "1e999".
    if (!std::isfinite(std::strtod(out.c_str(), nullptr)))
        return {};
    return out;
}

// UTF-8 of a Windows-1251 text without the characters XML cannot carry.
std::string XmlSafeUtf8(const std::string &Win1251)
{
    QString q = WinToQString(Win1251);
    q.removeIf(
        [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n'; });
    return q.toUtf8().toStdString();
}

} // namespace

SheetValue ClassifyValue(const std::string &Win1251)
{
    // Only a truly empty value clears the cell. Blanks alone fail the number test and stay text.
    if (Win1251.empty())
        return {};
    if (std::string number = NumberText(TrimView(Win1251)); !number.empty())
        return {SheetValue::Kind::Number, number};
    // A lone "=" is kept as text.
    if (Win1251.size() > 1 && Win1251[0] == '=')
        return {SheetValue::Kind::Formula, XmlSafeUtf8(Win1251.substr(1))};
    return {SheetValue::Kind::Text, XmlSafeUtf8(Win1251)};
}

std::string CellReference(int Row, int Column)
{
    std::string letters;
    // Bijective base 26. Column 28 gives "B" from 27 % 26, then c = 1 puts "A" in front, giving
    // "AB". Column 26 gives "Z", and a column below 1 gives no letters.
    for (int c = Column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(Row);
}

bool ParseCellReference(const std::string &Ref, int &Row, int &Column)
{
    std::size_t i = 0;
    if (i < Ref.size() && Ref[i] == '$')
        ++i;
    long long column = 0;
    const std::size_t lettersAt = i;
    // At most three uppercase letters and seven digits are read, so neither number can overflow
    // before the limit checks. Lowercase letters, row 0 or anything after the digits fail.
    for (; i < Ref.size() && Ref[i] >= 'A' && Ref[i] <= 'Z' && i - lettersAt < 3; ++i)
        column = column * 26 + (Ref[i] - 'A' + 1);
    if (i == lettersAt || column > kMaxSheetColumns)
        return false;
    if (i < Ref.size() && Ref[i] == '$')
        ++i;
    long long row = 0;
    const std::size_t digitsAt = i;
    for (; i < Ref.size() && IsDigit(Ref[i]) && i - digitsAt < 7; ++i)
        row = row * 10 + (Ref[i] - '0');
    if (i == digitsAt || i != Ref.size() || row < 1 || row > kMaxSheetRows)
        return false;
    Row = static_cast<int>(row);
    Column = static_cast<int>(column);
    return true;
}

} // namespace qdm
