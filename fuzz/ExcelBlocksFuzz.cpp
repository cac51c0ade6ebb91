// The workbook blocks of a report on any bytes: every cell that comes back
// lies within the sheet's limits, carries no line break, and a report has
// blocks exactly when it holds a begin line; every value is classified
// without trouble, and a number is a finite one.
#include "FuzzSupport.h"
#include "reports/ExcelBlocks.h"
#include "reports/SheetValues.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string input = fuzz::Bytes(data, size);
    const ExcelBlocks blocks = ReadExcelBlocks(input);
    fuzz::Require(HoldsExcelBlocks(input) == !blocks.Blocks.empty());
    for (const auto &block : blocks.Blocks) {
        fuzz::Require(block.Path.find_first_of("\r\n") == std::string::npos);
        for (const auto &cell : block.Cells) {
            fuzz::Require(cell.Row >= 1 && cell.Row <= kMaxSheetRows);
            fuzz::Require(cell.Column >= 1 && cell.Column <= kMaxSheetColumns);
            fuzz::Require(cell.Value.find_first_of("\r\n") == std::string::npos);
            const SheetValue v = ClassifyValue(cell.Value);
            if (v.What == SheetValue::Kind::Number)
                fuzz::Require(std::isfinite(std::strtod(v.Utf8.c_str(), nullptr)));
        }
    }
    for (const auto &skipped : blocks.Skipped)
        fuzz::Require(skipped.Line >= 1 && !skipped.Reason.empty());
    return 0;
}
