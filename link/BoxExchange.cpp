#include "link/BoxExchange.h"

#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/LocalFiles.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "link/LinkStatus.h"
#include "link/LinkTexts.h"
#include "link/LinkWait.h"
#include "link/LocalPath.h"
#include "link/ReportCache.h"
#include "link/TcpFrame.h"
#include "platform/FileRead.h"
#include "platform/Qddll.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

namespace {

// A name taken by another client, or by a reservation an unanswered
// exchange left behind, is redrawn this many times in all: giving up at the
// first would end the request with "Нет доступа к каталогу обмена", a false
// report of a directory that works.
constexpr int kNameDraws = 5;
// Looks at the answer file before the question, and tries to open it.
constexpr int kLooksBeforeQuestion = 131;
constexpr int kOpenTries = 131;
constexpr int kOpenRetryMs = 150;
// How long an answer file must keep its size and time to count as complete
// when no earlier look saw it.
constexpr int kSettleMs = 50;
// Requests given up on that the link keeps watching for a late answer; past
// this the oldest is forgotten (its files are left to the administrator).
constexpr std::size_t kAbandonedKept = 256;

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

// Creates an empty file; false when it exists or cannot be made (errno says
// which).
bool CreateExclusive(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void RemoveReservation(const std::string &local, const std::string &name)
{
    if (!name.empty())
        ::unlink((local + name).c_str());
}

bool StatAnswerFile(const std::string &path, BoxExchange::AnswerFileLook &look)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    look.Seen = true;
    look.Size = static_cast<long long>(st.st_size);
    look.MtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

// True while another process holds a lock on the file that a writer takes:
// an exclusive flock, or a POSIX write lock on any part of it.
bool LockedByWriter(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false; // opening is the reader's to retry
    bool locked = false;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
        ::flock(fd, LOCK_UN);
    else
        locked = errno == EWOULDBLOCK;
    if (!locked) {
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

// The answer file's lines (ending with LF or CR LF) joined with CR LF; the
// break after the last line is dropped.
std::string JoinAnswerLines(const std::string &data)
{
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
    return text;
}

} // namespace

BoxExchange::BoxExchange(Session &S, LinkWait &Wait, LinkStatus &Status, QObject *parent)
    : QObject(parent), m_session(S), m_wait(Wait), m_status(Status)
{
}

unsigned BoxExchange::DrawNumber(unsigned below)
{
    if (m_draw)
        return m_draw() % below;
    return std::uniform_int_distribution<unsigned>(0, below - 1)(m_generator);
}

ExchangeResult BoxExchange::Exchange(const std::string &Text, char Kind, const std::string &Dir)
{
    SweepAbandoned();
    const ExchangeDirectory dir(Dir);
    RequestRecord record;
    record.Request = WinToDos(TrimCopy(Text), 255);
    record.Channel = ReserveExchangeName(dir);
    m_status.SetConnectionIcon(5);
    ExchangeResult r = BoxSendAndWait(record, dir);
    m_status.SetConnectionIcon(3);
    if (r.Outcome != LinkOutcome::Answered)
        return r; // a text the client made up: shown as it is
    if (IsReportLetter(Kind, false)) {
        std::string packed = r.Answer;
        if (!r.Answer.empty() && qddll::compress(packed) && qddll::encrypt(packed, qddll::kKey))
            StoreReportCache(packed);
        else
            RemoveReportCache();
    }
    r.Received = r.Answer;
    r.Answer = DosTextToWin(r.Answer);
    return r;
}

std::string BoxExchange::ReserveExchangeName(const ExchangeDirectory &Dir)
{
    const std::string &local = Dir.Local;
    if (!IsDirectory(local)) {
        emit ProblemFound(
            WarningMessage("Директория "_w + Dir.Shown +
                           " не существует или не доступна. Проверьте правильность указанного пути "
                           "или обратитесь к системному администратору для восстановления сетевого "
                           "подключения."_w));
        emit ExchangeEnded();
        return {};
    }
    for (int draw = 0; draw < kNameDraws; ++draw) {
        const std::string name = std::to_string(DrawNumber(65000));
        if (CreateExclusive(local + name))
            return name;
        if (errno != EEXIST) {
            emit ProblemFound(WarningMessage("Can not create " + Dir.Shown + name));
            return {};
        }
    }
    return {}; // every draw was taken; the caller's write reports it
}

bool BoxExchange::WriteRequestFile(const RequestRecord &Record, const ExchangeDirectory &Dir)
{
    const std::string &local = Dir.Local;
    const std::string &name = Record.Channel;
    if (Record.Request.empty()) {
        RemoveReservation(local, name);
        emit ExchangeEnded();
        return false;
    }
    const std::string base = local + name;
    if (name.empty() || (!Exists(base) && !CreateExclusive(base))) {
        emit ProblemFound(ErrorBoxMessage("Нет доступа к каталогу обмена"_w));
        m_status.SetOnline();
        emit ExchangeEnded();
        return false;
    }
    if (Exists(base + ".IN") || Exists(base + ".OUT")) {
        RemoveReservation(local, name);
        emit ExchangeEnded();
        return false;
    }
    const std::string req = base + ".REQ";
    const int fd = ::open(req.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        emit ProblemFound(WarningMessage("Can not create " + Dir.Shown + name + ".REQ"));
        RemoveReservation(local, name);
        m_status.SetOnline();
        emit ExchangeEnded();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    bool ok = WriteAllToFd(fd, Record.Request) && ::fsync(fd) == 0;
    const qint64 writeMs = clock.elapsed();
    ok = (::close(fd) == 0) && ok;
    // The server must never see a partial request: n.IN appears only by the
    // rename of the complete file.
    ok = ok && std::rename(req.c_str(), (base + ".IN").c_str()) == 0;
    if (!ok) {
        emit ProblemFound(WarningMessage("Can't rename .REQ to .IN"));
        ::unlink(req.c_str());
        RemoveReservation(local, name);
        m_status.SetOnline();
        emit ExchangeEnded();
        return false;
    }
    m_status.ShowTransferRate(
        TransferRate(writeMs, static_cast<std::int64_t>(Record.Request.size())), 0);
    emit ExchangeEnded();
    return true;
}

ExchangeResult BoxExchange::BoxSendAndWait(const RequestRecord &Record,
                                           const ExchangeDirectory &Dir)
{
    Hourglass hourglass([this](bool On) { emit BusyChanged(On); });
    if (!WriteRequestFile(Record, Dir))
        return ExchangeResult(LinkOutcome::RequestNotWritten, UnknownErrorAnswer());
    m_wait.RunWhileWaiting();
    ExchangeResult r;
    if (!WaitForAnswerFile(Record, Dir)) {
        r.Outcome = LinkOutcome::NoReply;
        if (Withdraw(Record, Dir)) {
            r.Answer = WithdrawnAnswer(); // never sent
        } else {
            // Claimed: the server may still carry it out and answer.
            r.Answer = NoReplyAnswer();
            r.RequestOut = true;
            Abandon(Dir, Record.Channel);
        }
        return r;
    }
    QElapsedTimer clock;
    clock.start();
    r = ReadAnswerFile(Record.Channel, Dir);
    const qint64 readMs = clock.elapsed();
    r.RequestOut = true;
    if (r.Outcome != LinkOutcome::Answered)
        Abandon(Dir, Record.Channel); // removed once it can be
    m_status.ShowTransferRate(TransferRate(readMs, static_cast<std::int64_t>(r.Answer.size())), 1);
    m_status.SetOnline();
    return r;
}

// The server claims a request by renaming n.IN; whichever rename comes
// first wins, so a request we rename away is one the server never gets.
bool BoxExchange::Withdraw(const RequestRecord &Record, const ExchangeDirectory &Dir)
{
    const std::string base = Dir.Local + Record.Channel;
    const std::string taken = base + ".REQ";
    if (std::rename((base + ".IN").c_str(), taken.c_str()) != 0)
        return false;
    ::unlink(taken.c_str());
    RemoveReservation(Dir.Local, Record.Channel);
    return true;
}

void BoxExchange::Abandon(const ExchangeDirectory &Dir, const std::string &Name)
{
    if (m_abandoned.size() >= kAbandonedKept) {
        RemoveReservation(m_abandoned.front().Local, m_abandoned.front().Name);
        m_abandoned.erase(m_abandoned.begin());
    }
    m_abandoned.push_back({Dir.Local, Name});
}

void BoxExchange::SweepAbandoned()
{
    std::erase_if(m_abandoned, [](const AbandonedRequest &r) {
        const std::string out = r.Local + r.Name + ".OUT";
        if (!Exists(out) || LockedByWriter(out))
            return false;
        ::unlink(out.c_str());
        RemoveReservation(r.Local, r.Name);
        ::unlink((ExeDir + r.Name + ".QRC").c_str());
        return true;
    });
}

// Polls for n.OUT until it is complete; false when the user (or the wait
// observer) gave up.
bool BoxExchange::WaitForAnswerFile(const RequestRecord &Record, const ExchangeDirectory &Dir)
{
    const std::string out = Dir.Local + Record.Channel + ".OUT";
    const auto start = m_wait.WaitStart();
    AnswerFileLook look;
    int polls = 0;
    int delay = 1; // grows by 100 ms per look and is never reset
    for (;;) {
        if (polls >= kLooksBeforeQuestion) {
            if (!m_wait.AskToWaitLonger())
                return false;
            polls = 0;
        }
        switch (LookAtAnswerFile(out, look, start)) {
        case AnswerFileState::Complete:
            return true;
        case AnswerFileState::Stopped:
            return false;
        case AnswerFileState::NotYet:
            break;
        }
        if (!m_wait.KeepWaiting(start) || !m_wait.Pause(delay, start))
            return false;
        ++polls;
        delay += 100;
    }
}

// n.OUT is complete when it exists, no writer holds a lock on it, and its
// size and modification time are what the last look saw, or stay the same
// over a short settle pause. A server may write the answer in place (only
// our stand-in renames a finished file into it), and a POSIX open never
// fails because another process is still writing.
BoxExchange::AnswerFileState BoxExchange::LookAtAnswerFile(const std::string &Out,
                                                           AnswerFileLook &Last,
                                                           LinkClock::time_point Start)
{
    AnswerFileLook now;
    if (!StatAnswerFile(Out, now))
        return AnswerFileState::NotYet;
    if (LockedByWriter(Out)) {
        Last = now;
        return AnswerFileState::NotYet;
    }
    if (Last.Seen && now == Last)
        return AnswerFileState::Complete;
    Last = now;
    if (!m_wait.Pause(kSettleMs, Start))
        return AnswerFileState::Stopped;
    if (!StatAnswerFile(Out, now) || !(now == Last) || LockedByWriter(Out)) {
        Last = now;
        return AnswerFileState::NotYet;
    }
    return AnswerFileState::Complete;
}

ExchangeResult BoxExchange::ReadAnswerFile(const std::string &Name, const ExchangeDirectory &Dir)
{
    ExchangeResult r(LinkOutcome::AnswerFileError);
    const std::string &local = Dir.Local;
    const std::string out = local + Name + ".OUT";
    int fd = -1;
    const auto start = m_wait.WaitStart();
    for (int attempt = 0; attempt < kOpenTries && fd < 0; ++attempt) {
        // Non-blocking, so that a pipe planted under the answer's name
        // cannot hold the window; it is refused below.
        fd = ::open(out.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        // The server may still hold the file (a share that refuses opens
        // while it writes); the user may stop waiting for it.
        if (fd < 0 && !m_wait.Pause(kOpenRetryMs, start))
            break;
    }
    if (fd < 0) {
        r.Answer = "Couldn't wait for the server to close " + Dir.Shown + Name + ".OUT" + " file.";
    } else {
        std::string data;
        // Only a regular file that an answer over the bridge could be: anything
        // else in the directory is refused, not read into memory or waited on.
        const bool failed =
            ReadRegularFileFromFd(fd, data, MaxAnswerText) != FileReadOutcome::Whole;
        ::close(fd);
        if (failed) {
            r.Answer = "Failure to read " + Dir.Shown + Name + ".OUT" + " file.";
        } else {
            r.Answer = JoinAnswerLines(data);
            r.Outcome = LinkOutcome::Answered;
            ::unlink(out.c_str());
            RemoveReservation(local, Name);
            ::unlink((ExeDir + Name + ".QRC").c_str());
        }
    }
    ResetDataStamp();
    return r;
}

void BoxExchange::ResetDataStamp()
{
    Session &S = m_session;
    if (S.Regimes.SafeDuvo) {
        S.DataStamp = std::to_string(std::uniform_int_distribution<int>(0, 249)(m_generator)) +
                      "1234567890\r\n1234567890\r\n";
        return;
    }
    const std::string file = LocalDirPath(S.ExchangeDir) + "duvo";
    std::string stamp = ReadTextFile(file);
    if (stamp.empty())
        stamp = ReadTextFile(file);
    S.DataStamp = stamp.empty() ? std::string("0234567890\r\n0234567890\r\n") : stamp;
}

} // namespace qdm
