// The smallest workbook package a spreadsheet program opens: the parts of
// a workbook with the given worksheets (their XML), in the order packages
// usually store them. Header-only: tests, benchmarks and fuzz targets use it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qdm::test {

// The main namespace is the default one of the worksheets and the workbook; the relationships
// namespace is bound to the r: prefix in the workbook.
inline const char kSheetNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A worksheet whose sheetData holds Rows (XML of <row> elements).
inline std::string WorksheetXml(const std::string &Rows)
{
    // Rows goes in verbatim, so it must be well-formed XML; an empty string gives a sheet without
    // cells.
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           "\r\n<worksheet xmlns=\"" + kSheetNs + "\"><sheetData>" + Rows +
           "</sheetData></worksheet>";
}

// Returns (path in the package, content) pairs. Sheets[i] becomes sheet(i+1).xml, named
// "Sheet(i+1)", with sheetId i+1 and relationship rId(i+1).
inline std::vector<std::pair<std::string, std::string>>
MinimalWorkbookParts(const std::vector<std::string> &Sheets)
{
    // Ends in a slash, so appending "worksheet" or "officeDocument" gives the full relationship
    // type.
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string types =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
    std::string sheets,
        rels =
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    std::vector<std::pair<std::string, std::string>> parts;
    for (std::size_t i = 0; i < Sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" "
                 "ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel +
                "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        // Worksheet parts are stored as given; the loop only builds the three lists that name
        // them.
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml", Sheets[i]);
    }
    types += "</Types>";
    rels += "</Relationships>";
    // The four fixed parts go before the sheets. With two sheets the order is [Content_Types].xml,
    // _rels/.rels, xl/workbook.xml, xl/_rels/workbook.xml.rels, sheet1.xml, sheet2.xml. With none
    // only the four remain, and <sheets> is empty. The package's rId1 and the workbook's rId1
    // belong to separate relationship parts.
    parts.insert(
        parts.begin(),
        {{"[Content_Types].xml", types},
         {"_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          "<Relationship Id=\"rId1\" Type=\"" +
              rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kSheetNs +
              "\" xmlns:r=\"" + kRelNs + "\"><sheets>" + sheets + "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", rels}});
    return parts;
}

} // namespace qdm::test
