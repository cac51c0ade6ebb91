#include "settings/ReportPeriod.h"

#include "core/LoginState.h"
#include "core/UserDialogs.h"

#include <algorithm>

namespace qdm {

TOptionsPeriod OptionsPeriod;

namespace {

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
    return {1, 12, 31};
}

// Selecting a year always moves the three together.
void SelectYear(std::uint16_t Year, const std::string &Dir)
{
    ReportYear = Year;
    ReportYearText = std::to_string(Year);
    ExchangeDir = Dir;
}

// The calendar date of Y-M-D with D cut to the month's real last day; a null
// date when the year or month cannot form one.
QDate FormDate(int D, int M, int Y)
{
    if (Y < 1 || M < 1 || M > 12 || D < 1)
        return {};
    const int last = QDate(Y, M, 1).daysInMonth();
    return QDate(Y, M, std::min(D, last));
}

bool InRange(const PeriodPicker &p, const QDate &d)
{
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

int MonthEnd(int Month, int Year)
{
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

bool SetOptionsPeriod(int D1, int M1, int Y1, int D2, int M2, int Y2)
{
    TOptionsPeriod &w = OptionsPeriod;
    const QDate from = FormDate(D1, M1, Y1);
    if (!from.isValid() || !InRange(w.DateTimePickerFrom, from)) {
        ShowErrorBox("Error setting date " + (from.isValid() ? ShortDate(from) : "30.12.1899"));
        return false;
    }
    w.DateTimePickerFrom.Date = from;
    const QDate to = FormDate(D2, M2, Y2);
    if (!to.isValid() || !InRange(w.DateTimePickerTo, to)) {
        ShowErrorBox("Error setting date " + ShortDate(to.isValid() ? to : from));
        return false;
    }
    w.DateTimePickerTo.Date = to;
    return true;
}

void ShowPeriodBars(int FromMonth, int ToMonth, int Year)
{
    PeriodColor = Year == SecondYear - 1 ? FirstYearColor : SecondYearColor;
    auto mark = [&](int groupYear, int month) {
        return groupYear == Year && month >= FromMonth && month <= ToMonth ? '|' : '_';
    };
    std::string caption;
    for (int m = 1; m <= 12; ++m)
        caption += mark(SecondYear - 1, m);
    caption += " - ";
    for (int m = 1; m <= 11; ++m)
        caption += mark(SecondYear, m);
    caption += '_';
    OptionsPeriod.ReportRangeCaption = caption;
    if (OptionsPeriod.OnReportRange)
        OptionsPeriod.OnReportRange(caption);
}

void TOptionsPeriod::Reset()
{
    DateTimePickerFrom = {};
    DateTimePickerTo = {};
    CheckListBox1.fill(false);
    CheckListBox2.fill(false);
    SecondYearEnabled = false;
    ReportRangeCaption.clear();
}

void TOptionsPeriod::SetPickerRange(const QDate &Min, const QDate &Max)
{
    for (PeriodPicker *p : {&DateTimePickerFrom, &DateTimePickerTo}) {
        p->MinDate = Min;
        p->MaxDate = Max;
    }
}

void TOptionsPeriod::PresetClick(PeriodPreset Preset)
{
    const PresetRow row = PresetMonths(Preset);
    for (int i = 0; i < 12; ++i)
        CheckListBox1[i] = i + 1 >= row.FromMonth && i + 1 <= row.ToMonth;
    CheckListBox2.fill(false);
    PeriodFromMonth = static_cast<std::uint16_t>(row.FromMonth);
    PeriodToMonth = static_cast<std::uint16_t>(row.ToMonth);
    PeriodFromDay = 1;
    PeriodToDay = static_cast<std::uint16_t>(row.LastDay);
    ReportYear = FirstYear;
    ReportYearText = std::to_string(FirstYear);
    SetOptionsPeriod(1, row.FromMonth, FirstYear, row.LastDay, row.ToMonth, FirstYear);
    ExchangeDir = BaseExchangeDir;
}

void TOptionsPeriod::NYButtonClick()
{
    CheckListBox1.fill(false);
    CheckListBox2.fill(true);
    SelectYear(SecondYear, NewYearExchangeDir);
    PeriodFromMonth = 1;
    PeriodToMonth = 11;
    PeriodFromDay = 1;
    PeriodToDay = 30;
    SetOptionsPeriod(1, 1, ReportYear, 30, 11, ReportYear);
}

void TOptionsPeriod::CheckListBox1ClickCheck(int Index)
{
    if (Index < 0 || Index >= 12)
        return;
    for (int i = 0; i < 12; ++i) {
        CheckListBox1[i] = i == Index;
        if (i != Index)
            continue;
        const int month = i + 1;
        PeriodFromMonth = PeriodToMonth = static_cast<std::uint16_t>(month);
        PeriodFromDay = 1;
        ReportYear = FirstYear;
        ReportYearText = std::to_string(FirstYear);
        PeriodToDay = static_cast<std::uint16_t>(MonthEnd(month, ReportYear));
        SetOptionsPeriod(1, month, ReportYear, PeriodToDay, month, ReportYear);
    }
    CheckListBox2.fill(false);
    ExchangeDir = BaseExchangeDir;
}

void TOptionsPeriod::CheckListBox2ClickCheck(int Index)
{
    if (Index < 0 || Index >= 11)
        return;
    CheckListBox1.fill(false);
    ReportYear = SecondYear;
    ReportYearText = std::to_string(SecondYear);
    for (int i = 0; i < 11; ++i) {
        CheckListBox2[i] = i == Index;
        if (i != Index)
            continue;
        const int month = i + 1;
        PeriodFromMonth = PeriodToMonth = static_cast<std::uint16_t>(month);
        PeriodFromDay = 1;
        PeriodToDay = static_cast<std::uint16_t>(MonthEnd(month, ReportYear));
        SetOptionsPeriod(1, month, ReportYear, PeriodToDay, month, ReportYear);
    }
    ExchangeDir = NewYearExchangeDir;
}

void TOptionsPeriod::TodayOptionsButtonClick(const QDate &Now)
{
    ReportYear = static_cast<std::uint16_t>(Now.year());
    DateTimePickerFrom.Date = Now;
    DateTimePickerTo.Date = Now;
    SyncPeriodFromPickers(1);
}

void TOptionsPeriod::SyncPeriodFromPickers(int Mode)
{
    if (!DateTimePickerFrom.Date.isValid() || !DateTimePickerTo.Date.isValid())
        return;
    int FY = DateTimePickerFrom.Date.year(), FM = DateTimePickerFrom.Date.month(),
        FD = DateTimePickerFrom.Date.day();
    int TY = DateTimePickerTo.Date.year(), TM = DateTimePickerTo.Date.month(),
        TD = DateTimePickerTo.Date.day();

    // One year for both; a day the month lacks in that year becomes its last.
    if (Mode == 1)
        TY = FY;
    else
        FY = TY;
    QDate from = ClampToRange(DateTimePickerFrom, FormDate(FD, FM, FY));
    QDate to = ClampToRange(DateTimePickerTo, FormDate(TD, TM, TY));
    FY = from.year(), FM = from.month(), FD = from.day();
    TY = to.year(), TM = to.month(), TD = to.day();

    // Order the two dates within the year, the changed picker leading.
    if (FM >= TM) {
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
        from = ClampToRange(DateTimePickerFrom, FormDate(FD, FM, FY));
        to = ClampToRange(DateTimePickerTo, FormDate(TD, TM, TY));
        FY = from.year(), FM = from.month(), FD = from.day();
        TY = to.year(), TM = to.month(), TD = to.day();
    }
    DateTimePickerFrom.Date = from;
    DateTimePickerTo.Date = to;

    const bool second = FY == SecondYear;
    for (int i = 0; i < 11; ++i)
        CheckListBox2[i] = second && FM <= i + 1 && i + 1 <= TM;
    for (int i = 0; i < 12; ++i)
        CheckListBox1[i] = !second && FM <= i + 1 && i + 1 <= TM;

    PeriodFromDay = static_cast<std::uint16_t>(FD);
    PeriodToDay = static_cast<std::uint16_t>(TD);
    PeriodFromMonth = static_cast<std::uint16_t>(FM);
    PeriodToMonth = static_cast<std::uint16_t>(TM);

    // The year of the dates decides the database: the second year's books
    // lie in the "_NY_" directory.
    if (FirstYear != 0) {
        if (FirstYear != SecondYear && FY == SecondYear)
            SelectYear(SecondYear, NewYearExchangeDir);
        else if (FY == FirstYear)
            SelectYear(FirstYear, BaseExchangeDir);
    }
}

} // namespace qdm
