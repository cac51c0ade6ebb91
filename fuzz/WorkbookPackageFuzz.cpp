// Filling the first worksheet of a workbook package made of any bytes. An
// input that begins like a zip file is taken as the whole package (lying
// sizes, broken data, missing or odd parts); any other input is the first
// worksheet's XML in an otherwise sound package (XML bombs, broken
// markup). Either the filling fails with a reason, or it gives a package
// that opens again and fills again; memory stays within the limits set
// here.
#include "FuzzSupport.h"
#include "reports/WorkbookPackage.h"
#include "reports/ZipPackage.h"
#include "support/MinimalWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string input = fuzz::Bytes(data, size);
    PackageLimits limits;
    limits.MaxPackageBytes = std::size_t{4} << 20;
    limits.MaxPartBytes = std::size_t{8} << 20;
    limits.MaxParts = 200;

    std::string package, error;
    if (input.rfind("PK", 0) == 0)
        package = input;
    else if (!ZipPackage::Create(test::MinimalWorkbookParts({input, test::WorksheetXml("")}), package, error))
        return 0;

    const std::vector<SheetWrite> writes = {
        {1, 1, {SheetValue::Kind::Text, "a"}},
        {3, 2, {SheetValue::Kind::Number, "2.5"}},
        {3, 2, {SheetValue::Kind::Formula, "A1*2"}},
        {2, 16384, {SheetValue::Kind::Empty, ""}},
        {1048576, 3, {SheetValue::Kind::Text, " b "}},
    };
    std::string out;
    std::vector<std::string> refused;
    if (!FillWorkbookPackage(package, writes, out, refused, error, limits)) {
        fuzz::Require(!error.empty() && out.empty());
        return 0;
    }
    std::string again;
    refused.clear();
    fuzz::Require(FillWorkbookPackage(out, writes, again, refused, error, limits));
    return 0;
}
