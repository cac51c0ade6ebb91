/*
 * Packs one-sheet workbooks and reads back their first sheet. Failures become non-fatal test
 * failures, so each function still returns a value.
 */
#include "support/WorkbookFiles.h"

#include "reports/ZipPackage.h"
#include "support/FileBytes.h"
#include "support/MinimalWorkbook.h"

#include <gtest/gtest.h>

namespace qdm::test {

std::string OneSheetWorkbook(const std::string &Rows)
{
    std::string bytes, error;
    // EXPECT rather than ASSERT is used because googletest's ASSERT macros only work in functions
    // that return void.
    EXPECT_TRUE(ZipPackage::Create(MinimalWorkbookParts({WorksheetXml(Rows)}), bytes, error))
        << error;
    return bytes;
}

std::string FirstSheetXml(const std::filesystem::path &File)
{
    ZipPackage zip;
    std::string error, xml;
    // If Open fails, the && skips Read and xml stays empty.
    EXPECT_TRUE(zip.Open(ReadFileBytes(File), error) &&
                zip.Read("xl/worksheets/sheet1.xml", xml, error))
        << File << ": " << error;
    return xml;
}

} // namespace qdm::test
