/*
 * Stores and restores the list of open form pages under numbered keys of the [OpenForms] section,
 * with Count and Active next to them. Writing keeps only the first line of each text and converts
 * it to code page 866; reading converts back and takes at most keys::MaxOpenFormsRecorded pages.
 * SavedFormName pulls a form name out of a stored request.
 */
#include "settings/OpenFormsRecord.h"

#include "core/CodePages.h"
#include "core/TextPieces.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qdm {

namespace {

constexpr int kOem = 255; // the charset code of `WinToDos`
constexpr char Dot = '\xB7';

std::string FirstLine(const std::string &Text)
{
    // Without a line break find_first_of gives npos and the whole text is kept.
    return Text.substr(0, Text.find_first_of("\r\n"));
}

std::string Numbered(const keys::TextKey &Key, int I)
{
    // Appends the page index to the key's name, e.g. FormHint with page 2 gives FormHint2.
    return Key.Key + std::to_string(I);
}

} // namespace

bool WriteOpenFormsRecord(const std::string &IniPath, const std::vector<SavedFormPage> &Pages,
                          int Active)
{
    if (IniPath.empty())
        return false;
    BufferedProfileFile ini(IniPath);
    const char *section = keys::OpenFormsCount.Section;
    bool ok = true;
    auto write = [&](const keys::TextKey &key, int i, const std::string &text) {
        // Each write is attempted after an earlier failure; ok records any failure.
        ok = ini.WriteString(section, Numbered(key, i), WinToDos(FirstLine(text), kOem)) && ok;
    };
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        const int n = static_cast<int>(i);
        write(keys::OpenFormCaption, n, Pages[i].Caption);
        write(keys::OpenFormHint, n, Pages[i].Hint);
        write(keys::OpenFormPredok, n, Pages[i].Predok);
    }
    // Count is the number of pages written here, so a later read takes exactly these pages.
    ok = ini.WriteInteger(section, keys::OpenFormsCount.Key, static_cast<int>(Pages.size())) && ok;
    ok = ini.WriteInteger(section, keys::OpenFormsActive.Key, Active) && ok;
    return ini.UpdateFile() && ok;
}

OpenFormsRecord ReadOpenFormsRecord(const std::string &IniPath)
{
    OpenFormsRecord r;
    if (IniPath.empty())
        return r;
    const ProfileFile ini(IniPath);
    const char *section = keys::OpenFormsCount.Section;
    r.Count = ini.ReadInteger(section, keys::OpenFormsCount.Key, keys::OpenFormsCount.Default);
    r.Active = ini.ReadInteger(section, keys::OpenFormsActive.Key, keys::OpenFormsActive.Default);
    auto read = [&](const keys::TextKey &key, int i) {
        return DosTextToWin(ini.ReadString(section, Numbered(key, i), key.Default));
    };
    // Pages are capped at keys::MaxOpenFormsRecorded even when Count is larger; a missing Count of
    // -1 yields no pages.
    for (int i = 0; i < r.Count && i < keys::MaxOpenFormsRecorded; ++i)
        r.Pages.push_back({read(keys::OpenFormCaption, i), read(keys::OpenFormHint, i),
                           read(keys::OpenFormPredok, i)});
    return r;
}

std::string SavedFormName(const std::string &Hint)
{
    // The first two characters are skipped, e.g. "R PLAN·..." becomes "PLAN·..." and then "PLAN"
    // after the cut at Dot; a hint of 2 characters or fewer gives '' and so the whole hint is
    // returned.
    std::string name = FirstLine(Hint.size() > 2 ? Hint.substr(2) : std::string());
    name = TrimCopy(name.substr(0, name.find(Dot)));
    return name.empty() ? Hint : name;
}

} // namespace qdm
