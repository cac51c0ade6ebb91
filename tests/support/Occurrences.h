// How often a text occurs in another (overlapping occurrences counted), for
// tests and fuzz targets that check the shape of a generated document.
#pragma once

#include <cstddef>
#include <string>

namespace qdm::test {

inline std::size_t Occurrences(const std::string &Text, const std::string &What)
{
    std::size_t n = 0;
    for (std::size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 1))
        ++n;
    return n;
}

} // namespace qdm::test
