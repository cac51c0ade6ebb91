/*
 * Trims from both ends every byte whose unsigned value is at most ' ', so bytes above 127 stay; an
 * all-blank string gives an empty one.
 */
#include "platform/BlankTrim.h"

namespace qdm {

namespace {

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string TrimmedOfBlanks(const std::string &S)
{
    std::size_t b = 0, e = S.size();
    while (b < e && IsBlank(S[b]))
        ++b;
    while (e > b && IsBlank(S[e - 1]))
        --e;
    return S.substr(b, e - b);
}

} // namespace qdm
