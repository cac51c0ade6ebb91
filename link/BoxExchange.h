// The exchange-directory link ("BOX"): request and answer files in a
// directory shared with the server.
//
// For exchange name n (a number 0..64999 in decimal) the files are:
//   Dir n        empty reservation, made exclusively when n is drawn
//   Dir n.REQ    the request being written; renamed to n.IN when complete
//   Dir n.IN     the request as the server picks it up
//   Dir n.OUT    the server's answer (code page 866 lines)
//   ExeDir n.QRC removed after the answer is read, when present
//   ExchangeDir duvo   the server's data-version stamp
//
// Dir is the directory text as the program holds it (upper case, Windows-
// 1251); files are found through `LocalDirPath`, so the directory may have
// any case on disk. Texts in messages and answers show Dir as given.
//
// A part of `Link`: it waits through the link's `LinkWait` (its sleeps,
// the wait observer, the late-answer question) and shows the link's state
// through its `LinkStatus`; what the windows must learn it announces by its
// own signals, which the link passes on as its own.
#pragma once

#include "core/UserMessage.h"
#include "link/ExchangeResult.h"
#include "link/LocalPath.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace qdm {

class LinkStatus;
class LinkWait;
class Session;

// The exchange directory of one request: the text as the program holds it
// (shown in messages) and the directory it names on this file system,
// found once for the whole exchange.
struct ExchangeDirectory {
    explicit ExchangeDirectory(const std::string &Dir) : Shown(Dir), Local(LocalDirPath(Dir)) {}
    std::string Shown;
    std::string Local; // ends with '/'
};

struct RequestRecord {
    std::string Request; // the request text, code page 866
    std::string Channel; // the exchange name
};

class BoxExchange : public QObject {
    Q_OBJECT
public:
    BoxExchange(Session &S, LinkWait &Wait, LinkStatus &Status, QObject *parent = nullptr);

    // One exchange of the prefixed request Text (Windows-1251): the answer
    // in Windows-1251, the answer file as read (code page 866) as
    // `Received`, and the packed answer of a report-like Kind into the
    // report cache. `RequestNotWritten` answers "Error#0 - Unknown error.".
    ExchangeResult Exchange(const std::string &Text, char Kind, const std::string &Dir);

    // Draws and reserves an exchange name; '' when none could be reserved
    // (the directory is missing: a warning box says so; the file cannot be
    // made: "Can not create ..."; a few draws all hit taken names: no
    // message).
    std::string ReserveExchangeName(const ExchangeDirectory &Dir);

    // Writes the request as n.REQ and renames it to n.IN. False on failure,
    // after the message the failure calls for; the reservation and any .REQ
    // are then removed. `ExchangeEnded` follows in every case.
    bool WriteRequestFile(const RequestRecord &Record, const ExchangeDirectory &Dir);

    // Writes the request and polls for the answer, asking "Нет ответа от
    // сервера. Подождать еще?" after every 131 unsuccessful looks. An answer
    // file still being written (locked by its writer, or changing in size or
    // time) counts as not there yet. Answered: `Answer` is the server's code
    // page 866 text. When the wait ends without an answer, the request is
    // taken back if the server has not claimed it yet (then it was never
    // sent, and the link says so); a claimed one is given up on, and its
    // late answer is removed by a later sweep. `Received` stays ''.
    ExchangeResult BoxSendAndWait(const RequestRecord &Record, const ExchangeDirectory &Dir);

    // Reads n.OUT (lines joined by CR LF, no line break at the end), removes
    // it, the reservation and `ExeDir` n.QRC, then `ResetDataStamp`.
    // `Answered` with the text when the file was read; `AnswerFileError`
    // with one of the failure texts when not.
    ExchangeResult ReadAnswerFile(const std::string &Name, const ExchangeDirectory &Dir);

    // `DataStamp` from `ExchangeDir` "duvo" (or a random one under the option
    // "Безопасный DUVO").
    void ResetDataStamp();

    // Removes the answer files that came late for requests this link gave
    // up on, with their reservations and `ExeDir` n.QRC. Runs before every
    // exchange and when the link goes; an answer still being written waits
    // for the next sweep.
    void SweepAbandoned();
    // Requests given up on whose answer file has not been removed yet.
    std::size_t AbandonedCount() const { return m_abandoned.size(); }

    // Replaces the exchange-name draw (tests force names with it); an empty
    // function restores the random draw.
    void SetExchangeNameDraw(std::function<unsigned()> Draw) { m_draw = std::move(Draw); }

    // What one look saw of an answer file.
    struct AnswerFileLook {
        bool Seen = false;
        long long Size = 0;
        long long MtimeNs = 0;
        bool operator==(const AnswerFileLook &) const = default;
    };

signals:
    // The hourglass goes on while the answer is awaited, and off again.
    void BusyChanged(bool On);
    // The request file is written (or could not be): a fresh idle interval.
    void ExchangeEnded();
    // The directory is missing or cannot be written: the user is told at
    // once.
    void ProblemFound(const UserMessage &Problem);

private:
    enum class AnswerFileState { NotYet, Complete, Stopped };
    AnswerFileState LookAtAnswerFile(const std::string &Out, AnswerFileLook &Last,
                                     std::chrono::steady_clock::time_point Start);
    unsigned DrawNumber(unsigned below);
    bool WaitForAnswerFile(const RequestRecord &Record, const ExchangeDirectory &Dir);
    // Takes n.IN back before the server claims it; true when it did (the
    // server never saw the request; its files are gone).
    bool Withdraw(const RequestRecord &Record, const ExchangeDirectory &Dir);
    void Abandon(const ExchangeDirectory &Dir, const std::string &Name);

    struct AbandonedRequest {
        std::string Local; // the directory, ends with '/'
        std::string Name;
    };

    Session &m_session;
    LinkWait &m_wait;
    LinkStatus &m_status;
    // Seeded once per link: reseeding from the clock for every request would
    // give two clients starting in the same tick the same names.
    std::mt19937 m_generator{std::random_device{}()};
    std::function<unsigned()> m_draw;
    // Their reservations are kept, so that no exchange draws the name while
    // the server may still answer under it.
    std::vector<AbandonedRequest> m_abandoned;
};

} // namespace qdm
