#include "core/CommandsNArray.h"

#include <utility>

namespace qdm {

namespace {
const std::string kEmpty;
}

const std::string &TCommandsNArray::at(int Row, int Col) const
{
    if (Row < 0 || Col < 0 || Col >= ColCount || Row >= static_cast<int>(m_rows.size()))
        return kEmpty;
    return m_rows[static_cast<std::size_t>(Row)][static_cast<std::size_t>(Col)];
}

bool TCommandsNArray::set(int Row, int Col, std::string Text)
{
    if (Row < 0 || Row >= RowCount || Col < 0 || Col >= ColCount)
        return false;
    if (Row >= static_cast<int>(m_rows.size())) {
        // A row is 21 strings: room for a form's worth of rows at once
        // instead of moving them all at every doubling from one.
        constexpr std::size_t kFirstRows = 64;
        if (m_rows.capacity() < kFirstRows)
            m_rows.reserve(kFirstRows);
        m_rows.resize(static_cast<std::size_t>(Row) + 1);
    }
    m_rows[static_cast<std::size_t>(Row)][static_cast<std::size_t>(Col)] = std::move(Text);
    return true;
}

void TCommandsNArray::clear()
{
    m_rows.clear();
}

} // namespace qdm
