/*
 * Binds each regime index to its control's kind, caption and a member pointer into the session's
 * HeaderRegimes or OptionRegimes, in the order of keys::Regimes. The accessors turn an index into
 * a pointer to the session value, which the options window reads and writes. SaveRegimes writes
 * every regime's value as text under [Regimes] plus the client forms path; LoadRegimes reads them
 * back, keeping current values for missing keys, and keeps the radio group to one button on.
 * TimeOutIntervalMs turns the time-out edit's text into milliseconds.
 */
#include "settings/RegimesFile.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <QString>
#include <iterator>
#include <limits>

namespace qdm {

namespace {

// One regime: its control's kind and caption (UTF-8) and the session value
// it shows, in the order of `keys::Regimes`.
struct RegimeBinding {
    RegimeKind Kind;
    const char *CaptionUtf8;
    // Each entry sets exactly one of these three pointers, which selects the session value of the
    // regime.
    bool HeaderRegimes::*Header = nullptr;
    bool OptionRegimes::*Switch = nullptr;
    std::string OptionRegimes::*Text = nullptr;
};

using H = HeaderRegimes;
using O = OptionRegimes;
constexpr RegimeKind Check = RegimeKind::CheckBox;
constexpr RegimeKind Radio = RegimeKind::RadioButton;
constexpr RegimeKind Labeled = RegimeKind::LabeledEdit;

constexpr RegimeBinding kBindings[] = {
    {Check, "Числа с запятыми", &H::SumsWithCommas},
    {Check, "Числа с копейками", &H::SumsWithPoint},
    {Check, "Хранить первичные документы", nullptr, &O::SaveSourceDocument},
    {Check, "Использовать кэш сервера", &H::UseServerCache},
    {Check, "Безопасный F7", nullptr, &O::F7SafeOperation},
    {Check, "Безопасный DUVO", nullptr, &O::SafeDuvo},
    {Check, "Ping перед запросом", nullptr, &O::PingBeforeRequest},
    {Check, "Показывать HTML в форме", nullptr, &O::ShowHtml},
    {Check, "Показывать команды N: в форме", nullptr, &O::ShowNLines},
    {Radio, "Нет", nullptr, &O::AutoRefreshNo},
    {Radio, "Активной формы", nullptr, &O::AutoRefreshActiveForm},
    {Radio, "Всех форм", nullptr, &O::AutoRefreshAll},
    {Labeled, "Отключение от сервера после (минут)", nullptr, nullptr, &O::TimeoutValue},
    {Check, "Длинные названия счетов", nullptr, &O::LongAccountNames},
    {Labeled, "Формы на клиенте в этой директории", nullptr, nullptr, &O::ClientFormsEdit},
    {Check, "for System Buttons", nullptr, &O::CreateDirSystemButtons},
    {Check, "for Soft Buttons", nullptr, &O::CreateDirSoftButtons},
    {Labeled, "Авто закрытие неактивных ОФ (минут)", nullptr, nullptr, &O::AutoCloseMinutesText},
    {Labeled, "Количество всегда открытых ОФ", nullptr, nullptr, &O::MinOpenFormsText},
    {Check, "Использовать браузер боковой панели", nullptr, &O::UsePreviewBrowserWindow},
    {RegimeKind::Edit, "", nullptr, nullptr, &O::ListProgramsForSidePanel},
};
static_assert(std::size(kBindings) == std::size(keys::Regimes));

const RegimeBinding *BindingAt(int I)
{
    // Out-of-range indices give nullptr, which callers turn into a default kind, '' or a null
    // value.
    return I >= 0 && I < static_cast<int>(std::size(kBindings)) ? &kBindings[I] : nullptr;
}

constexpr char kEditDefault[] = "cgi";

} // namespace

int RegimeCount()
{
    return static_cast<int>(std::size(keys::Regimes));
}

const char *RegimeKey(int I)
{
    return I >= 0 && I < RegimeCount() ? keys::Regimes[I].Key : "";
}

RegimeKind RegimeKindOf(int I)
{
    const RegimeBinding *b = BindingAt(I);
    return b ? b->Kind : RegimeKind::CheckBox;
}

std::string RegimeCaption(int I)
{
    const RegimeBinding *b = BindingAt(I);
    // Captions are kept as UTF-8 here and converted to the Windows-1251 used by the session's
    // texts.
    return b ? Utf8ToWin(b->CaptionUtf8) : std::string();
}

bool *RegimeSwitch(Session &S, int I)
{
    const RegimeBinding *b = BindingAt(I);
    if (!b)
        return nullptr;
    if (b->Header)
        return &(S.CurrentHeaderRegimes.*(b->Header));
    if (b->Switch)
        return &(S.Regimes.*(b->Switch));
    return nullptr;
}

std::string *RegimeText(Session &S, int I)
{
    const RegimeBinding *b = BindingAt(I);
    return b && b->Text ? &(S.Regimes.*(b->Text)) : nullptr;
}

std::string RegimeValueText(Session &S, int I)
{
    if (const bool *on = RegimeSwitch(S, I))
        return *on ? "1" : "0";
    const std::string *text = RegimeText(S, I);
    return text ? *text : std::string();
}

void CheckRegimeRadio(Session &S, int I)
{
    if (RegimeKindOf(I) != RegimeKind::RadioButton)
        return;
    for (int j = 0; j < RegimeCount(); ++j)
        if (RegimeKindOf(j) == RegimeKind::RadioButton)
            *RegimeSwitch(S, j) = j == I;
}

bool SaveRegimes(Session &S, const std::string &IniPath)
{
    if (IniPath.empty())
        return false;
    BufferedProfileFile ini(IniPath);
    bool ok = true;
    for (int i = 0; i < RegimeCount(); ++i)
        ok = ini.WriteString(keys::RegimesSection, RegimeKey(i), RegimeValueText(S, i)) && ok;
    // The session path is updated before it is written, so the session and the file agree.
    S.ClientFormsDir = S.Regimes.ClientFormsEdit;
    const keys::TextKey &path = keys::ClientFormsDir;
    ok = ini.WriteString(path.Section, path.Key, S.ClientFormsDir) && ok;
    return ini.UpdateFile() && ok;
}

void LoadRegimes(Session &S, const std::string &IniPath)
{
    if (IniPath.empty())
        return;
    const ProfileFile ini(IniPath);
    for (int i = 0; i < RegimeCount(); ++i) {
        const char *key = RegimeKey(i);
        if (bool *on = RegimeSwitch(S, i)) {
            // The current value is the fallback, so a missing key leaves the switch unchanged.
            const bool value = ini.ReadBool(keys::RegimesSection, key, *on);
            // A radio read as on goes through CheckRegimeRadio, so a later radio read as on wins
            // and switches earlier ones off; an off value is stored directly.
            if (RegimeKindOf(i) == RegimeKind::RadioButton && value)
                CheckRegimeRadio(S, i);
            else
                *on = value;
        } else if (std::string *text = RegimeText(S, i)) {
            // Only the plain edit falls back to "cgi"; a labelled edit keeps its current text.
            const std::string fallback = RegimeKindOf(i) == RegimeKind::Edit ? kEditDefault : *text;
            *text = ini.ReadString(keys::RegimesSection, key, fallback);
        }
    }
}

bool RegimeNumber(const std::string &Text, long long &Value)
{
    bool ok = false;
    // Surrounding spaces are trimmed first; ok is false for any text that is not a whole number.
    Value = QString::fromLatin1(Text.c_str()).trimmed().toLongLong(&ok);
    return ok;
}

int TimeOutIntervalMs(const Session &S)
{
    long long minutes = 0;
    if (!RegimeNumber(S.Regimes.TimeoutValue, minutes) || minutes <= 0)
        return 0;
    constexpr long long longest = std::numeric_limits<int>::max();
    // Minutes are clamped so the product cannot overflow int, e.g. 5 gives 300000 ms, while
    // anything from longest / 60000 upwards gives the largest int.
    return minutes >= longest / 60000 ? static_cast<int>(longest)
                                      : static_cast<int>(minutes * 60000);
}

} // namespace qdm
