/*
 * Holds the record helpers that need no parser. They cut texts to the short length, fill a fresh
 * record's defaults, and check an operation key by its shape and by whether it names a registered
 * operation.
 */
#include "journal/OperationRecord.h"

#include "core/Win1251.h"

namespace qdm {

std::string ShortText(std::string S)
{
    if (S.size() > kShortTextLength)
        S.resize(kShortTextLength);
    return S;
}

void InitOperationRecord(O &Rec, const OperationDefaults &Defaults)
{
    Rec.Day = Defaults.TodayDay;
    Rec.Month = Defaults.TodayMonth;
    Rec.Position = 0;
    Rec.Year = Defaults.ReportYear;
    Rec.Amount = 0;
    Rec.DayStr = "1";
    Rec.MonthStr = "1";
    Rec.YearStr = ShortText(Defaults.ReportYearText);
    Rec.PositionStr = "0";
    Rec.AmountStr = "0.00";
    Rec.Text = "Для текущего отчетного периода операции не найдены."_w;
    Rec.Comment.clear();
    Rec.Operator = ShortText(Defaults.UserName);
    Rec.TimeStamp = "00000000";
    Rec.Key = kEmptyOperationKey;
}

bool IsOperationKey(const std::string &S)
{
    // Length 8 and the "-" at index 4 are checked first, so the loops below index 0–3 and 5–7
    // within bounds; "ABCD-123" passes, while "abcd-123" fails on the lowercase letters.
    if (S.size() != 8 || S[4] != '-')
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (S[i] < 'A' || S[i] > 'Z')
            return false;
    for (size_t i = 5; i < 8; ++i)
        if (S[i] < '0' || S[i] > '9')
            return false;
    return true;
}

bool IsRegisteredOperationKey(const std::string &S)
{
    return IsOperationKey(S) && S != kEmptyOperationKey && S != kSentinelOperationKey;
}

} // namespace qdm
