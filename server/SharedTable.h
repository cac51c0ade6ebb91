// A part of the books that the snapshots share until one of them changes
// it: copying a snapshot for a write then copies a pointer, not the forms,
// the kind tree or the chart of accounts, which a registration never
// touches.
#pragma once

#include <cstddef>
#include <memory>

namespace qdm::server {

template <typename T> class SharedTable {
public:
    SharedTable() : m_value(std::make_shared<T>()) {}

    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    operator const T &() const { return *m_value; }

    // The value to change: copied first when another snapshot shares it.
    T &Edit()
    {
        if (m_value.use_count() != 1)
            m_value = std::make_shared<T>(*m_value);
        return const_cast<T &>(*m_value);
    }

    // The container's reading side, for the tables that are lists.
    auto begin() const { return m_value->begin(); }
    auto end() const { return m_value->end(); }
    std::size_t size() const { return m_value->size(); }
    bool empty() const { return m_value->empty(); }
    decltype(auto) operator[](std::size_t i) const { return (*m_value)[i]; }

private:
    // Never null; made non-const by Edit only while this holds it alone.
    std::shared_ptr<const T> m_value;
};

} // namespace qdm::server
