// The server forms: the text of "R <name>" for every form of the books.
// Answers are code page 866 text lines joined by CR LF, ending with CR LF.
#pragma once

#include "server/Books.h"

#include <string>
#include <vector>

namespace qdm::server {

// The answer to "R <name>" with the question answers `args` (the
// "·"-separated parts after the name; empty ones count as absent). A form
// whose question is not answered yet answers its "Q-" line. Null form: the
// caller answers the error.
std::string BuildForm(const BookData &books, const Form &form,
                      const std::vector<std::string> &args);

// Amount as the forms and the journal write it: "1250.50".
std::string FormatAmount(double amount);

} // namespace qdm::server
