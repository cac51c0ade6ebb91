// Outside tools the workbook tests check the filled files with: Debian's
// Python with openpyxl (makes fixture workbooks and reads them back) and the
// office suite's headless converter (recalculates them). Each test skips
// with its reason when a tool is missing.
#pragma once

#include <QJsonObject>
#include <filesystem>
#include <string>
#include <vector>

namespace qdm::test {

// "" when /usr/bin/python3 with openpyxl is there, else why not.
std::string MissingOpenpyxl();
// "" when the office converter is there, else why not.
std::string MissingOffice();

// Runs a Python script with arguments; false (Output: what it printed) when
// it fails or runs longer than two minutes.
bool RunPython(const std::string &Script, const std::vector<std::string> &Args,
               std::string &Output);

// Makes the fixture workbook at Path: sheets "Баланс" (title A1 merged over
// A1:D1 in bold 14 pt, numbers B3:B4 in "#,##0.00" with a yellow B3,
// B5 "=B3+B4", C3 "=Данные!A1*2", a shared formula E3:E5 "=B3*10", an italic
// A6, a frozen pane at A3, a conditional format on B3:B4), "Данные" (A1 21)
// and "Итоги" (A1 "=Баланс!B5", A3:B3 merged), saved the way a spreadsheet
// program leaves it: cached results, a calculation chain.
bool MakeFixtureWorkbook(const std::filesystem::path &Path, std::string &Output);

// What openpyxl reads from the workbook: "sheets", "cells" (Ref: [value,
// type name] of the first sheet for each of Refs), "b3" [format, fill],
// "a1" [bold, size], "a6italic", "merges" (per sheet), "freeze", "condfmt",
// "others" (A1 of sheets 2 and 3), "parts" (the package's part names),
// "workbook" (the workbook part's XML). Empty when reading fails.
QJsonObject ReadBackWorkbook(const std::filesystem::path &Path,
                             const std::vector<std::string> &Refs, std::string &Output);

} // namespace qdm::test
