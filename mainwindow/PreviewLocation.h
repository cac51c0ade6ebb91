// The side preview's location as the user copies it: a shown location
// turned into a Windows path.
#pragma once

#include <string>

namespace qdm {

// Every "%20" (any case) a blank, every "file:///" removed, every "/" a
// "\", and a final "\" unless the text is empty or ends with one.
std::string ClipboardPathOfLocation(const std::string &Location);

} // namespace qdm
