/*
 * Keeps a Session's reporting period, reporting year and exchange directory in step with the
 * options tab's two date pickers and two month lists. The login sets the year state first
 * (SetLoginExchangeDir, TakeWorkingYear, then OpenTwoYears or KeepOneYear), which fixes FirstYear,
 * SecondYear and the pickers' ranges. The click handlers then write the period fields and check
 * marks, and send every picker date through SetOptionsPeriod, which checks a date against its
 * picker before storing it. SyncPeriodFromPickers works the other way: it reads the pickers back,
 * puts both dates into one year and in order, and chooses the year's directory.
 */
#include "settings/ReportPeriod.h"

#include "core/Session.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qdm {

namespace {

// A decimal number without sign, at most 65535; none for anything else.
std::optional<int> ParseYear(const std::string &Text)
{
    // from_chars takes no leading blanks or plus sign and reports overflow through ec. Requiring
    // ptr == e rejects trailing text, so "123" gives 123, while "123a", "-1" and "70000" give
    // none.
    int value = 0;
    const char *b = Text.data();
    const char *e = b + Text.size();
    const auto r = std::from_chars(b, e, value);
    if (Text.empty() || r.ec != std::errc() || r.ptr != e || value < 0 || value > 65535)
        return std::nullopt;
    return value;
}

} // namespace

namespace {

// The months and last day of one preset. No preset ends in February, so LastDay needs no leap
// rule.
struct PresetRow {
    int FromMonth;
    int ToMonth;
    int LastDay;
};

PresetRow PresetMonths(PeriodPreset p)
{
    switch (p) {
    case PeriodPreset::Year:
        return {1, 12, 31};
    case PeriodPreset::FirstHalf:
        return {1, 6, 30};
    case PeriodPreset::SecondHalf:
        return {7, 12, 31};
    case PeriodPreset::Quarter1:
        return {1, 3, 31};
    case PeriodPreset::Quarter2:
        return {4, 6, 30};
    case PeriodPreset::Quarter3:
        return {7, 9, 30};
    case PeriodPreset::Quarter4:
        return {10, 12, 31};
    case PeriodPreset::NineMonths:
        return {1, 9, 30};
    }
    // Reached only by a value outside the named presets, which falls back to the whole year.
    return {1, 12, 31};
}

// Selecting a year always moves the three together.
void SelectYear(Session &S, std::uint16_t Year, const std::string &Dir)
{
    S.ReportYear = Year;
    // The text is rebuilt from the number, so the two agree.
    S.ReportYearText = std::to_string(Year);
    S.ExchangeDir = Dir;
}

// The calendar date D.M.Y; a null date when there is no such day (13th
// month, 31 April, 29 February of a common year).
QDate FormDate(int D, int M, int Y)
{
    // Qt gives an invalid date for an impossible day or month. Years below 1 are refused here as
    // well, so a ReportYear of 0 forms no date.
    return Y < 1 ? QDate() : QDate(Y, M, D);
}

bool InRange(const PeriodPicker &p, const QDate &d)
{
    // A null bound leaves that side open.
    return (p.MinDate.isNull() || d >= p.MinDate) && (p.MaxDate.isNull() || d <= p.MaxDate);
}

QDate ClampToRange(const PeriodPicker &p, QDate d)
{
    if (!p.MaxDate.isNull() && d > p.MaxDate)
        d = p.MaxDate;
    if (!p.MinDate.isNull() && d < p.MinDate)
        d = p.MinDate;
    return d;
}

std::string ShortDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

} // namespace

void SetLoginExchangeDir(Session &S, const std::string &Dir)
{
    // All three start equal. OpenTwoYears later moves ExchangeDir and NewYearExchangeDir to the
    // _NY_ directory, while BaseExchangeDir keeps the first year's.
    S.ExchangeDir = S.BaseExchangeDir = S.NewYearExchangeDir = Dir;
}

void TakeWorkingYear(Session &S, const std::string &Text)
{
    S.ReportYearText = Text;
    const std::optional<int> year = ParseYear(Text);
    // Text that is not a number in 0..65535 is still kept in ReportYearText, but ReportYear
    // becomes 0.
    S.ReportYear = static_cast<std::uint16_t>(year ? *year : 0);
}

void OpenTwoYears(Session &S)
{
    // y is read before ReportYear is overwritten with SecondYear below. With ReportYear y, the
    // years become y and y + 1, the pickers span 1 January of y to 30 November of y + 1, and the
    // period moves to the second year and its _NY_ directory.
    const int y = S.ReportYear;
    S.FirstYear = static_cast<std::uint16_t>(y);
    S.SecondYear = static_cast<std::uint16_t>(y + 1);
    S.OptionsPeriod.SetPickerRange(QDate(y, 1, 1), QDate(y + 1, 11, 30));
    S.OptionsPeriod.SecondYearEnabled = true;
    S.ReportYear = S.SecondYear;
    S.ReportYearText = std::to_string(S.ReportYear);
    S.ExchangeDir = S.BaseExchangeDir + "_NY_\\";
    S.NewYearExchangeDir = S.ExchangeDir;
}

void KeepOneYear(Session &S)
{
    // Both years take ReportYear and the pickers cover that year only. ReportYear and
    // ReportYearText stay as the login set them.
    S.FirstYear = S.SecondYear = S.ReportYear;
    S.OptionsPeriod.SetPickerRange(QDate(S.ReportYear, 1, 1), QDate(S.ReportYear, 12, 31));
    S.OptionsPeriod.SecondYearEnabled = false;
    S.ExchangeDir = S.BaseExchangeDir;
}

void TakeEditorDate(Session &S, const std::string &YearText, const std::string &MonthText,
                    const std::string &DayText)
{
    // Only the texts are stored; ReportYear is not parsed from YearText here.
    S.ReportYearText = YearText;
    S.MonthText = MonthText;
    S.DayText = DayText;
}

void KeepCommandYear(Session &S, std::uint16_t Year)
{
    S.ReportYear = Year;
}

int MonthEnd(int Month, int Year)
{
    // Any Month outside the four 30-day months and February gives 31. Example: MonthEnd(2, 24) is
    // 29 and MonthEnd(2, 25) is 28.
    switch (Month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return Year % 4 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

MaybeMessage SetOptionsPeriod(Session &S, int D1, int M1, int Y1, int D2, int M2, int Y2)
{
    PeriodControls &w = S.OptionsPeriod;
    // From is checked and stored before To is formed, so a refused To leaves the new From in
    // place. When To cannot be formed, the box names the From just stored.
    const QDate from = FormDate(D1, M1, Y1);
    if (!from.isValid() || !InRange(w.DateTimePickerFrom, from))
        return ErrorBoxMessage("Error setting date " +
                               (from.isValid() ? ShortDate(from) : "30.12.1899"));
    w.DateTimePickerFrom.Date = from;
    const QDate to = FormDate(D2, M2, Y2);
    if (!to.isValid() || !InRange(w.DateTimePickerTo, to))
        return ErrorBoxMessage("Error setting date " + ShortDate(to.isValid() ? to : from));
    w.DateTimePickerTo.Date = to;
    return std::nullopt;
}

void ShowPeriodBars(Session &S, int FromMonth, int ToMonth, int Year)
{
    const int SecondYear = S.SecondYear;
    // The year one below SecondYear is the earlier year of a year change. Any other Year,
    // including the single year of one-year mode, takes SecondYearColor.
    S.PeriodColor = Year == SecondYear - 1 ? FirstYearColor : SecondYearColor;
    auto mark = [&](int groupYear, int month) {
        return groupYear == Year && month >= FromMonth && month <= ToMonth ? '|' : '_';
    };
    // Example: FromMonth 4, ToMonth 6 and Year = SecondYear - 1 give "___|||______ - " followed by
    // twelve underscores. The final '_' is never marked.
    std::string caption;
    for (int m = 1; m <= 12; ++m)
        caption += mark(SecondYear - 1, m);
    caption += " - ";
    for (int m = 1; m <= 11; ++m)
        caption += mark(SecondYear, m);
    caption += '_';
    S.SetReportRangeCaption(caption);
}

MaybeMessage ChoosePreset(Session &S, PeriodPreset Preset)
{
    PeriodControls &w = S.OptionsPeriod;
    const PresetRow row = PresetMonths(Preset);
    // Items are months 1..12, so Quarter2 (months 4..6) checks items 3 to 5 and sets the period
    // 1.4 to 30.6 of FirstYear.
    for (int i = 0; i < 12; ++i)
        w.CheckListBox1[i] = i + 1 >= row.FromMonth && i + 1 <= row.ToMonth;
    w.CheckListBox2.fill(false);
    S.PeriodFromMonth = static_cast<std::uint16_t>(row.FromMonth);
    S.PeriodToMonth = static_cast<std::uint16_t>(row.ToMonth);
    S.PeriodFromDay = 1;
    S.PeriodToDay = static_cast<std::uint16_t>(row.LastDay);
    // Presets work in FirstYear, so the year and its text move there before the pickers are set.
    S.ReportYear = S.FirstYear;
    S.ReportYearText = std::to_string(S.FirstYear);
    MaybeMessage failure =
        SetOptionsPeriod(S, 1, row.FromMonth, S.FirstYear, row.LastDay, row.ToMonth, S.FirstYear);
    // The base directory is restored even when the pickers refused the dates.
    S.ExchangeDir = S.BaseExchangeDir;
    return failure;
}

MaybeMessage NYButtonClick(Session &S)
{
    // List 2 holds January to November of the second year, so all eleven are checked for the
    // period 1.1 to 30.11.
    S.OptionsPeriod.CheckListBox1.fill(false);
    S.OptionsPeriod.CheckListBox2.fill(true);
    // SelectYear must come before the call below, which reads ReportYear for both dates.
    SelectYear(S, S.SecondYear, S.NewYearExchangeDir);
    S.PeriodFromMonth = 1;
    S.PeriodToMonth = 11;
    S.PeriodFromDay = 1;
    S.PeriodToDay = 30;
    return SetOptionsPeriod(S, 1, 1, S.ReportYear, 30, 11, S.ReportYear);
}

MaybeMessage CheckListBox1ClickCheck(Session &S, int Index)
{
    // An index outside the twelve items is ignored and returns no message.
    if (Index < 0 || Index >= 12)
        return std::nullopt;
    PeriodControls &w = S.OptionsPeriod;
    for (int i = 0; i < 12; ++i)
        w.CheckListBox1[i] = i == Index;
    const int month = Index + 1;
    S.PeriodFromMonth = S.PeriodToMonth = static_cast<std::uint16_t>(month);
    S.PeriodFromDay = 1;
    // ReportYear moves to FirstYear before MonthEnd, so February's last day follows the first
    // year: Index 1 gives 1.2 to 28.2 or 29.2.
    S.ReportYear = S.FirstYear;
    S.ReportYearText = std::to_string(S.FirstYear);
    S.PeriodToDay = static_cast<std::uint16_t>(MonthEnd(month, S.ReportYear));
    MaybeMessage failure =
        SetOptionsPeriod(S, 1, month, S.ReportYear, S.PeriodToDay, month, S.ReportYear);
    w.CheckListBox2.fill(false);
    S.ExchangeDir = S.BaseExchangeDir;
    return failure;
}

MaybeMessage CheckListBox2ClickCheck(Session &S, int Index)
{
    // List 2 has eleven items, January to November; Index 10 gives 1.11 to 30.11 of SecondYear.
    if (Index < 0 || Index >= 11)
        return std::nullopt;
    PeriodControls &w = S.OptionsPeriod;
    w.CheckListBox1.fill(false);
    S.ReportYear = S.SecondYear;
    S.ReportYearText = std::to_string(S.SecondYear);
    for (int i = 0; i < 11; ++i)
        w.CheckListBox2[i] = i == Index;
    const int month = Index + 1;
    S.PeriodFromMonth = S.PeriodToMonth = static_cast<std::uint16_t>(month);
    S.PeriodFromDay = 1;
    S.PeriodToDay = static_cast<std::uint16_t>(MonthEnd(month, S.ReportYear));
    MaybeMessage failure =
        SetOptionsPeriod(S, 1, month, S.ReportYear, S.PeriodToDay, month, S.ReportYear);
    // The directory is switched even when the pickers refused the dates.
    S.ExchangeDir = S.NewYearExchangeDir;
    return failure;
}

MaybeMessage TodayOptionsButtonClick(Session &S, const QDate &Now)
{
    // Both pickers are set directly, without SetOptionsPeriod's range check. The sync with Mode 1
    // then clamps them into range and may replace ReportYear through SelectYear.
    S.ReportYear = static_cast<std::uint16_t>(Now.year());
    S.OptionsPeriod.DateTimePickerFrom.Date = Now;
    S.OptionsPeriod.DateTimePickerTo.Date = Now;
    return SyncPeriodFromPickers(S, 1);
}

MaybeMessage SyncPeriodFromPickers(Session &S, int Mode)
{
    PeriodControls &w = S.OptionsPeriod;
    PeriodPicker &DateTimePickerFrom = w.DateTimePickerFrom;
    PeriodPicker &DateTimePickerTo = w.DateTimePickerTo;
    // If either picker lacks a valid date, the sync does nothing and returns no message.
    if (!DateTimePickerFrom.Date.isValid() || !DateTimePickerTo.Date.isValid())
        return std::nullopt;
    int FY = DateTimePickerFrom.Date.year(), FM = DateTimePickerFrom.Date.month(),
        FD = DateTimePickerFrom.Date.day();
    int TY = DateTimePickerTo.Date.year(), TM = DateTimePickerTo.Date.month(),
        TD = DateTimePickerTo.Date.day();

    // One year for both; each date within its picker's range. A day the
    // month lacks in that year (29 February carried into a common year)
    // cannot be set: the pickers refuse it, and the period stays as it was.
    if (Mode == 1)
        TY = FY;
    else
        FY = TY;
    // A date that forms is clamped to its picker's range, and the clamped parts replace the
    // locals. A date that cannot form is passed on unchanged, so SetOptionsPeriod refuses it.
    if (const QDate from = FormDate(FD, FM, FY); from.isValid()) {
        const QDate clamped = ClampToRange(DateTimePickerFrom, from);
        FY = clamped.year(), FM = clamped.month(), FD = clamped.day();
    }
    if (const QDate to = FormDate(TD, TM, TY); to.isValid()) {
        const QDate clamped = ClampToRange(DateTimePickerTo, to);
        TY = clamped.year(), TM = clamped.month(), TD = clamped.day();
    }
    if (MaybeMessage failure = SetOptionsPeriod(S, FD, FM, FY, TD, TM, TY))
        return failure;

    // Order the two dates within the year, the changed picker leading. A
    // day carried into a month that lacks it (31 March to April) is refused
    // the same way.
    if (FM >= TM) {
        // Equal months also enter this branch. Mode 1 examples: From 15.05 with To 10.03 becomes
        // 15.05 for both, since 15 > 10 copies the day. From 05.05 with To 20.03 gives To 20.05,
        // keeping its day.
        if (Mode == 1)
            TM = FM;
        else
            FM = TM;
        if (FD > TD) {
            if (Mode == 1)
                TD = FD;
            else
                FD = TD;
        }
        if (MaybeMessage failure = SetOptionsPeriod(S, FD, FM, FY, TD, TM, TY))
            return failure;
    }

    // From's year alone decides whether list 1 or list 2 is marked.
    const bool second = FY == S.SecondYear;
    for (int i = 0; i < 11; ++i)
        w.CheckListBox2[i] = second && FM <= i + 1 && i + 1 <= TM;
    for (int i = 0; i < 12; ++i)
        w.CheckListBox1[i] = !second && FM <= i + 1 && i + 1 <= TM;

    // The period fields are written only after every picker set has succeeded, so a refusal leaves
    // them as they were.
    S.PeriodFromDay = static_cast<std::uint16_t>(FD);
    S.PeriodToDay = static_cast<std::uint16_t>(TD);
    S.PeriodFromMonth = static_cast<std::uint16_t>(FM);
    S.PeriodToMonth = static_cast<std::uint16_t>(TM);

    // The year of the dates decides the database: the second year's books
    // lie in the "_NY_" directory.
    if (S.FirstYear != 0) {
        // With FirstYear 0 the year state is left alone. A year matching neither FirstYear nor
        // SecondYear also changes nothing.
        if (S.FirstYear != S.SecondYear && FY == S.SecondYear)
            SelectYear(S, S.SecondYear, S.NewYearExchangeDir);
        else if (FY == S.FirstYear)
            SelectYear(S, S.FirstYear, S.BaseExchangeDir);
    }
    return std::nullopt;
}

} // namespace qdm
