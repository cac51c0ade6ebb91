// The lines the editor takes from the journal: the current row, its group
// or every row.
#include "journal/ModelJournalAccess.h"

#include "core/Win1251.h"
#include "journal/JournalModel.h"
#include "support/OperationTexts.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

using namespace qdm;
using qdm::test::Wire;

namespace {

JournalRows Rows(const std::vector<std::string> &texts)
{
    JournalRows rows;
    for (const std::string &t : texts) {
        JournalRow r;
        r.OperationText = t;
        r.Line = "line " + t;
        rows.Add(r);
    }
    return rows;
}

} // namespace

TEST(OperationBlock, TheMembersBetweenTheBraces)
{
    const JournalRows rows = Rows({"a", "{", "b", "c", "}", "d", "{", "e", "{", "f", "}"});
    struct Case {
        int current, first, last;
    };
    for (const Case &c : std::initializer_list<Case>{
             {0, 0, 0}, // no group
             {1, 2, 3}, // on the "{" row: its members
             {2, 2, 3}, // a member
             {4, 4, 4}, // on the "}" row: only that row
             {5, 5, 5}, // after a group
             {7, 7, 7}, // a group not closed before the next one opens
             {9, 9, 9}, // the inner one
         })
        EXPECT_EQ(OperationBlock(rows, c.current), (std::pair{c.first, c.last})) << c.current;
}

TEST(ModelJournalAccess, CollectsByTheCheckBoxes)
{
    JournalModel model;
    model.SetRows(Rows({"a", "{", "b", "c", "}", "d"}));
    QItemSelectionModel selection(&model);
    ModelJournalAccess journal(model, selection);
    EXPECT_TRUE(journal.CollectJournalLines().empty()); // no current row
    selection.setCurrentIndex(model.index(3, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(journal.CollectJournalLines(), (std::vector<std::string>{"line b", "line c"}));
    journal.SetCollectGroup(true);
    EXPECT_EQ(journal.CollectJournalLines().size(), 6u);
    journal.SetOneOperation(true); // both checked: the current row only
    EXPECT_EQ(journal.CollectJournalLines(), (std::vector<std::string>{"line c"}));
}
