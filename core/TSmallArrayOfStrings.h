// `TSmallArrayOfStrings`: eight texts, shared by several records.
#pragma once

#include <array>
#include <string>

namespace qdm {

// Eight texts, indexed 0 to 7: the column specifications of a tree node and
// of an entry-grid column (filled by SplitAfterDot), and other short tables.
using TSmallArrayOfStrings = std::array<std::string, 8>;

} // namespace qdm
