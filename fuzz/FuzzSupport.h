// What the fuzz targets share. Each target is a thin call of one public
// parser; anything it checks beyond "no crash, no sanitizer report" is a
// property that must hold for every input, and a failure traps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qdm::server {
class Database;
}

namespace qdm::fuzz {

// The fuzzer's input as a byte string.
inline std::string Bytes(const std::uint8_t *data, std::size_t size)
{
    return std::string(reinterpret_cast<const char *>(data), size);
}

// Stops the run with a crash the fuzzer records when a property fails.
inline void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The stand-in server's database with its demo books, opened once per
// process in a temporary directory that goes at exit.
const server::Database &DemoDatabase();

} // namespace qdm::fuzz
