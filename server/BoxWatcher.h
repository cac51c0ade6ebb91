// The exchange-directory link. The client reserves "<n>", writes
// "<n>.REQ" and renames it to "<n>.IN" when it is complete. The watcher
// claims a request by renaming "<n>.IN" to a working name
// "<n>.<claim>.WRK" (atomic: of two watchers only one gets it), answers it
// into "<n>.OUT" (written under a fresh temporary name, created exclusively
// and never through a link, then renamed), and only then removes the
// working file. A server killed in between finds the working file at its
// next start and finishes it; a change the request made is recorded with its
// answer under the claim's name, so finishing it again gives the same
// answer instead of a second change. "<n>" and "<n>.REQ" are never touched.
// It keeps the data-version file "duvo" of the directory current.
//
// The watcher wakes on a file-system notification (inotify) when a request
// arrives, and looks at the directory once a second besides, in case a
// notification was lost. A request it claimed is never dropped unanswered
// for want of a descriptor or of disk space: it is answered again until the
// answer is written. A FIFO, device or other non-regular file under a
// request's name is dropped without being waited on.
#pragma once

#include "server/Database.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qdm::server {

// The longest request file read.
inline constexpr std::uintmax_t kMaxRequestFile = 8u * 1024 * 1024;

class BoxWatcher {
public:
    BoxWatcher(std::filesystem::path dir, const Database &db);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher &) = delete;
    BoxWatcher &operator=(const BoxWatcher &) = delete;

    // Finishes what a previous run left claimed, writes "duvo" and starts
    // watching on a thread of its own.
    void Start();
    void Stop();

    // One look at the directory: answers every complete request found and
    // refreshes "duvo" when the data changed. Returns the number answered.
    int PollOnce();
    // Finishes the requests a previous run claimed but did not answer.
    // Returns the number finished.
    int Recover();

    const std::filesystem::path &Dir() const { return m_dir; }

private:
    // A claimed request that could not be answered yet: its file could not
    // be opened (the process is out of descriptors) or its answer not be
    // written (the disk is full). It keeps its working file and is tried
    // again every `kRetryEvery`, never dropped.
    struct Claimed {
        std::filesystem::path work;
        std::string name, claim;
    };
    enum class Outcome { Answered, Dropped, Unanswered };
    static constexpr std::chrono::milliseconds kRetryEvery{1000};

    void Watch();
    void WriteDuvo();
    Outcome Answer(const std::filesystem::path &work, const std::string &name,
                   const std::string &claim);
    // Answers a claimed request or keeps it for a later try; 1 when answered.
    int Finish(const std::filesystem::path &work, const std::string &name,
               const std::string &claim);
    int RetryUnanswered();

    std::filesystem::path m_dir;
    const Database &m_db;
    std::vector<Claimed> m_unanswered;
    std::chrono::steady_clock::time_point m_nextRetry;
    std::string m_writtenStamp;
    std::atomic<bool> m_stopping{false};
    int m_wakeFd[2] = {-1, -1};
    std::thread m_thread;
};

// True for a request file name "<digits>.IN".
bool IsRequestFileName(const std::string &fileName);

// Writes `bytes` to dir/name through a temporary file created exclusively
// (never through a link) and renamed into place; false on failure.
bool WriteFileSafely(const std::filesystem::path &dir, const std::string &name,
                     const std::string &bytes);

} // namespace qdm::server
