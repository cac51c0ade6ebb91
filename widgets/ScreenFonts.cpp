/*
 * Converts between the settings' FontInfo and Qt fonts, with Windows-1251 names and texts turned
 * to and from QString on the way, and builds the program's fixed-pitch fonts.
 */
#include "widgets/ScreenFonts.h"

#include "core/Win1251.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace qdm {

int TextWidthForFont(const QFont &Font, const std::string &Text)
{
    if (Text.empty())
        return 0;
    return QFontMetrics(Font).horizontalAdvance(WinToQString(Text));
}

QFont FixedFont(int PointSize)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Families are tried in order: FixedSys where it is installed, and otherwise the system fixed
    // font's own family.
    f.setFamilies({QStringLiteral("FixedSys"), f.family()});
    f.setPointSize(PointSize);
    return f;
}

QFont ToQFont(const FontInfo &f, const QFont &base)
{
    QFont font = base;
    if (!f.Name.empty())
        font.setFamily(WinToQString(f.Name));
    if (f.Size > 0)
        font.setPointSize(f.Size);
    // A variable pitch never clears a fixed pitch the base already has, while the four style flags
    // always replace the base's.
    if (f.Pitch == FontInfo::PitchFixed)
        font.setFixedPitch(true);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

QFont FormListFont(const FontInfo &Font)
{
    return ToQFont(Font, QApplication::font("QListView"));
}

QFont TextPageFont()
{
    return FixedFont(10);
}

FontInfo FontInfoOf(const QFont &Font)
{
    FontInfo f;
    f.Name = QStringToWin(Font.family());
    // When pointSize() is not positive, the fractional point size is rounded instead, so 9.6 gives
    // 10.
    f.Size = Font.pointSize() > 0 ? Font.pointSize() : qRound(Font.pointSizeF());
    f.Pitch = Font.fixedPitch() ? FontInfo::PitchFixed : FontInfo::PitchVariable;
    f.Bold = Font.bold();
    f.Italic = Font.italic();
    f.Underline = Font.underline();
    f.StrikeOut = Font.strikeOut();
    return f;
}

} // namespace qdm
