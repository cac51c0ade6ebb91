// Box-drawn tables of a report (code page 866) to HTML: any text converts
// without a fault, every table it opens it closes, and its preformatted
// blocks alternate with the tables (the text before the first table is in
// none, the text after the last one is left open).
#include "FuzzSupport.h"
#include "reports/BoxTables.h"
#include "support/Occurrences.h"

using qdm::test::Occurrences;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string text = fuzz::Bytes(data, size);
    const std::string html = TextToHtml(text);
    // With no markup of its own in the input: tables balanced, and opened
    // and closed preformatted blocks differ by one at most.
    if (text.find('<') == std::string::npos) {
        fuzz::Require(Occurrences(html, "<TABLE ") == Occurrences(html, "</TABLE>"));
        const std::size_t opened = Occurrences(html, " <pre>");
        const std::size_t closed = Occurrences(html, " </pre>");
        fuzz::Require(opened <= closed + 1 && closed <= opened + 1);
    }
    return 0;
}
