// A table of a fixed number of rows, numbered from 0, in which every row not
// written since the table was last emptied reads as an empty row. Only the
// rows up to the highest one written take memory: the session's login
// tables have 1001 rows each and a login fills a few dozen.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace qdm {

template <class Row, std::size_t Rows> class SparseRows {
public:
    static constexpr std::size_t size() { return Rows; }

    // Row i; an empty row when it was never written. i must be below Rows.
    const Row &operator[](std::size_t i) const
    {
        Check(i);
        return i < m_rows.size() ? m_rows[i] : Empty();
    }
    // Row i to write.
    Row &operator[](std::size_t i)
    {
        Check(i);
        if (i >= m_rows.size())
            m_rows.resize(i + 1);
        return m_rows[i];
    }
    // Every row empty again.
    void clear() { m_rows = {}; }

    // The first row, in order, for which Match holds (the unwritten rows
    // included, as empty rows); nullptr when none does.
    template <class Pred> const Row *FindFirst(Pred Match) const
    {
        for (const Row &row : m_rows)
            if (Match(row))
                return &row;
        return m_rows.size() < Rows && Match(Empty()) ? &Empty() : nullptr;
    }

private:
    static void Check(std::size_t i)
    {
        if (i >= Rows)
            throw std::out_of_range("row past the table");
    }
    static const Row &Empty()
    {
        static const Row empty{};
        return empty;
    }

    std::vector<Row> m_rows;
};

} // namespace qdm
