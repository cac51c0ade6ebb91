// The one way a request reaches the server: `RequestLink::SendRequest`.
//
// A caller names the command, its letter, its display context and which
// header it travels with; the link puts the login data and the header in
// front (from the session, at the moment of sending), exchanges the text and
// hands back a `LinkReply`: the answer text together with a typed outcome,
// and the command as the answer dispatcher takes it. Callers decide by the
// outcome, never by the answer's text. The program's link is `Link`
// (link/Link.h); tests put a fake in its place (tests/support/FakeLink.h).
#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace qdm {

class Session;

// Which header travels between the credentials and the command.
enum class HeaderKind {
    Options,        // `OptionsHeader`: every ordinary request
    Form,           // `FormRequestHeader`: OptionsHeader + ModeKey (56 at most) + FormArgs
    AccountCommands // the fixed "600A5L@@" of the account and delete commands
};

struct LinkRequest {
    std::string Request; // the command text (several lines for a batch)
    char Kind = '_';     // the command letter: caching, aliases, the dispatcher's route
    std::string Context; // the display context; the exchange does not use it
    HeaderKind Header = HeaderKind::Options;
    // The exchange directory; '' means the session's `ExchangeDir`. The
    // bridge's version probe passes "VERSION".
    std::string Dir;
    // Work of the caller's own that needs no answer, run at most once while
    // the answer is awaited, after the whole request has left (the server
    // works on it meanwhile). A link may skip it (a failure before the
    // request left, a fake link); the caller must not count on it.
    std::function<void()> WhileWaiting = nullptr;
};

enum class LinkOutcome {
    Answered,          // the server's answer
    ServerError,       // the server's answer, and it begins "E-"
    RequestNotWritten, // exchange directory: no request file ("Error#0 - Unknown error.")
    PingFailed,        // TCP: the ping before connecting failed ("Error#3", "#5", "#6")
    NoConnection,      // TCP: connecting or writing the request failed ("Error#7", "#8", "#9")
    NoReply,           // no answer in time and the user declined to wait longer
    ConnectionClosed,  // TCP: the bridge closed before a whole answer frame ("E-00" text)
    FrameError,        // TCP: the answer frame announced a length of 0 or above 33 MiB
    CompressionError,  // TCP: packing the request failed ("E-02" text)
    DecipherFailure,   // TCP: the answer could not be deciphered (the library's text)
    DecompressFailure, // TCP: the answer could not be decompressed (the library's text)
    AnswerFileError,   // exchange directory: the answer file could not be opened or read
    NotLoggedIn,       // not sent: nobody is logged in (link/LoginGate.h)
};

// True for every outcome but `Answered` and `ServerError`.
bool IsLinkFailure(LinkOutcome Outcome);
// The outcome of a text the server answered: `ServerError` when it begins
// "E-", else `Answered`.
LinkOutcome OutcomeOfAnswer(const std::string &Answer);

struct LinkReply {
    // Windows-1251: the server's answer (the data stamp cut off), or for a
    // link failure the text the user is shown.
    std::string Answer;
    // The server's answer byte for byte as the link received it, unpacked:
    // code page 866, the data-version stamp (up to "DUVO*END") still in
    // front when the server sent one. '' for a link failure and for replies
    // that did not travel (tests' fakes may leave it empty).
    std::string Received;
    LinkOutcome Outcome = LinkOutcome::RequestNotWritten;
    // `Credentials` + `OptionsHeader` as they were when the request was sent.
    std::string Prefix;
    // Prefix + "·" + Request (the "·" always, also before a command that
    // begins with one): the command as the answer dispatcher takes it
    // (`ProcessServerAnswer`). A page refresh hands on Prefix + Request.
    std::string Command;
    // The request may have reached the server: the bridge took the whole
    // frame, or the server claimed the request file (a request file taken
    // back before the server claimed it was never sent). A write that failed
    // with this set may have been carried out: its result is unknown.
    bool MayHaveArrived = false;

    bool LinkFailed() const { return IsLinkFailure(Outcome); }
    // A link failure after the request may have reached the server.
    bool ResultUnknown() const { return LinkFailed() && MayHaveArrived; }
    bool Answered() const { return Outcome == LinkOutcome::Answered; }
};

// A reply to Request sent in session S: Prefix and Command from the
// session's current state, the given answer and outcome.
LinkReply MakeReply(const Session &S, const LinkRequest &Request, std::string Answer,
                    LinkOutcome Outcome);
// The same for a text the server answered (outcome by `OutcomeOfAnswer`).
LinkReply MakeReply(const Session &S, const LinkRequest &Request, std::string Answer);

class RequestLink : public QObject {
    Q_OBJECT
public:
    explicit RequestLink(QObject *parent = nullptr) : QObject(parent) {}
    ~RequestLink() override = default;
    // One blocking exchange on the GUI thread. Never throws; a failure is a
    // reply whose outcome says which.
    virtual LinkReply SendRequest(const LinkRequest &Request) = 0;

    // A run of requests the user waits for as one (the follow-ups of a
    // form): from `BeginWaitSeries` to the matching `EndWaitSeries` (they
    // nest) the wait is counted from the run's start, so the wait window
    // shows once the run has taken long enough, however short each request,
    // and stays until the run ends. `KeepWaitSeries`, asked before each
    // request of the run, is false once the user has stopped the wait. A
    // link without a wait window keeps none of this.
    virtual void BeginWaitSeries() {}
    virtual bool KeepWaitSeries() { return true; }
    virtual void EndWaitSeries() {}

signals:
    // An exchange has just brought an answer (the link is up again after a
    // failure, if there was one). A link that never fails need not say so.
    void ExchangeAnswered();
};

// One run of requests waited for as one, for the life of this object.
class WaitSeries {
public:
    explicit WaitSeries(RequestLink &L) : m_link(L) { m_link.BeginWaitSeries(); }
    ~WaitSeries() { m_link.EndWaitSeries(); }
    WaitSeries(const WaitSeries &) = delete;
    WaitSeries &operator=(const WaitSeries &) = delete;

private:
    RequestLink &m_link;
};

} // namespace qdm
