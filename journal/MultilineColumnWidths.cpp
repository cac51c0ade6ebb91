/*
 * Names a kind's settings section, reads and writes one width per column heading in the per-user
 * settings file, and shares the spare grid width among list columns. Widths read never fall below
 * kMinGridColumnWidth; writes go through BufferedProfileFile with one UpdateFile call at the end.
 */
#include "journal/MultilineColumnWidths.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"

#include <algorithm>

namespace qdm {

std::string MultilineWidthsSection(const std::vector<std::string> &KindPath)
{
    std::string section;
    for (size_t i = 0; i < KindPath.size(); ++i)
        section += (i ? "ъ"_w : std::string()) + KindPath[i];
    return TrimCopy(section);
}

std::optional<std::vector<int>> ReadMultilineColumnWidths(const Session &S,
                                                          const std::string &Section,
                                                          const std::vector<std::string> &Headings)
{
    const std::string path = UserIniPath(S);
    // No settings path or an empty section reads as nothing saved for the kind.
    if (path.empty() || Section.empty())
        return std::nullopt;
    const ProfileFile ini(path);
    if (!ini.SectionExists(Section))
        return std::nullopt;
    std::vector<int> widths;
    for (const std::string &heading : Headings)
        widths.push_back(std::max(kMinGridColumnWidth,
                                  ini.ReadInteger(Section, heading, keys::DefaultGridColumnWidth)));
    return widths;
}

void WriteMultilineColumnWidths(const Session &S, const std::string &Section,
                                const std::vector<std::string> &Headings,
                                const std::vector<int> &Widths)
{
    const std::string path = UserIniPath(S);
    if (path.empty() || Section.empty())
        return;
    BufferedProfileFile ini(path);
    for (size_t i = 0; i < Headings.size() && i < Widths.size(); ++i)
        ini.WriteInteger(Section, Headings[i], Widths[i]);
    ini.UpdateFile();
}

std::vector<int> ShareColumnWidths(int GridWidth, const std::vector<int> &Widths,
                                   const std::vector<bool> &IsList)
{
    int lists = 0;
    // Starting at 1 supplies the formula's "− 1".
    int fixed = 1;
    for (size_t c = 0; c < Widths.size(); ++c) {
        if (c < IsList.size() && IsList[c])
            ++lists;
        else
            fixed += Widths[c];
    }
    // For GridWidth 800, Widths {50, 200, 125} and IsList {false, false, true}: lists is 1, fixed
    // is 1 + 50 + 200 = 251, share is (800 − 251 − 6) / 2 = 271, giving {50, 200, 271}.
    const int share = (GridWidth - fixed - 2 * static_cast<int>(Widths.size())) / (1 + lists);
    std::vector<int> out = Widths;
    for (size_t c = 0; c < out.size(); ++c)
        if (c < IsList.size() && IsList[c])
            out[c] = std::max(kMinGridColumnWidth, share);
    return out;
}

} // namespace qdm
