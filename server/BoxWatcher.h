// The exchange-directory link. The client reserves "<n>", writes
// "<n>.REQ" and renames it to "<n>.IN" when it is complete; the watcher
// takes only "<n>.IN" (n decimal digits), removes it, and writes the answer
// as "<n>.TMP" renamed to "<n>.OUT", so the client never sees half an
// answer. It keeps the data-version file "duvo" of the directory current.
#pragma once

#include "server/Database.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace qdm::server {

// How often the directory is looked at, in milliseconds.
inline constexpr int kBoxPollMs = 10;

class BoxWatcher {
public:
    BoxWatcher(std::filesystem::path dir, const Database &db);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher &) = delete;
    BoxWatcher &operator=(const BoxWatcher &) = delete;

    // Writes "duvo" and starts polling on a thread of its own.
    void Start();
    void Stop();

    // One look at the directory: answers every complete request found and
    // refreshes "duvo" when the data changed. Returns the number answered.
    int PollOnce();

    const std::filesystem::path &Dir() const { return m_dir; }

private:
    void WriteDuvo();
    bool AnswerRequest(const std::filesystem::path &inFile, const std::string &name);

    std::filesystem::path m_dir;
    const Database &m_db;
    std::string m_writtenStamp;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// True for a request file name "<digits>.IN".
bool IsRequestFileName(const std::string &fileName);

} // namespace qdm::server
