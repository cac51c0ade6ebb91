// Trimming of the platform's text files: blanks and control characters
// (every byte up to ' ') at both ends.
#pragma once

#include <string>

namespace qdm {

std::string TrimmedOfBlanks(const std::string &S);

} // namespace qdm
