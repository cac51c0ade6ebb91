/*
 * Parses protocol numbers with std::from_chars and accepts a result only when every character was
 * used; decimals must also be finite.
 */
#include "core/CLocaleNumbers.h"

#include <charconv>
#include <cmath>

namespace qdm {

namespace {

// std::from_chars takes "-" but not "+"; one leading "+" is allowed here.
template <class T> std::optional<T> WholeTextAs(std::string_view s)
{
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        // A "+" followed by "-" is refused, since from_chars would read "+-5" as -5.
        if (!s.empty() && s[0] == '-')
            return std::nullopt;
    }
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Empty text, overflow and trailing characters such as "12a" all give nothing.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> IntegerOfText(std::string_view S)
{
    return WholeTextAs<int>(S);
}

std::optional<double> DecimalOfText(std::string_view S)
{
    const auto d = WholeTextAs<double>(S);
    // from_chars also reads "inf" and "nan".
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    return d;
}

} // namespace qdm
