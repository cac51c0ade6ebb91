// Giving memory that the program freed back to the system. The C library
// keeps freed blocks for reuse, and after a large answer (a year's journal
// passes through several buffers of megabytes) they would stay in the
// program's resident memory for the rest of the run.
#pragma once

#include <cstddef>

namespace qdm {

// Answers at least this large are followed by ReturnFreedMemory.
inline constexpr std::size_t kLargeAnswerBytes = 1u << 20;

// Returns the free memory the allocator holds to the system; does nothing
// where the C library cannot.
void ReturnFreedMemory();

} // namespace qdm
