// The speed of a transfer as the status bar shows it. (The connection icon,
// the rate texts and "On-line" are set by `Link`, link/Link.h.)
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qdm {

using LinkClock = std::chrono::steady_clock;

// Bits per second of Bytes moved in ElapsedMs milliseconds (measured with a
// monotonic clock, `QElapsedTimer`), or -1 when no time passed. The whole
// time counts, hours included. A rate beyond the 32-bit range gives -1 too.
std::int32_t TransferRate(std::int64_t ElapsedMs, std::int64_t Bytes);

// The number and unit texts of Rate; false (texts untouched) for a rate
// outside -1 and 0..999999999.
bool TransferRateTexts(std::int32_t Rate, std::string &Text, std::string &Unit);

} // namespace qdm
