// The grid job that prints a source grid: its columns keep their on-screen
// proportions and fill the body's width; with a header strip the grid's
// first row is printed in it on every page.
//
// The job keeps no copy of the grid: every drawing reads the cells as they
// are at that moment, so a grid that shrank since the last `Refresh` shows
// empty cells where its rows are gone.
#pragma once

#include "printing/GridPrintJobs.h"
#include "printing/GridSource.h"

namespace qdm {

class TCustomStringGridPrintJob : public TSpecialTextGridPrintJob {
public:
    using TSpecialTextGridPrintJob::TSpecialTextGridPrintJob;

    // The source grid (not owned); refreshes when changed. Set it to nullptr
    // before the grid goes away.
    GridSource *StringGrid() const { return m_grid; }
    void SetStringGrid(GridSource *grid);

    // Columns and body rows from the grid's size, then the base refresh.
    void Refresh() override;
    int GetColumnWidth(int col) override;
    std::string GetCellText(int pageIndex, int col, int row) override;

private:
    GridSource *m_grid = nullptr;
};

class TStringGridPrintJob : public TCustomStringGridPrintJob {
public:
    using TCustomStringGridPrintJob::TCustomStringGridPrintJob;
};

} // namespace qdm
