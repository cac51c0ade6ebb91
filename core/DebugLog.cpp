#include "core/DebugLog.h"

#include "core/ExeDir.h"
#include "platform/FileRead.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

namespace {

// The log of this thread, kept open between lines: a form page alone logs a
// dozen lines, and opening the file for each costs more than its write.
// Each line is still one write(2) of its own (O_APPEND), so what was logged
// before a crash is in the file. The file is opened again when the home
// moves or when the open one was deleted (the login deletes the log).
class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;
    ~LogFile() { Close(); }

    // The descriptor for Path; -1 when the file cannot be opened.
    int For(const std::string &Path)
    {
        if (m_fd >= 0 && (Path != m_path || Deleted()))
            Close();
        if (m_fd < 0) {
            m_fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            m_path = Path;
        }
        return m_fd;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // "HH:MM:SS" of Now in local time; the text of the last second is kept.
    const char *Stamp(std::time_t Now)
    {
        if (Now != m_stampTime) {
            std::tm local{};
            m_stamp[0] = '\0';
            if (localtime_r(&Now, &local))
                std::strftime(m_stamp, sizeof m_stamp, "%H:%M:%S", &local);
            m_stampTime = Now;
        }
        return m_stamp;
    }

private:
    bool Deleted() const
    {
        struct stat st {};
        return ::fstat(m_fd, &st) != 0 || st.st_nlink == 0;
    }

    int m_fd = -1;
    std::string m_path;
    std::time_t m_stampTime = -1;
    char m_stamp[32] = "";
};

LogFile &ThreadLog()
{
    thread_local LogFile log;
    return log;
}

} // namespace

bool DebugLog(const std::string &Message)
{
    LogFile &log = ThreadLog();
    std::string line = log.Stamp(std::time(nullptr));
    line += " : ";
    line += Message;
    line += "\r\n";

    const int fd = log.For(QdmLogPath());
    if (fd < 0)
        return false;
    if (!WriteAllToFd(fd, line)) {
        log.Close(); // opened afresh for the next line
        return false;
    }
    return true;
}

} // namespace qdm
