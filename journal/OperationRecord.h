// The operation record `O`: one registered operation as the journal and the
// editor read it from an operation line (journal/OperationLine.h), and the
// operation key.
//
// The window layer never fills an `O` itself: it asks the parser for one
// per line, shows its texts (the journal) or builds entry rows from it (the
// editor), and uses the key helpers before it sends a key to the server.
//
// Arrays that the line format numbers from 1 are 0-based here: `Levels[0]`
// is the first level, `FieldValues[0]` the first field value.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace qdm {

inline constexpr size_t kMaxOperationLevels = 27;
inline constexpr size_t kMaxOperationFields = 10;
// Texts of the record that hold at most this many characters.
inline constexpr size_t kShortTextLength = 255;

// S cut to kShortTextLength characters.
std::string ShortText(std::string S);

struct O {
    std::uint16_t Day = 0;
    std::uint16_t Month = 0;
    std::int32_t Position = 0; // -1, 0 or 1 (the "PD=" value)
    std::uint16_t Year = 0;
    double Amount = 0;
    std::string DayStr;      // two digits
    std::string MonthStr;    // two digits
    std::string YearStr;     // the reporting year's text
    std::string PositionStr; // "-1", "0", "1"; "?" for a plain text line
    std::string AmountStr;   // right-aligned in 15 characters; blanks when none
    std::int32_t LevelCount = 0;
    std::array<std::string, kMaxOperationLevels> Levels;
    std::array<std::string, kMaxOperationLevels> PairNames;
    std::array<std::string, kMaxOperationLevels> PairValues; // same index as PairNames
    std::array<std::string, kMaxOperationFields> FieldValues;
    std::array<std::string, kMaxOperationFields> FieldNames; // of the kind, same index
    std::string Text;    // the path part of the line; a plain text line whole
    std::string Comment; // as it travels (line breaks written "&D&A")
    std::string Operator;
    std::string TimeStamp;
    std::string Key;
};

// What the defaults of a record and a parse depend on: the login state and
// the system clock, passed in so that parsing is a function of its inputs.
struct OperationDefaults {
    std::uint16_t TodayDay = 1; // the login's "today": the default date
    std::uint16_t TodayMonth = 1;
    std::uint16_t ReportYear = 0;
    std::string ReportYearText;
    std::string UserName;
    // The system clock's date: a parsed line's year, and the day and month
    // of a line that names none.
    std::chrono::year_month_day Today{};
};

// The defaults of a fresh record: today's day and month, the reporting year,
// position 0, amount text "0.00", the text "Для текущего отчетного периода
// операции не найдены.", the user as operator, stamp "00000000" and the
// empty key.
void InitOperationRecord(O &Rec, const OperationDefaults &Defaults);

// ---- Operation keys --------------------------------------------------------

// The empty key (every record's default) and the sentinel that the editor's
// commands leave as the current key after a replace or a delete.
inline constexpr const char *kEmptyOperationKey = "AAAA-000";
inline constexpr const char *kSentinelOperationKey = "ZZZZ-999";

// Four capital Latin letters, "-", three digits.
bool IsOperationKey(const std::string &S);
// An operation key that names a registered operation: neither the empty key
// nor the sentinel.
bool IsRegisteredOperationKey(const std::string &S);

} // namespace qdm
