#include "reports/SavedList.h"

#include "core/CodePages.h"
#include "core/TextHelpers.h"

namespace qdm {

const char *const kSavedListFilter = "DOS Text (txt, rpt)|*.txt;*.rpt|Windows Text  (wtx)|*.wtx|"
                                     "Comma separated values (csv)|*.csv";

namespace {

bool IsBorderLine(const std::string &Line)
{
    return Line.find_first_not_of("|-+= ") == std::string::npos;
}

std::string CsvField(const std::string &Field)
{
    const std::string text = TrimCopy(Field);
    if (text.find_first_of(";\"") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::optional<std::string> CsvRecord(const std::string &Line)
{
    std::string text = TrimCopy(Line);
    if (text.empty() || IsBorderLine(text))
        return std::nullopt;
    if (text.front() == '|')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '|')
        text.pop_back();
    std::string record;
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = text.find('|', from);
        record += CsvField(text.substr(from, bar == std::string::npos ? bar : bar - from));
        if (bar == std::string::npos)
            break;
        record += ';';
        from = bar + 1;
    }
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
