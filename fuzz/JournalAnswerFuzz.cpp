// Reading the journal answer (Windows-1251) into the rows of the journal
// grid, and the texts the journal shows of each row.
#include "FuzzSupport.h"
#include "journal/JournalRows.h"
#include "support/OperationTexts.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const JournalLoadResult r =
        ParseJournalAnswer(fuzz::Bytes(data, size), test::TestDefaults(), "ABCD-001");
    fuzz::Require(r.CurrentRow >= -1 && r.CurrentRow < r.Rows.size());
    fuzz::Require(r.Rows.size() <= kMaxJournalRows);
    for (int i = 0; i < std::min(r.Rows.size(), 64); ++i) {
        for (int c = 0; c < kJournalColumnCount; ++c)
            r.Rows.Cell(i, c);
        r.Rows.Summary(i);
    }
    return 0;
}
