/*
 * Formats one log line per request and writes it to standard error, starting with the local time
 * to the millisecond. Free text lines go out through the same single write.
 */
#include "server/RequestLog.h"

#include "core/Win1251.h"
#include "platform/FileRead.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace qdm::server {
namespace {

std::string Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the current second, 0 to 999.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return buf;
}

} // namespace

std::string FormatRequestLog(std::string_view link, const RequestSummary &summary,
                             std::size_t answerBytes, double milliseconds)
{
    char tail[96];
    // A command letter outside printable ASCII is logged as '?', so the line stays readable text.
    std::snprintf(tail, sizeof tail, " cmd=%c bytes=%zu ms=%.3f",
                  summary.letter >= 32 && summary.letter < 127 ? summary.letter : '?', answerBytes,
                  milliseconds);
    // An empty user is logged as "-"; a user name is cut to 32 bytes before conversion, so a long
    // name cannot stretch the line.
    std::string line =
        Now() + " " + std::string(link) + " user=" +
        (summary.user.empty() ? std::string("-") : WinToUtf8(summary.user.substr(0, 32))) + tail;
    if (!summary.form.empty())
        line += " form=" + WinToUtf8(summary.form.substr(0, 32));
    return line;
}

void LogRequest(std::string_view link, const RequestSummary &summary, std::size_t answerBytes,
                double milliseconds)
{
    LogLine(FormatRequestLog(link, summary, answerBytes, milliseconds));
}

// One write(2) per line, so lines of several threads never mix and no
// thread waits on another's output.
void LogLine(std::string_view text)
{
    // Text longer than 4000 bytes is cut, so each line goes out in one write.
    std::string line(text.substr(0, 4000));
    line += '\n';
    WriteAllToFd(2, line);
}

} // namespace qdm::server
