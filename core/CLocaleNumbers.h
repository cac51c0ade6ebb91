// Numbers inside the protocol's texts (amounts, days, field numbers), read
// in the C locale whatever the user's settings: "." is the decimal
// separator, no group separators. Writing uses std::to_string / std::to_chars,
// which are locale-free too.
#pragma once

#include <optional>
#include <string_view>

namespace qdm {

// The whole text as an integer: an optional sign and digits, nothing else.
std::optional<int> IntegerOfText(std::string_view S);

// The whole text as a finite decimal number: an optional sign, digits with
// at most one ".", an optional exponent; nothing else.
std::optional<double> DecimalOfText(std::string_view S);

} // namespace qdm
