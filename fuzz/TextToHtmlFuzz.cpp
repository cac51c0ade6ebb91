// Box-drawn tables of a report (code page 866) to HTML: any text converts
// without a fault, and what the conversion opens it closes.
#include "FuzzSupport.h"
#include "reports/BoxTables.h"
#include "support/Occurrences.h"

using qdm::test::Occurrences;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string text = fuzz::Bytes(data, size);
    const std::string html = TextToHtml(text);
    // With no markup of its own in the input, every table and every
    // preformatted block the conversion opens is closed.
    if (text.find('<') == std::string::npos) {
        fuzz::Require(Occurrences(html, "<TABLE ") == Occurrences(html, "</TABLE>"));
        fuzz::Require(Occurrences(html, " <pre>") == Occurrences(html, " </pre>"));
    }
    return 0;
}
