/*
 * Serves the exchange directory. Each complete "<n>.IN" is claimed by renaming it to a unique
 * "<n>.<claim>.WRK", read as a regular file, answered by the database into "<n>.OUT", and only
 * then is its working file removed. Start runs Recover before calling ForgetAnswers on the books,
 * so claims left by a killed run are finished while their recorded answers still exist. The Watch
 * thread then calls PollOnce after each notification, wake byte or one-second timeout. Claims that
 * cannot be read or answered wait in m_unanswered for a retry, and Stop wakes the thread through a
 * pipe and joins it.
 */
#include "server/BoxWatcher.h"

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "platform/FileRead.h"
#include "server/RequestLog.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qdm::server {
namespace fs = std::filesystem;
namespace {

// This is the longest poll waits. When inotify could not be set up, poll ignores the negative
// descriptor, and the loop becomes a plain scan once a second.
constexpr int kLookMs = 1000; // the look besides the notifications

// A name no other claim or temporary file of any run shares.
std::string UniqueTag()
{
    // The counter separates tags made in the same nanosecond by one process, while the time and
    // the pid separate processes and runs.
    static std::atomic<unsigned> counter{0};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llx%x%x", static_cast<unsigned long long>(ns),
                  static_cast<unsigned>(::getpid()), counter++);
    return buf;
}

enum class FileRead { Done, NotARegularFile, TryAgain };

// Reads a regular file without following a link. The file is opened
// without blocking, so that a FIFO or a device planted under a request's
// name cannot hold the watcher, and its type is checked on the descriptor.
// A process out of descriptors or memory tries again later.
FileRead ReadRegularFile(const fs::path &path, std::string &out, bool *tooLong)
{
    // With O_NOFOLLOW a symlink fails to open and is then dropped as not a regular file.
    // O_NONBLOCK keeps the open of a FIFO with no writer from blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Only a shortage of descriptors or memory, or an interruption, counts as temporary. Any other
    // errno, ENOENT included, drops the file.
    if (fd < 0)
        return errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == EINTR
                   ? FileRead::TryAgain
                   : FileRead::NotARegularFile;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::NotARegularFile;
    }
    *tooLong = static_cast<std::uintmax_t>(st.st_size) > kMaxRequestFile;
    if (!*tooLong) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t r = ::read(fd, out.data() + done, out.size() - done);
            if (r < 0 && errno == EINTR)
                continue;
            // A zero read (the file shrank after fstat) or a real error ends the loop, and `out`
            // keeps only the bytes actually read.
            if (r <= 0)
                break;
            done += static_cast<std::size_t>(r);
        }
        out.resize(done);
    }
    ::close(fd);
    return FileRead::Done;
}

// "<n>.<claim>.WRK": the name and the claim; false for any other name.
bool IsWorkFileName(const std::string &fileName, std::string *name, std::string *claim)
{
    // For "17.abc.WRK" the name is "17" and the claim is "17.abc". The part before the first dot
    // must pass as a request name once ".IN" is added.
    if (fileName.size() < 6 || fileName.compare(fileName.size() - 4, 4, ".WRK") != 0)
        return false;
    const std::size_t dot = fileName.find('.');
    if (dot == std::string::npos || !IsRequestFileName(fileName.substr(0, dot) + ".IN"))
        return false;
    *name = fileName.substr(0, dot);
    *claim = fileName.substr(0, fileName.size() - 4);
    return true;
}

} // namespace

bool IsRequestFileName(const std::string &fileName)
{
    // The base must be 1 to 11 digits: "0042.IN" passes, while ".IN" and "12a.IN" fail.
    if (fileName.size() < 4 || fileName.compare(fileName.size() - 3, 3, ".IN") != 0)
        return false;
    const std::string n = fileName.substr(0, fileName.size() - 3);
    if (n.empty() || n.size() > 11)
        return false;
    for (char c : n)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool WriteFileSafely(const fs::path &dir, const std::string &name, const std::string &bytes)
{
    // Only a name collision (EEXIST) tries a fresh tag, at most five times. Any other open error,
    // a short write or a failed rename gives up at once and unlinks the temporary file.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const fs::path temp = dir / (name + "." + UniqueTag() + ".tmp");
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = WriteAllToFd(fd, bytes);
        ::close(fd);
        // rename() replaces a link planted under the final name, never its target.
        if (written && ::rename(temp.c_str(), (dir / name).c_str()) == 0)
            return true;
        ::unlink(temp.c_str());
        return false;
    }
    return false;
}

BoxWatcher::BoxWatcher(fs::path dir, const Database &db) : m_dir(std::move(dir)), m_db(db)
{
}

BoxWatcher::~BoxWatcher()
{
    Stop();
}

void BoxWatcher::Start()
{
    Recover();
    m_db.books().ForgetAnswers();
    WriteDuvo();
    m_stopping = false;
    // Without the pipe, Stop cannot cut the poll short, so stopping waits up to kLookMs.
    if (::pipe2(m_wakeFd, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wakeFd[0] = m_wakeFd[1] = -1;
    m_thread = std::thread([this] { Watch(); });
}

void BoxWatcher::Stop()
{
    m_stopping = true;
    if (m_wakeFd[1] >= 0) {
        const char c = 1;
        (void)!::write(m_wakeFd[1], &c, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int &fd : m_wakeFd)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void BoxWatcher::Watch()
{
    const int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Only files moved into the directory or closed after writing wake the watcher.
    if (in < 0 || ::inotify_add_watch(in, m_dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        LogLine("BOX without file notifications; looking every second");
    char events[4096];
    while (!m_stopping) {
        PollOnce();
        pollfd p[2] = {{in, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        // The events are read only to empty the queue, because PollOnce rescans the whole
        // directory anyway. A wake byte just ends the wait early, and m_stopping is checked next.
        if (::poll(p, 2, kLookMs) > 0 && (p[0].revents & POLLIN))
            while (::read(in, events, sizeof events) > 0) {
            }
    }
    if (in >= 0)
        ::close(in);
}

void BoxWatcher::WriteDuvo()
{
    const std::string stamp = m_db.Stamp();
    // An unchanged stamp is not written again. A failed write leaves m_writtenStamp as it was, so
    // a later call tries once more.
    if (stamp == m_writtenStamp)
        return;
    if (WriteFileSafely(m_dir, "duvo", stamp))
        m_writtenStamp = stamp;
    else
        LogLine("BOX cannot write " + (m_dir / "duvo").string());
}

int BoxWatcher::PollOnce()
{
    // Claims waiting for a retry are handled before new requests are looked for.
    int answered = RetryUnanswered();
    std::error_code ec;
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        if (!IsRequestFileName(fileName))
            continue;
        const std::string name = fileName.substr(0, fileName.size() - 3);
        const std::string claim = name + "." + UniqueTag();
        const fs::path work = m_dir / (claim + ".WRK");
        // The rename is atomic, so of two watchers only one wins. The loser's rename fails, and
        // the entry is skipped.
        if (::rename(it->path().c_str(), work.c_str()) != 0)
            continue; // another watcher took it first
        answered += Finish(work, name, claim);
    }
    WriteDuvo();
    return answered;
}

int BoxWatcher::Finish(const fs::path &work, const std::string &name, const std::string &claim)
{
    switch (Answer(work, name, claim)) {
    case Outcome::Answered:
        return 1;
    case Outcome::Dropped:
        return 0;
    case Outcome::Unanswered:
        break;
    }
    // The clock starts only when the list was empty, so a new failure does not delay the retry of
    // older claims. RetryUnanswered empties the list first, so claims that fail again restart the
    // clock.
    if (m_unanswered.empty())
        m_nextRetry = std::chrono::steady_clock::now() + kRetryEvery;
    m_unanswered.push_back({work, name, claim});
    return 0;
}

int BoxWatcher::RetryUnanswered()
{
    if (m_unanswered.empty() || std::chrono::steady_clock::now() < m_nextRetry)
        return 0;
    int answered = 0;
    // The list is moved out before the loop, because Finish pushes the claims that fail again back
    // into m_unanswered.
    for (const Claimed &c : std::exchange(m_unanswered, {}))
        answered += Finish(c.work, c.name, c.claim);
    return answered;
}

int BoxWatcher::Recover()
{
    int finished = 0;
    std::error_code ec;
    std::vector<fs::path> left;
    // All entries are gathered before any is handled, because Finish renames and unlinks files in
    // this same directory.
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec))
        left.push_back(it->path());
    for (const fs::path &work : left) {
        std::string name, claim;
        if (!IsWorkFileName(work.filename().string(), &name, &claim))
            continue;
        // An error from the existence check counts as no answer, so the request is answered again.
        if (fs::exists(m_dir / (name + ".OUT"), ec)) { // answered; only the removal was lost
            ::unlink(work.c_str());
            continue;
        }
        LogLine("BOX finishing the claimed request " + work.filename().string());
        finished += Finish(work, name, claim);
    }
    return finished;
}

BoxWatcher::Outcome BoxWatcher::Answer(const fs::path &work, const std::string &name,
                                       const std::string &claim)
{
    std::string request, answer;
    bool tooLong = false;
    switch (ReadRegularFile(work, request, &tooLong)) {
    case FileRead::Done:
        break;
    case FileRead::NotARegularFile:
        LogLine("BOX dropped " + work.filename().string() + ": not a regular file");
        ::unlink(work.c_str());
        return Outcome::Dropped;
    case FileRead::TryAgain:
        LogLine("BOX cannot open " + work.filename().string() + " now; trying again");
        return Outcome::Unanswered;
    }
    if (tooLong)
        answer = WinToDos("E-01: Слишком длинный запрос\r\n"_w, 255);
    else
        answer = m_db.Answer(request, "BOX", claim);
    // The data may have changed: the stamp is current before the answer
    // appears, because the client reads "duvo" right after the answer.
    WriteDuvo();
    // The answer's bytes are written in full under a temporary name before the rename, so the
    // client never sees a partial "<n>.OUT".
    if (!WriteFileSafely(m_dir, name + ".OUT", answer)) {
        // The working file stays: the answer is written again until it is
        // (a change the request made is recorded, so it is not made twice).
        LogLine("BOX cannot write the answer " + (m_dir / (name + ".OUT")).string() +
                "; trying again");
        return Outcome::Unanswered;
    }
    ::unlink(work.c_str());
    return Outcome::Answered;
}

} // namespace qdm::server
