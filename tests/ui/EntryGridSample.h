// An entry grid of lookup columns, as the operation editor makes one, for
// tests of the form lists that fill it.
#pragma once

#include "journal/EntryGrid.h"

#include <string>
#include <utility>
#include <vector>

namespace qdm::test {

// Column 0 (the row marks), then one column per (heading, list request),
// with Rows empty data rows.
inline EntryGrid GridWithLists(const std::vector<std::pair<std::string, std::string>> &Columns,
                               int Rows)
{
    EntryGrid g;
    g.Columns.push_back({});
    for (const auto &[heading, request] : Columns) {
        TMultCellRecord record;
        record.ListRequest = request;
        g.Columns.push_back({heading, record});
    }
    g.Rows.assign(static_cast<std::size_t>(Rows), std::vector<std::string>(g.Columns.size()));
    return g;
}

} // namespace qdm::test
