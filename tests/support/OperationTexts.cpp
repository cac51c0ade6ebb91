/*
 * Builds readable test inputs for the operation code. Wire converts UTF-8 to Windows-1251 and then
 * swaps the marks for their control bytes. DemoTreeText passes a small chart through Wire, and
 * TestDefaults fills fixed defaults.
 */
#include "support/OperationTexts.h"

#include "core/Win1251.h"

namespace qdm::test {

std::string Wire(const std::string &utf8)
{
    std::string out;
    // The marks are replaced after the conversion, byte by byte. They are ASCII, which
    // Windows-1251 keeps as is, and "|" grows to the two bytes CR LF.
    for (char c : Utf8ToWin(utf8)) {
        switch (c) {
        case '>':
            out += '\x11';
            break;
        case '#':
            out += '\x10';
            break;
        case '^':
            out += '\x7F';
            break;
        case '|':
            out += "\r\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string DemoTreeText()
{
    return Wire("План видов операций|"
                ">Касса|"
                ">>Приход наличных|"
                ">>>#$|"
                ">>>#ДЕБЕТ·1·|"
                ">>>#КРЕДИТ·2·|"
                ">>>##F2 ALT Приход наличных|"
                ">Склад|"
                ">>?1 Склад получатель·R PLAN|"
                ">>>Поступление товара|"
                ">>>>#$|"
                ">>>>#ДЕБЕТ·1·|"
                ">>>>#КРЕДИТ MULTILINE ·2·|"
                ">Зарплата|"
                ">>Начисление|"
                ">>>#ДЕБЕТ·1·|"
                ">>>#КРЕДИТ·2·|"
                ">>>#прочее|");
}

OperationDefaults TestDefaults()
{
    using namespace std::chrono;
    // Login date, report year and system clock all differ.
    OperationDefaults d;
    d.TodayDay = 7;
    d.TodayMonth = 8;
    d.ReportYear = 2026;
    d.ReportYearText = "2026";
    d.UserName = "REG";
    d.Today = 2025y / September / 15;
    return d;
}

} // namespace qdm::test
