// A grid print job's source over a QTableWidget: the journal's grid, read at
// the moment the job draws. Row 0 of the source is the table's row 0, or,
// with `TitlesFromHeader`, the table's column titles followed by its rows.
#pragma once

#include "printing/GridSource.h"

#include <QPointer>
#include <QTableWidget>

namespace qdm {

class TableWidgetGridSource final : public GridSource {
public:
    enum Titles { TitlesInRows, TitlesFromHeader };

    explicit TableWidgetGridSource(QTableWidget *table, Titles titles = TitlesInRows)
        : m_table(table), m_titles(titles)
    {
    }

    int ColCount() const override;
    int RowCount() const override;
    std::string Cell(int col, int row) const override;
    int ColWidth(int col) const override;

private:
    QPointer<QTableWidget> m_table;
    Titles m_titles;
};

} // namespace qdm
