#include "server/OperationList.h"

#include <algorithm>
#include <tuple>

namespace qdm::server {
namespace {

// Long enough that a snapshot of 100,000 operations copies a few hundred
// pointers, short enough that copying the chunk an insert changes costs
// little.
constexpr std::size_t kMaxChunk = 512;

} // namespace

bool OperationBefore(const Operation &a, const Operation &b)
{
    return std::tie(a.month, a.day, a.position, a.key, a.seq) <
           std::tie(b.month, b.day, b.position, b.key, b.seq);
}

const OperationPtr &OperationList::operator[](std::size_t i) const
{
    for (const auto &chunk : m_chunks) {
        if (i < chunk->size())
            return (*chunk)[i];
        i -= chunk->size();
    }
    return m_chunks.back()->back(); // out of range: the caller's fault, as with a vector
}

void OperationList::push_back(OperationPtr o)
{
    if (m_chunks.empty() || m_chunks.back()->size() >= kMaxChunk)
        m_chunks.push_back(std::make_shared<Chunk>());
    Own(m_chunks.size() - 1).push_back(std::move(o));
    ++m_size;
}

void OperationList::Insert(OperationPtr o)
{
    if (m_chunks.empty()) {
        push_back(std::move(o));
        return;
    }
    // The first chunk whose last operation comes after `o`, or the last one.
    auto at = std::partition_point(m_chunks.begin(), m_chunks.end(), [&](const auto &chunk) {
        return !OperationBefore(o, chunk->back());
    });
    const auto c = static_cast<std::size_t>(at - m_chunks.begin()) - (at == m_chunks.end());
    Chunk &items = Own(c);
    items.insert(std::upper_bound(items.begin(), items.end(), o,
                                  [](const OperationPtr &a, const OperationPtr &b) {
                                      return OperationBefore(a, b);
                                  }),
                 std::move(o));
    ++m_size;
    if (items.size() > kMaxChunk) {
        const auto half = items.begin() + static_cast<std::ptrdiff_t>(items.size() / 2);
        auto second = std::make_shared<Chunk>(half, items.end());
        items.erase(half, items.end());
        m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(second));
    }
}

std::size_t OperationList::EraseGroup(const std::string &key)
{
    const auto member = [&](const OperationPtr &o) { return o->key == key; };
    std::size_t erased = 0;
    for (std::size_t c = 0; c < m_chunks.size();) {
        const Chunk &chunk = *m_chunks[c];
        if (std::none_of(chunk.begin(), chunk.end(), member)) {
            ++c;
            continue;
        }
        Chunk &items = Own(c);
        const auto from = std::remove_if(items.begin(), items.end(), member);
        erased += static_cast<std::size_t>(items.end() - from);
        items.erase(from, items.end());
        if (items.empty())
            m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(c));
        else
            ++c;
    }
    m_size -= erased;
    return erased;
}

OperationList::Chunk &OperationList::Own(std::size_t c)
{
    auto &chunk = m_chunks[c];
    // A chunk no other list holds is changed where it is; one that a
    // snapshot shares is copied first. Chunks are made non-const (the list
    // hands them out as const only), so the cast is sound.
    if (chunk.use_count() != 1)
        chunk = std::make_shared<Chunk>(*chunk);
    return const_cast<Chunk &>(*chunk);
}

} // namespace qdm::server
