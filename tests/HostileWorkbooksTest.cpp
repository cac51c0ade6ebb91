// Workbooks made to hurt: sheets that unpack to hundreds of megabytes of
// empty cells, one large sheet listed thousands of times, parts with more
// elements than any workbook holds. Each is filled in a child process whose
// memory is held to 500 MB (RLIMIT_DATA): it must be filled, or refused
// with the bound named, and never end the process; where memory does run
// out, the workbook fails and the process goes on.
#include "core/Win1251.h"
#include "reports/WorkbookPackage.h"
#include "reports/ZipPackage.h"
#include "support/MinimalWorkbook.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace qdm;
using namespace qdm::test;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct ChildFill {
    bool Exited = false; // the child ended by itself, not by a signal
    bool Filled = false;
    std::string Error; // UTF-8
    long PeakKiB = 0;
};

// Fills Package in a child process whose data may not pass DataLimit.
ChildFill FillInChild(const std::string &Package, std::size_t DataLimit)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit limit{DataLimit, DataLimit};
        ::setrlimit(RLIMIT_DATA, &limit);
        std::string out, error;
        std::vector<std::string> refused;
        const bool ok = FillWorkbookPackage(Package, {{1, 1, {SheetValue::Kind::Number, "1"}}}, out,
                                            refused, error);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const std::string message =
            std::string(ok ? "1 " : "0 ") + std::to_string(usage.ru_maxrss) + " " + error;
        [[maybe_unused]] const ssize_t n = ::write(fds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildFill result;
    result.Exited = WIFEXITED(status) && WEXITSTATUS(status) == 0 && message.size() >= 2;
    if (result.Exited) {
        result.Filled = message[0] == '1';
        const std::size_t space = message.find(' ', 2);
        result.PeakKiB = std::stol(message.substr(2, space - 2));
        result.Error = space == std::string::npos ? "" : WinToUtf8(message.substr(space + 1));
    }
    return result;
}

std::string Package(std::vector<std::pair<std::string, std::string>> Parts)
{
    std::string bytes, error;
    EXPECT_TRUE(ZipPackage::Create(Parts, bytes, error)) << error;
    return bytes;
}

// A one-sheet package whose sheet holds about Bytes of empty cells, all in
// its first row or in rows of 16,384. The sheet's text is made once, in
// place: the test's own memory stays near the sheet's size.
std::string EmptyCellsPackage(std::size_t Bytes, bool OneRow)
{
    std::string cells;
    for (int c = 0; c < 16384; ++c)
        cells += "<c/>";
    std::string xml = WorksheetXml("");
    const std::string tail = xml.substr(xml.find("</sheetData>"));
    xml.resize(xml.size() - tail.size());
    xml.reserve(Bytes + 2 * cells.size() + tail.size());
    xml += "<row r=\"1\">";
    for (int r = 2; xml.size() < Bytes; ++r) {
        if (!OneRow)
            xml += "</row><row r=\"" + std::to_string(r) + "\">";
        xml += cells;
    }
    xml += "</row>" + tail;
    auto parts = MinimalWorkbookParts({""});
    for (auto &[name, text] : parts)
        if (name == "xl/worksheets/sheet1.xml")
            text = std::move(xml);
    return Package(std::move(parts));
}

// The parts of a workbook whose workbook part lists Sheets (relationship
// ids of the sheets in MinimalWorkbookParts) in that order.
std::vector<std::pair<std::string, std::string>> Listing(const std::vector<std::string> &SheetXml,
                                                         const std::vector<int> &Listed)
{
    auto parts = MinimalWorkbookParts(SheetXml);
    std::string sheets;
    for (std::size_t i = 0; i < Listed.size(); ++i)
        sheets += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i + 1) +
                  "\" r:id=\"rId" + std::to_string(Listed[i]) + "\"/>";
    for (auto &[name, xml] : parts)
        if (name == "xl/workbook.xml")
            xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") +
                  kSheetNs + "\" xmlns:r=\"" + kRelNs + "\"><sheets>" + sheets +
                  "</sheets></workbook>";
    return parts;
}

struct Shape {
    const char *Name;
    std::string Package;
    bool Filled;
    const char *Says; // in the refusal
};

TEST(HostileWorkbooks, LargeSheetsFitInFiveHundredMegabytesOrAreRefusedByName)
{
    std::vector<Shape> shapes;
    for (const std::size_t mib : {16, 64}) {
        shapes.push_back({"empty cells in one row", EmptyCellsPackage(mib * kMiB, true), false,
                          "в строке 1 листа больше 16384 ячеек"});
        shapes.push_back({"empty cells in rows", EmptyCellsPackage(mib * kMiB, false), true, ""});
    }
    // Over the bound of a part, wherever its cells lie.
    shapes.push_back({"250 MiB of empty cells", EmptyCellsPackage(250 * kMiB, false), false,
                      "xl/worksheets/sheet1.xml больше 100 МБ"});
    for (const Shape &s : shapes) {
        const ChildFill r = FillInChild(s.Package, 500 * kMiB);
        ASSERT_TRUE(r.Exited) << s.Name << ": the process ended";
        EXPECT_EQ(r.Filled, s.Filled) << s.Name << ": " << r.Error;
        if (!s.Filled) {
            EXPECT_NE(r.Error.find(s.Says), std::string::npos) << s.Name << ": " << r.Error;
        }
        std::printf("%s (%zu KiB packed): peak %ld MiB\n", s.Name, s.Package.size() / 1024,
                    r.PeakKiB / 1024);
    }
}

// Each listed sheet part is read and filled once, however often the
// workbook lists it: listed 5,000 times, a 16 MiB sheet read each time
// would pass the bound of the bytes a package may unpack (512 MiB).
TEST(HostileWorkbooks, ASheetListedThousandsOfTimesIsReadOnce)
{
    std::string rows;
    for (int r = 1; rows.size() < 16 * kMiB; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f>B" + n + "*2</f><v>4</v></c></row>";
    }
    const std::string large = WorksheetXml(rows);
    const std::vector<int> first(5000, 1);
    std::vector<int> second(5000, 2);
    second.insert(second.begin(), 1);
    for (const auto &listing :
         {Listing({large}, first), Listing({WorksheetXml(""), large}, second)}) {
        const ChildFill r = FillInChild(Package(listing), 500 * kMiB);
        ASSERT_TRUE(r.Exited);
        EXPECT_TRUE(r.Filled) << r.Error;
    }
}

TEST(HostileWorkbooks, WhatNoWorkbookHoldsIsRefusedWithItsBound)
{
    std::vector<std::string> many;
    std::vector<int> listed;
    for (int i = 1; i <= 1001; ++i) {
        many.push_back(WorksheetXml(""));
        listed.push_back(i);
    }
    std::string nodes;
    for (int i = 0; i < 1000001; ++i)
        nodes += "<x/>";
    auto crowded = MinimalWorkbookParts({WorksheetXml("")});
    auto large = crowded;
    for (auto &[name, xml] : crowded)
        if (name == "xl/workbook.xml")
            xml.insert(xml.find("</workbook>"), nodes);
    for (auto &[name, xml] : large)
        if (name == "xl/workbook.xml")
            xml.insert(xml.find("</workbook>"), "<!--" + std::string(17 * kMiB, ' ') + "-->");
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<x>";
    for (int i = 0; i < 70; ++i)
        deep += "</x>";
    const Shape shapes[] = {
        {"1001 sheets", Package(Listing(many, listed)), false, "в книге больше 1000 листов"},
        {"a million elements", Package(crowded), false, "больше 1000000 элементов XML"},
        {"a workbook part of 17 MiB", Package(large), false, "xl/workbook.xml больше 16 МБ"},
        {"nested 70 deep",
         Package(MinimalWorkbookParts({WorksheetXml("<row r=\"1\">" + deep + "</row>")})), false,
         "вложенность элементов глубже 64"},
    };
    for (const Shape &s : shapes) {
        const ChildFill r = FillInChild(s.Package, 500 * kMiB);
        ASSERT_TRUE(r.Exited) << s.Name;
        EXPECT_FALSE(r.Filled) << s.Name;
        EXPECT_NE(r.Error.find(s.Says), std::string::npos) << s.Name << ": " << r.Error;
    }
}

// Memory that runs out while a workbook is filled fails that workbook:
// the process goes on.
TEST(HostileWorkbooks, MemoryRunningOutFailsTheWorkbookOnly)
{
    const ChildFill r = FillInChild(EmptyCellsPackage(64 * kMiB, false), 64 * kMiB);
    ASSERT_TRUE(r.Exited) << "the process ended";
    EXPECT_FALSE(r.Filled);
    EXPECT_EQ(r.Error, "не хватает памяти для заполнения книги");
}

} // namespace
