// One line on standard error per request: time, link, user, command letter,
// answer size in bytes, the time taken in milliseconds and, for a form
// request, the form's name. The password never reaches the log.
#pragma once

#include "server/CommandHandler.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qdm::server {

// The log line without its end of line (the user is turned into UTF-8).
std::string FormatRequestLog(std::string_view link, const RequestSummary &summary,
                             std::size_t answerBytes, double milliseconds);
// Writes the line to standard error; safe from any thread.
void LogRequest(std::string_view link, const RequestSummary &summary, std::size_t answerBytes,
                double milliseconds);
// Free text (UTF-8) to standard error, one line, serialised with the request lines.
void LogLine(std::string_view text);

} // namespace qdm::server
