#include "link/BoxExchange.h"

#include "platform/FileRead.h"

#include "core/LoginState.h"
#include "core/SettingsFiles.h"
#include "core/UserDialogs.h"
#include "core/Win1251.h"
#include "link/LinkHooks.h"
#include "link/LinkState.h"
#include "link/LinkStatus.h"
#include "link/LocalPath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

namespace {

// A name taken by another client is redrawn this many times in all.
constexpr int kNameDraws = 5;
// Looks at the answer file before the question, and tries to open it.
constexpr int kLooksBeforeQuestion = 131;
constexpr int kOpenTries = 131;
constexpr int kOpenRetryMs = 150;

std::mt19937 &Generator()
{
    // Seeded once per run: reseeding from the clock for every request would
    // give two clients starting in the same tick the same names.
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

std::function<unsigned()> &NameDraw()
{
    static std::function<unsigned()> draw;
    return draw;
}

unsigned DrawNumber(unsigned below)
{
    if (NameDraw())
        return NameDraw()() % below;
    return std::uniform_int_distribution<unsigned>(0, below - 1)(Generator());
}

bool Exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates an empty file; false when it exists or cannot be made.
bool CreateExclusive(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void RedrawAndRestartTimer()
{
    linkhooks::RedrawStatusBar();
    linkhooks::StartTimeOutTimer();
}

void RemoveReservation(const std::string &local, const std::string &name)
{
    if (!name.empty())
        ::unlink((local + name).c_str());
}

bool WriteAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::function<unsigned()> SetExchangeNameDraw(std::function<unsigned()> Draw)
{
    auto previous = std::move(NameDraw());
    NameDraw() = std::move(Draw);
    return previous;
}

std::string ReserveExchangeName(const std::string &Dir)
{
    const std::string local = LocalDirPath(Dir);
    if (!IsDirectory(local)) {
        ShowWarning("Директория "_w + Dir +
                    " не существует или не доступна. Проверьте правильность указанного пути "
                    "или обратитесь к системному администратору для восстановления сетевого "
                    "подключения."_w);
        linkhooks::StartTimeOutTimer();
        return {};
    }
    for (int draw = 0; draw < kNameDraws; ++draw) {
        const std::string name = std::to_string(DrawNumber(65000));
        const std::string path = local + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            ShowWarning("Can not create " + Dir + name);
            return {};
        }
    }
    return {}; // every draw was taken; the caller's write reports it
}

bool WriteRequestFile(const RequestRecord &Record, const std::string &Dir)
{
    const std::string local = LocalDirPath(Dir);
    const std::string &name = Record.Channel;
    if (Record.Request.empty()) {
        RemoveReservation(local, name);
        linkhooks::StartTimeOutTimer();
        return false;
    }
    const std::string base = local + name;
    if (name.empty() || (!Exists(base) && !CreateExclusive(base))) {
        ShowErrorBox("Нет доступа к каталогу обмена"_w);
        SetOnline();
        RedrawAndRestartTimer();
        return false;
    }
    if (Exists(base + ".IN") || Exists(base + ".OUT")) {
        RemoveReservation(local, name);
        RedrawAndRestartTimer();
        return false;
    }
    const std::string req = base + ".REQ";
    const int fd = ::open(req.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ShowWarning("Can not create " + Dir + name + ".REQ");
        RemoveReservation(local, name);
        SetOnline();
        RedrawAndRestartTimer();
        return false;
    }
    const auto t0 = LinkClock::now();
    bool ok = WriteAll(fd, Record.Request) && ::fsync(fd) == 0;
    const auto t1 = LinkClock::now();
    ok = (::close(fd) == 0) && ok;
    // The server must never see a partial request: n.IN appears only by the
    // rename of the complete file.
    ok = ok && std::rename(req.c_str(), (base + ".IN").c_str()) == 0;
    if (!ok) {
        ShowWarning("Can't rename .REQ to .IN");
        ::unlink(req.c_str());
        RemoveReservation(local, name);
        SetOnline();
        RedrawAndRestartTimer();
        return false;
    }
    ShowTransferRate(TransferRate(t0, t1, static_cast<std::int64_t>(Record.Request.size())), 0);
    linkhooks::StartTimeOutTimer();
    return true;
}

bool BoxSendAndWait(const RequestRecord &Record, const std::string &Dir, std::string &Answer)
{
    CursorKeeper cursor;
    cursor.Hourglass();
    if (!WriteRequestFile(Record, Dir)) {
        cursor.Restore();
        return false;
    }
    const std::string local = LocalDirPath(Dir);
    const std::string out = local + Record.Channel + ".OUT";
    int polls = 0;
    int delay = 1; // grows by 100 ms per look and is never reset
    for (;;) {
        if (polls >= kLooksBeforeQuestion) {
            const BoxAnswer a = Dialogs().Show(BoxKind::Information, {}, WaitMoreQuestion(),
                                               BoxButtons::YesNo, BoxAnswer::No);
            if (a != BoxAnswer::Yes) {
                Answer = NoReplyAnswer();
                // The server may still answer; its files are its own now,
                // but the reservation of a name we give up is ours.
                RemoveReservation(local, Record.Channel);
                cursor.Restore();
                return false;
            }
            polls = 0;
        }
        if (Exists(out))
            break;
        linkhooks::Sleep(delay);
        ++polls;
        delay += 100;
    }
    const auto t0 = LinkClock::now();
    const bool read = ReadAnswerFile(Record.Channel, Dir, Answer);
    const auto t1 = LinkClock::now();
    if (!read)
        RemoveReservation(local, Record.Channel); // the answer file is left for the server
    ShowTransferRate(TransferRate(t0, t1, static_cast<std::int64_t>(Answer.size())), 1);
    SetOnline();
    cursor.Restore();
    return read;
}

bool ReadAnswerFile(const std::string &Name, const std::string &Dir, std::string &Answer)
{
    Answer.clear();
    const std::string local = LocalDirPath(Dir);
    const std::string out = local + Name + ".OUT";
    bool read = false;
    int fd = -1;
    for (int attempt = 0; attempt < kOpenTries && fd < 0; ++attempt) {
        fd = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            linkhooks::Sleep(kOpenRetryMs); // the server may still hold the file
    }
    if (fd < 0) {
        Answer = "Couldn't wait for the server to close " + Dir + Name + ".OUT" + " file.";
    } else {
        std::string data;
        const bool failed = !ReadAllFromFd(fd, data);
        ::close(fd);
        if (failed) {
            Answer = "Failure to read " + Dir + Name + ".OUT" + " file.";
        } else {
            // Lines end with LF or CR LF; they are joined with CR LF and the
            // break after the last line is dropped.
            std::string text;
            text.reserve(data.size() + data.size() / 32);
            std::size_t pos = 0;
            while (pos < data.size()) {
                auto lf = data.find('\n', pos);
                const bool last = lf == std::string::npos;
                if (last)
                    lf = data.size();
                std::size_t end = lf;
                if (end > pos && data[end - 1] == '\r')
                    --end;
                if (!text.empty() || pos > 0)
                    text += "\r\n";
                text.append(data, pos, end - pos);
                pos = lf + 1;
            }
            Answer = std::move(text);
            ::unlink(out.c_str());
            RemoveReservation(local, Name);
            ::unlink((ExeDir + Name + ".QRC").c_str());
            read = true;
        }
    }
    ResetDataStamp();
    return read;
}

void ResetDataStamp()
{
    if (linkhooks::SafeDuvo()) {
        DataStamp = std::to_string(std::uniform_int_distribution<int>(0, 249)(Generator())) +
                    "1234567890\r\n1234567890\r\n";
        return;
    }
    const std::string file = LocalDirPath(ExchangeDir) + "duvo";
    std::string stamp = ReadTextFile(file);
    if (stamp.empty())
        stamp = ReadTextFile(file);
    DataStamp = stamp.empty() ? std::string("0234567890\r\n0234567890\r\n") : stamp;
}

} // namespace qdm
