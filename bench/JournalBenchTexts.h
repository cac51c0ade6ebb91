// Journal answers for the benchmarks: operation lines of one kind of the
// demo chart, a little different each time, and the resident memory of the
// process.
#pragma once

#include "core/Win1251.h"
#include "journal/OperationRecord.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace qdm::bench {

inline const std::string kDot(1, '\xB7');

// The chart the lines are of: one kind, "Склад / Склад получатель /
// Поступление товара", with an amount and two fields.
inline std::string TreeText()
{
    return Utf8ToWin("План видов операций\r\n"
                     "\x11Склад\r\n"
                     "\x11\x11?1 Склад получатель\xC2\xB7R PLAN\r\n"
                     "\x11\x11\x11Поступление товара\r\n"
                     "\x11\x11\x11\x11\x10$\r\n"
                     "\x11\x11\x11\x11\x10ДЕБЕТ\xC2\xB7"
                     "1\xC2\xB7\r\n"
                     "\x11\x11\x11\x11\x10КРЕДИТ\xC2\xB7"
                     "2\xC2\xB7\r\n");
}

inline std::string Key(int i)
{
    char key[16];
    std::snprintf(key, sizeof key, "%c%c%c%c-%03d", 'A' + (i / 26000) % 26, 'A' + (i / 1000) % 26,
                  'A', 'A', i % 1000);
    return key;
}

// One operation line as the server sends it, a little different each time.
inline std::string JournalLine(int i)
{
    const int day = 1 + i % 28;
    const int month = 1 + (i / 28) % 12;
    return "O PD=" + std::to_string(i % 3 - 1) + " DC=" + std::to_string(day) +
           " MC=" + std::to_string(month) + " " + std::to_string(100 + i % 9000) + ".50" + kDot +
           Utf8ToWin("Склад") + kDot + kDot + Utf8ToWin("Склад получатель") + kDot +
           Utf8ToWin(i % 2 ? "Основной" : "Дальний") + kDot + Utf8ToWin("Поступление товара") +
           kDot +
           "\x7F"
           "41" +
           kDot + "\x7F" + std::to_string(60 + i % 10) + kDot + kDot + kDot +
           Utf8ToWin("Накладная ") + std::to_string(i) + kDot + (i % 2 ? "REG" : "IVANOV") + kDot +
           "0511101544" + kDot + Key(i);
}

inline std::string JournalAnswer(int lines)
{
    std::string a = Utf8ToWin("Операций: ") + std::to_string(lines) + "\r\n";
    a.reserve(static_cast<size_t>(lines) * 160);
    for (int i = 0; i < lines; ++i)
        a += JournalLine(i) + "\r\n";
    return a;
}

inline OperationDefaults Defaults()
{
    using namespace std::chrono;
    OperationDefaults d;
    d.TodayDay = 5;
    d.TodayMonth = 3;
    d.ReportYear = 2026;
    d.ReportYearText = "2026";
    d.UserName = "REG";
    d.Today = 2026y / March / 5;
    return d;
}

} // namespace qdm::bench
