// The journal as the editor reads it (journal/JournalAccess.h), over the
// journal's `JournalModel` and the selection model of its view: the current
// row is the selection's current index.
//
// Lines collected: with "Одна операция" the current row alone; with "Сбор
// группы" every row; otherwise the group around the current row
// (`OperationBlock`), or the current row when it stands in no group.
#pragma once

#include "journal/JournalAccess.h"
#include "journal/JournalRows.h"

#include <utility>

class QItemSelectionModel;

namespace qdm {

class JournalModel;

// The members of the group around row Current (0-based): the rows between
// the nearest "{" row at or above it and the nearest "}" row at or below
// it, neither brace row included; a "}" met going up, or a "{" below the
// current row met going down, means no group. {Current, Current} when there
// is none.
std::pair<int, int> OperationBlock(const JournalRows &Rows, int Current);

class ModelJournalAccess : public JournalAccess {
public:
    ModelJournalAccess(const JournalModel &Model, const QItemSelectionModel &Selection);

    void SetOneOperation(bool On) { m_oneOperation = On; }
    void SetCollectGroup(bool On) { m_collectGroup = On; }

    std::vector<std::string> CollectJournalLines() const override;

private:
    const JournalModel &m_model;
    const QItemSelectionModel &m_selection;
    bool m_oneOperation = false;
    bool m_collectGroup = false;
};

} // namespace qdm
