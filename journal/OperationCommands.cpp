/*
 * Turns the entry grid into the Replace and Delete requests and reads the server's answers to
 * them. Both planners go through KeyedRows, which keeps only rows whose trimmed key cell passes
 * IsRegisteredOperationKey. Keys, operators and, for Replace, dates are collected once each
 * through AddOnce, so the first row holding a value fixes its place in the list. The answer checks
 * are plain substring tests, paired with AnswerHasServerError where a delete may report deletions
 * and errors together.
 */
#include "journal/OperationCommands.h"

#include "core/AnswerChecks.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/EntryRows.h"
#include "journal/OperationRecord.h"

#include <algorithm>

namespace qdm {

namespace {

struct KeyedRow {
    std::string Key;
    std::string Operator;
    std::string Date;
};

// Rows (grid rows) whose key cell names a registered operation.
std::vector<KeyedRow> KeyedRows(const EntryGrid &grid, bool markedOnly)
{
    const int keyColumn = ColumnOf(grid, KeyHeading());
    const int operatorColumn = ColumnOf(grid, OperatorHeading());
    std::vector<KeyedRow> rows;
    // A key column of 0 would be the row-number column, so no row qualifies and the list stays
    // empty.
    if (keyColumn == 0)
        return rows;
    // Grid rows run from 1 (row 0 is the heading) to Rows.size(); with markedOnly, only rows whose
    // column 0 holds the deletion mark are looked at.
    for (int r = 1; r <= static_cast<int>(grid.Rows.size()); ++r) {
        if (markedOnly && grid.Cell(0, r) != kDeletionMark)
            continue;
        const std::string key = TrimCopy(grid.Cell(keyColumn, r));
        if (!IsRegisteredOperationKey(key))
            continue;
        rows.push_back({key, operatorColumn > 0 ? TrimCopy(grid.Cell(operatorColumn, r)) : "",
                        grid.RowDate(r)});
    }
    return rows;
}

void AddOnce(std::vector<std::string> &list, const std::string &s)
{
    if (std::find(list.begin(), list.end(), s) == list.end())
        list.push_back(s);
}

} // namespace

ReplacePlan PlanReplace(const EntryGrid &Grid)
{
    ReplacePlan plan;
    const std::vector<KeyedRow> rows = KeyedRows(Grid, false);
    std::vector<std::string> keys;
    std::vector<std::string> dates;
    for (const KeyedRow &row : rows) {
        ++plan.Count;
        AddOnce(keys, row.Key);
        // An operator of '' (no operator column) is collected like any other, once.
        AddOnce(plan.Operators, row.Operator);
        AddOnce(dates, row.Date);
    }
    for (const std::string &key : keys) {
        plan.CheckRequest += "J O KEY=" + key + "\r\n";
        plan.DeleteRequest += "D " + key + "\r\n";
    }
    // Dates are compared as the grid's texts and an empty one is shown as '?', so dates "05.03"
    // and "" give "(05.03, ?)".
    if (dates.size() > 1)
        plan.Refusal = "Строки редактора взяты из операций разных дат ("_w +
                       [&] {
                           std::string s;
                           for (const std::string &d : dates)
                               s += (s.empty() ? "" : ", ") + (d.empty() ? "?" : d);
                           return s;
                       }() +
                       "). Замена зарегистрировала бы их все одной датой редактора, поэтому "
                       "она не выполнена. Заменяйте операции каждой даты отдельно."_w;
    return plan;
}

DeletePlan PlanDelete(const EntryGrid &Grid)
{
    DeletePlan plan;
    bool anyMarked = false;
    // anyMarked counts marked rows with or without a key, so the two refusals tell an unmarked
    // grid from marked rows that hold no registered key.
    for (int r = 1; r <= static_cast<int>(Grid.Rows.size()); ++r)
        anyMarked = anyMarked || Grid.Cell(0, r) == kDeletionMark;
    std::vector<std::string> keys;
    for (const KeyedRow &row : KeyedRows(Grid, true)) {
        ++plan.Count;
        AddOnce(keys, row.Key);
        AddOnce(plan.Operators, row.Operator);
    }
    for (const std::string &key : keys)
        plan.Request += "D " + key + "\r\n";
    if (!anyMarked)
        plan.Refusal = "Для удаления пометьте соответствующие операции а потом нажмите кнопку "
                       "'Удалить'."_w;
    else if (keys.empty())
        plan.Refusal = "Помеченные строки не зарегистрированы (у них нет уникального штампа): "
                       "удалять на сервере нечего."_w;
    return plan;
}

std::string OtherOperators(const std::vector<std::string> &Operators, const std::string &UserName)
{
    std::string others;
    for (const std::string &op : Operators)
        if (op != UserName)
            others += (others.empty() ? "" : ", ") + op;
    return others;
}

bool IsRegisteredAnswer(const std::string &Answer)
{
    return IsRegisteredOperationKey(TrimCopy(Answer));
}

bool CheckFoundMissingOperation(const std::string &Answer)
{
    // at > 0 demands the refusal text after the first character; an answer that starts with it
    // does not count.
    const size_t at = Answer.find("нет опеpации с ключом"_w);
    return at != std::string::npos && at > 0;
}

bool DeleteSucceeded(const std::string &Answer)
{
    return Answer.find("удалено"_w) != std::string::npos && !AnswerHasServerError(Answer);
}

bool DeletePartlyFailed(const std::string &Answer)
{
    return Answer.find("удалено"_w) != std::string::npos && AnswerHasServerError(Answer);
}

std::string UnknownResultText(const std::string &What, const std::string &LinkText)
{
    return "Ответ сервера не получен: запрос мог быть выполнен, результат неизвестен ("_w + What +
           ").\r\nВведенные данные сохранены. Данные будут перечитаны при следующем ответе "
           "сервера: проверьте по ним результат, прежде чем повторять команду.\r\n\r\n"_w +
           LinkText;
}

} // namespace qdm
