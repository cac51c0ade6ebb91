/*
 * Turns the shown lines of a report into the bytes of a saved file. SavedListContent walks the
 * lines once. DOS text goes through WinToDos, Windows text is copied as it is, and CSV goes
 * through CsvRecord. CsvRecord splits on "|", strips drawing signs and quotes each field, then
 * trims the joined record. Each line written ends in CR LF, and a CSV line that comes out empty is
 * dropped together with its line end.
 */
#include "reports/SavedList.h"

#include "core/CodePages.h"
#include "core/TextPieces.h"

namespace qdm {

const char *const kSavedListFilter = "DOS Text (txt, rpt)|*.txt;*.rpt|Windows Text  (wtx)|*.wtx|"
                                     "Comma separated values (csv)|*.csv";

namespace {

// Bytes from 0xC0 up and 0xA8, 0xB8 count as letters too, which covers Cyrillic letters in
// Windows-1251.
bool IsLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

bool IsDrawingSign(char c)
{
    return c == '-' || c == '+';
}

// Field without the drawing's "-" and "+": one that stands alone beside a
// letter or a digit is a sign or a hyphen and stays.
std::string WithoutDrawing(std::string_view Field)
{
    std::string out;
    out.reserve(Field.size());
    for (std::size_t i = 0; i < Field.size(); ++i) {
        const char c = Field[i];
        if (!IsDrawingSign(c)) {
            out += c;
            continue;
        }
        // A field's edge counts as a blank. Traced: in "-150" the "-" has a blank before it and
        // "1" after it, so it stays. In "+--" every sign has another sign beside it, so all go. In
        // "a-b" the hyphen stays.
        const char before = i > 0 ? Field[i - 1] : ' ';
        const char after = i + 1 < Field.size() ? Field[i + 1] : ' ';
        if (!IsDrawingSign(before) && !IsDrawingSign(after) &&
            (IsLetterOrDigit(static_cast<unsigned char>(before)) ||
             IsLetterOrDigit(static_cast<unsigned char>(after))))
            out += c;
    }
    return out;
}

std::string CsvField(const std::string &Field)
{
    // Only ";" (the separator) and a double quote force quoting. A quote inside is doubled, so a"b
    // becomes "a""b".
    if (Field.find_first_of(";\"") == std::string::npos)
        return Field;
    std::string quoted = "\"";
    for (const char c : Field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::optional<std::string> CsvRecord(const std::string &Line)
{
    std::string record;
    std::size_t from = 0;
    // Each bar ends a field and the text after the last bar is the final field, so "|a|b|" yields
    // four fields, joined as ";a;b;" before trimming.
    while (true) {
        const std::size_t bar = Line.find('|', from);
        const std::string_view field = std::string_view(Line).substr(
            from, bar == std::string::npos ? std::string::npos : bar - from);
        record += CsvField(WithoutDrawing(field));
        if (bar == std::string::npos)
            break;
        record += ';';
        from = bar + 1;
    }
    record = TrimCopy(record);
    if (record.empty())
        return std::nullopt;
    return record;
}

std::string SavedListContent(const std::vector<std::string> &Lines, SavedListFormat Format)
{
    std::string out;
    for (const std::string &line : Lines) {
        switch (Format) {
        case SavedListFormat::DosText:
            out += WinToDos(line, 255);
            break;
        case SavedListFormat::WindowsText:
            out += line;
            break;
        case SavedListFormat::Csv: {
            const auto record = CsvRecord(line);
            // A dropped record drops its CR LF too, so no blank line is left in its place.
            if (!record)
                continue;
            out += *record;
            break;
        }
        }
        out += "\r\n";
    }
    return out;
}

} // namespace qdm
