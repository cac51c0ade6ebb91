// The markup routines of a report and the names an export writes under:
// tags off a shown line, the export name, command lines, page and line
// breaks, the CSV record of a saved line.
#include "FuzzSupport.h"
#include "reports/ExportDocument.h"
#include "reports/ReportMarkup.h"
#include "reports/SavedList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string text = fuzz::Bytes(data, size);

    std::string line = text.substr(0, text.find("\r\n"));
    const std::size_t before = line.size();
    RemoveReportTags(line);
    fuzz::Require(line.size() <= before);

    const std::string name = GetExportFileName(text);
    fuzz::Require(name.size() <= 255);
    const std::string path = SafeExportPath(name);
    fuzz::Require(!path.empty() && path.front() != '/' && path.back() != '/');
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find('/', from);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(from, end - from);
        fuzz::Require(!part.empty() && part != "." && part != ".." && part.size() <= 200);
        for (const char c : part)
            fuzz::Require(static_cast<unsigned char>(c) >= 0x20 && c != '\\');
        from = end + 1;
    }

    const std::string dropped = DropServerCommandLines(text);
    fuzz::Require(dropped.size() <= text.size() + 2);
    InsertPageBreaks(AddLineBreaks(dropped));
    if (const auto record = CsvRecord(line))
        fuzz::Require(record->find('|') == std::string::npos);
    return 0;
}
