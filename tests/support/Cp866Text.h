// Code page 866 texts for tests, written in UTF-8 in the test source: box
// drawing, Cyrillic and ASCII; "\n" becomes CR LF.
#pragma once

#include <string>
#include <string_view>

namespace qdm::test {

std::string Cp866(std::string_view Utf8);

} // namespace qdm::test
