// Reading the journal answer (Windows-1251) into the rows of the journal
// grid, what the load finds without reading the rows (the current row, the
// longest amounts), and what the journal shows of the first rows: every
// cell in every role of its model, and the summary of a row.
#include "FuzzSupport.h"
#include "journal/JournalModel.h"
#include "journal/JournalRows.h"
#include "support/OperationTexts.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const JournalLoadResult r =
        ParseJournalAnswer(fuzz::Bytes(data, size), test::TestDefaults(), "ABCD-001");
    fuzz::Require(r.CurrentRow >= -1 && r.CurrentRow < r.Rows.size());
    fuzz::Require(r.Rows.size() <= kMaxJournalRows);
    // What the load tells of every row without reading it agrees with the
    // rows read: the current key's last row, where the longest amount is.
    int last = -1;
    size_t longest = 0;
    for (int i = 0; i < r.Rows.size(); ++i) {
        if (r.Rows[i].Key() == "ABCD-001")
            last = i;
        longest = std::max(longest, r.Rows[i].AmountText().size());
    }
    fuzz::Require(r.CurrentRow == last);
    for (const int i : r.Rows.LongestAmounts(4))
        fuzz::Require(r.Rows[i].AmountText().size() + 1 >= longest);
    const int shown = std::min(r.Rows.size(), 64);
    for (int i = 0; i < shown; ++i)
        r.Rows.Summary(i);
    std::vector<int> roles = {Qt::DisplayRole, Qt::TextAlignmentRole};
    for (int role = JournalModel::ShownTextRole; role <= JournalModel::SelectedFillRole; ++role)
        roles.push_back(role);
    JournalModel model;
    model.SetRows(r.Rows);
    for (const JournalLook look : {JournalLook::Traditional, JournalLook::Table}) {
        model.SetLook(look);
        for (int i = 0; i < shown; ++i)
            for (int c = 0; c < model.columnCount(); ++c)
                for (const int role : roles)
                    model.data(model.index(i, c), role);
    }
    return 0;
}
