// What the editor's commands send and how they judge the server's answers:
// the rows Replace and Delete act on, the keys they may send, the operators
// they warn about, and the answers that count as done.
#include "core/Win1251.h"
#include "journal/EntryRows.h"
#include "journal/OperationCommands.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// A grid: mark, amount, debit, operator, key; dates per row.
EntryGrid Grid(const std::vector<std::vector<std::string>> &rows,
               const std::vector<std::string> &dates = {})
{
    EntryGrid g;
    TMultCellRecord debit;
    debit.Key = "ДЕБЕТ"_w;
    g.Columns = {
        {"", {}}, {"Сумма"_w, {}}, {"ДЕБЕТ"_w, debit}, {OperatorHeading(), {}}, {KeyHeading(), {}}};
    g.Rows = rows;
    g.RowDates = dates;
    return g;
}

} // namespace

TEST(PlanDelete, SendsOnlyKeysOfRegisteredOperationsOfMarkedRows)
{
    const EntryGrid g = Grid({
        {"X", "1", "50", "REG", "ABAA-001"},
        {"2", "1", "50", "REG", "ABAA-002"},      // not marked
        {"X", "1", "50", "REG", ""},              // typed in the editor
        {"X", "1", "50", "REG", "AAAA-000"},      // the empty key
        {"X", "1", "50", "REG", "ZZZZ-999"},      // the sentinel
        {"X", "1", "50", "REG", "abaa-003"},      // not a key
        {"X", "1", "50", "IVANOV", " ABAA-004 "}, // trimmed
        {"X", "1", "50", "IVANOV", "ABAA-004"},   // a group's member: its key once
        {"X", "1", "50", "REG", "ABAA-0051"},     // too long
    });
    const DeletePlan p = PlanDelete(g);
    EXPECT_EQ(p.Request, "D ABAA-001\r\nD ABAA-004\r\n");
    EXPECT_EQ(p.Count, 3);
    EXPECT_EQ(p.Operators, (std::vector<std::string>{"REG", "IVANOV"}));
    EXPECT_TRUE(p.Refusal.empty());
}

TEST(PlanDelete, NothingMarkedOrNothingRegisteredIsRefused)
{
    const DeletePlan none = PlanDelete(Grid({{"1", "1", "50", "REG", "ABAA-001"}}));
    EXPECT_EQ(none.Request, "");
    EXPECT_EQ(WinToUtf8(none.Refusal), "Для удаления пометьте соответствующие операции а потом "
                                       "нажмите кнопку 'Удалить'.");
    const DeletePlan unregistered = PlanDelete(Grid({{"X", "1", "50", "", ""}}));
    EXPECT_EQ(unregistered.Request, "");
    EXPECT_FALSE(unregistered.Refusal.empty());
    EXPECT_NE(unregistered.Refusal, none.Refusal);
}

TEST(PlanReplace, EveryKeyedRowMarkedOrNotIsCheckedAndDeleted)
{
    const EntryGrid g = Grid({{"1", "1", "50", "REG", "ABAA-001"},
                              {"X", "1", "50", "IVANOV", "ABAA-001"},
                              {"N", "1", "50", "", ""},
                              {"4", "1", "50", "PETROV", "ZZZZ-999"}},
                             {"05.03", "05.03", "", "07.03"});
    const ReplacePlan p = PlanReplace(g);
    EXPECT_TRUE(p.Refusal.empty()) << WinToUtf8(p.Refusal);
    EXPECT_EQ(p.Count, 2);
    EXPECT_EQ(p.CheckRequest, "J O KEY=ABAA-001\r\n");
    EXPECT_EQ(p.DeleteRequest, "D ABAA-001\r\n");
    EXPECT_EQ(p.Operators, (std::vector<std::string>{"REG", "IVANOV"}));
}

TEST(PlanReplace, RefusesRowsOfDifferentDatesNotAnEditorWithoutKeys)
{
    const ReplacePlan dates =
        PlanReplace(Grid({{"1", "1", "50", "REG", "ABAA-001"}, {"2", "1", "50", "REG", "ABAA-002"}},
                         {"05.03", "06.03"}));
    EXPECT_NE(WinToUtf8(dates.Refusal).find("05.03, 06.03"), std::string::npos)
        << WinToUtf8(dates.Refusal);
    // No row with a key: nothing to check or delete, the rows registered.
    const ReplacePlan none = PlanReplace(Grid({{"1", "1", "50", "", ""}}));
    EXPECT_TRUE(none.Refusal.empty());
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.CheckRequest, "");
    EXPECT_EQ(none.DeleteRequest, "");
}

TEST(OtherOperators, NamesEveryOperatorButTheUser)
{
    EXPECT_EQ(OtherOperators({"REG", "IVANOV", "PETROV"}, "REG"), "IVANOV, PETROV");
    EXPECT_EQ(OtherOperators({"REG"}, "REG"), "");
    // The warning names a later row's operator too, not only row 1's.
    EXPECT_EQ(OtherOperators({"REG", "REG ", "IVANOV"}, "REG"), "REG , IVANOV");
}

TEST(CommandAnswers, OnlyAKeyRegistersAndOnlyAClearDeleteCounts)
{
    struct Case {
        const char *answer;
        bool registered;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"ABAB-010\r\n", true},
             {"  ABAB-010  ", true},
             {"E-24: не заполнено поле ДЕБЕТ\r\n", false},
             {"", false},
             {"Error#7 - Connection refused", false},
             {"AAAA-000", false},
             {"ZZZZ-999", false},
             {"ABAB-010 ABAB-011", false},
         })
        EXPECT_EQ(IsRegisteredAnswer(Utf8ToWin(c.answer)), c.registered) << c.answer;

    EXPECT_TRUE(DeleteSucceeded("удалено операций: 2\r\n"_w));
    EXPECT_FALSE(DeleteSucceeded("E-25: нет опеpации с ключом ABAA-001\r\n"_w));
    EXPECT_FALSE(DeleteSucceeded("удалено операций: 1\r\nE-25: нет опеpации с ключом X\r\n"_w));
    EXPECT_TRUE(DeletePartlyFailed("удалено операций: 1\r\nE-25: нет опеpации\r\n"_w));
    EXPECT_FALSE(DeletePartlyFailed("удалено операций: 1\r\n"_w));
    EXPECT_FALSE(DeleteSucceeded("Error#7"));

    EXPECT_TRUE(CheckFoundMissingOperation("E-25: нет опеpации с ключом ABAA-001"_w));
    EXPECT_FALSE(CheckFoundMissingOperation("нет опеpации с ключом ABAA-001"_w)); // first char
    EXPECT_FALSE(CheckFoundMissingOperation("O PD=0 DC=5 MC=3 1·Касса···"_w));
}

TEST(EntryRows, CopiesAreNewOperationsWithoutKeyOperatorOrDate)
{
    EntryGrid g = Grid({{"1", "10", "50", "IVANOV", "ABAA-001"},
                        {"2", "20", "51", "REG", "ABAA-002"},
                        {"X", "30", "52", "REG", "ABAA-003"}},
                       {"05.03", "05.03", "05.03"});
    // "Выше" on row 2 doubles it; the cursor stays on row 2.
    EXPECT_EQ(DoubleRow(g, 2), 2);
    ASSERT_EQ(g.Rows.size(), 4u);
    EXPECT_EQ(g.Rows[1], (std::vector<std::string>{"2", "20", "51", "REG", "ABAA-002"}));
    EXPECT_EQ(g.Rows[2], (std::vector<std::string>{"2", "20", "51", "", ""}));
    EXPECT_EQ(g.RowDate(3), "");
    EXPECT_EQ(g.RowDate(4), "05.03");
    // "В конец" copies the last row, marked "N", and makes it current.
    EXPECT_EQ(AppendRow(g), 5);
    EXPECT_EQ(g.Rows[4], (std::vector<std::string>{"N", "30", "52", "", ""}));
    // A Delete of the copies reaches nothing.
    for (int r = 1; r <= 5; ++r)
        g.Rows[static_cast<size_t>(r - 1)][0] = r == 3 || r == 5 ? "X" : "1";
    EXPECT_EQ(PlanDelete(g).Request, "");
    // Nothing happens on the heading row or past the rows.
    EXPECT_EQ(DoubleRow(g, 0), 0);
    EXPECT_EQ(DoubleRow(g, 9), 9);
    EXPECT_EQ(g.Rows.size(), 5u);
}

TEST(EntryRows, AppendToAnEmptyGridAddsAnEmptyRowMarkedN)
{
    EntryGrid g = Grid({});
    EXPECT_EQ(AppendRow(g), 1);
    EXPECT_EQ(g.Rows[0], (std::vector<std::string>{"N", "", "", "", ""}));
}

TEST(EntryRows, MarksRestoresAndInverts)
{
    EntryGrid g = Grid({{"1", "", "", "", ""}, {"2", "", "", "", ""}, {"N", "", "", "", ""}});
    // Marking moves on row by row and stays on the last row.
    EXPECT_EQ(MarkRowForDeletion(g, 2), 3);
    EXPECT_EQ(MarkRowForDeletion(g, 3), 3);
    EXPECT_EQ(g.Cell(0, 2), "X");
    EXPECT_EQ(g.Cell(0, 3), "X");
    RestoreRow(g, 1); // not marked: unchanged
    RestoreRow(g, 2);
    EXPECT_EQ(g.Cell(0, 1), "1");
    EXPECT_EQ(g.Cell(0, 2), "R");
    InverseMarks(g);
    EXPECT_EQ(g.Cell(0, 1), "X");
    EXPECT_EQ(g.Cell(0, 2), "X");
    EXPECT_EQ(g.Cell(0, 3), "R");
    // Twice: unmarked rows end as "R".
    EntryGrid h = Grid({{"1", "", "", "", ""}});
    InverseMarks(h);
    InverseMarks(h);
    EXPECT_EQ(h.Cell(0, 1), "R");
}
