// The operations of the books in journal order, held in chunks that
// snapshots share: copying the list copies only the chunk pointers, and an
// insert or an erase copies just the chunks it changes. A registration
// therefore costs the same on books of a thousand operations and of a
// hundred thousand, and a snapshot that readers still hold never changes.
#pragma once

#include "server/Operation.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace qdm::server {

class OperationList {
    using Chunk = std::vector<OperationPtr>;
    using Chunks = std::vector<std::shared_ptr<const Chunk>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = OperationPtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const OperationPtr *;
        using reference = const OperationPtr &;

        const_iterator() = default;
        reference operator*() const { return (*(*m_chunks)[m_chunk])[m_at]; }
        pointer operator->() const { return &**this; }
        const_iterator &operator++()
        {
            if (++m_at == (*m_chunks)[m_chunk]->size()) {
                ++m_chunk;
                m_at = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator &o) const
        {
            return m_chunk == o.m_chunk && m_at == o.m_at;
        }

    private:
        friend class OperationList;
        const_iterator(const Chunks *chunks, std::size_t chunk) : m_chunks(chunks), m_chunk(chunk)
        {
        }
        const Chunks *m_chunks = nullptr;
        std::size_t m_chunk = 0, m_at = 0; // chunks are never empty
    };
    using iterator = const_iterator;
    using value_type = OperationPtr;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const_iterator begin() const { return {&m_chunks, 0}; }
    const_iterator end() const { return {&m_chunks, m_chunks.size()}; }
    const OperationPtr &front() const { return m_chunks.front()->front(); }
    // Walks the chunks: for tests and single look-ups, not for loops.
    const OperationPtr &operator[](std::size_t i) const;

    // Appends an operation that comes after every one held (reading books
    // already in order).
    void push_back(OperationPtr o);
    // Puts an operation at its place in the journal order.
    void Insert(OperationPtr o);
    // Removes every member of group `key`; returns how many there were.
    std::size_t EraseGroup(const std::string &key);

private:
    // Chunk `c`, made this list's own to change.
    Chunk &Own(std::size_t c);

    Chunks m_chunks;
    std::size_t m_size = 0;
};

} // namespace qdm::server
