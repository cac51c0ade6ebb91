// Readable operation texts for tests: `Wire` turns a UTF-8 text written
// with stand-in marks into the Windows-1251 bytes the server sends.
//   ">"  the level mark #$11 of tree lines
//   "#"  the attribute mark #$10 of tree lines
//   "^"  the field value mark #$7F of operation lines
//   "|"  CR LF
// The middle dot "·" is written as itself.
#pragma once

#include "journal/OperationRecord.h"

#include <string>

namespace qdm::test {

std::string Wire(const std::string &utf8);

// A small chart of operation kinds:
//   План видов операций
//     Касса / Приход наличных   (amount; ДЕБЕТ·1·, КРЕДИТ·2·; hot key F2)
//     Склад / ?1 Склад получатель·R PLAN / Поступление товара
//                               (amount; ДЕБЕТ, КРЕДИТ MULTILINE)
//     Зарплата / Начисление     (no amount; ДЕБЕТ, КРЕДИТ, ПРОЧЕЕ)
std::string DemoTreeText();

// Defaults with the login's today 07.08, reporting year 2026, user REG and
// the system clock at 15.09.2025 (so that each source shows).
OperationDefaults TestDefaults();

} // namespace qdm::test
