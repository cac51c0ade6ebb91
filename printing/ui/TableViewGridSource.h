// A grid print job's source over a table view (the journal's grid, a
// QTableView over its model, or a QTableWidget), read at the moment the job
// draws. Row 0 of the source is the view's row 0, or, with
// `TitlesFromHeader`, the column titles followed by the rows. A hidden
// column has width 0.
#pragma once

#include "printing/GridSource.h"

#include <QPointer>
#include <QTableView>

namespace qdm {

class TableViewGridSource final : public GridSource {
public:
    enum Titles { TitlesInRows, TitlesFromHeader };

    explicit TableViewGridSource(QTableView *table, Titles titles = TitlesInRows)
        : m_table(table), m_titles(titles)
    {
    }

    int ColCount() const override;
    int RowCount() const override;
    std::string Cell(int col, int row) const override;
    int ColWidth(int col) const override;

private:
    QPointer<QTableView> m_table;
    Titles m_titles;
};

} // namespace qdm
