// Work done while a commit's log pages are on their way to disk.
//
// A commit of the books writes its pages into the write-ahead log and then
// waits for the disk (fdatasync): most of a registration's time. What the
// server does after the commit that does not depend on its outcome (packing
// the answer it sends if the commit succeeds) can be done while the pages
// are being written instead of after the wait. The books' connection opens
// its files through a thin layer over SQLite's own (`WorkDuringSyncVfs`):
// when the log is synced while a `WorkDuringSync` of the thread is open, the
// layer starts writing the log's dirty pages out (sync_file_range), runs the
// work once, and only then makes the sync itself, as SQLite asked. A commit
// therefore still returns only once its pages are on disk, and fails as
// before when the sync fails; the work never decides anything about it.
#pragma once

#include <functional>

namespace qdm::server {

// The name of the layer to open a connection with (registered on first
// use); null when SQLite refused to register it.
const char *WorkDuringSyncVfs();

// While this object lives, the first sync of a write-ahead log on this
// thread runs `work` after starting the log's write-out and before waiting
// for it. The work must not use SQLite; an exception it throws is swallowed.
// Run() runs it now unless it has run already (a commit that had nothing to
// sync).
class WorkDuringSync {
public:
    explicit WorkDuringSync(std::function<void()> work);
    ~WorkDuringSync();
    WorkDuringSync(const WorkDuringSync &) = delete;
    WorkDuringSync &operator=(const WorkDuringSync &) = delete;

    void Run();
    bool HasRun() const { return m_ran; }

private:
    std::function<void()> m_work;
    WorkDuringSync *m_outer;
    bool m_ran = false;
};

} // namespace qdm::server
