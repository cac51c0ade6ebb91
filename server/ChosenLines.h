// The line each user last chose in a form, as the client reports it with
// "E [SED 'station', 'USERъline']" on every click or move in a form's list.
// A form's command "#1" stands for the first word of that line: the forms
// list's Enter ("R #1") opens the form named on the chosen line.
//
// Kept in memory only, for the server's run; one line per user of the books
// (users are checked before a line is kept), each at most kMaxLine bytes.
// Safe to use from the bridge's lanes at once.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace qdm::server {

class ChosenLines {
public:
    static constexpr std::size_t kMaxLine = 200;

    // `user` is the checked user of the request; `line` Windows-1251.
    void Remember(const std::string &user, const std::string &line)
    {
        const std::lock_guard lock(m_mutex);
        m_lines[user] = line.substr(0, kMaxLine);
    }

    // The user's last chosen line, or empty when none was reported.
    std::string LineOf(const std::string &user) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_lines.find(user);
        return it == m_lines.end() ? std::string() : it->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_lines;
};

} // namespace qdm::server
