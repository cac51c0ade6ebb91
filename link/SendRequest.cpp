/*
 * Sends a command to the server and hands the answer back. ComposeRequestText builds the text;
 * SendRequest warns when that text is over-long and exchanges it over the TCP bridge or the
 * exchange directory; SendAndProcess then passes the answer to the installed processor. That
 * processor is one function-local object shared by SetAnswerProcessor and SendAndProcess, and
 * InstallLink registers SendRequest with the login state.
 */
#include "link/SendRequest.h"

#include "core/AnswerChecks.h"
#include "core/CodePages.h"
#include "core/LoginState.h"
#include "core/TextHelpers.h"
#include "core/Win1251.h"
#include "link/BoxExchange.h"
#include "link/LinkHooks.h"
#include "link/LinkState.h"
#include "link/LinkStatus.h"
#include "link/ReportCache.h"
#include "link/TcpBridge.h"
#include "platform/Qddll.h"

namespace qdm {

namespace {

const std::string kDotText(1, kDot);
const std::string kCrLf = "\r\n";

AnswerProcessor &Processor()
{
    // Created on first use and empty until SetAnswerProcessor fills it, which is why
    // SendAndProcess checks it before calling.
    static AnswerProcessor processor;
    return processor;
}

// The exchange-directory branch. True when the server's answer was read.
bool BoxSendRequest(const std::string &Text, char Kind, const std::string &Dir, std::string &Answer)
{
    RequestRecord record;
    record.Request = WinToDos(TrimCopy(Text), 255);
    record.Channel = ReserveExchangeName(Dir);
    // Icon 5 is shown while the exchange waits for the answer, and icon 3 once it has ended,
    // whatever its result.
    SetConnectionIcon(5);
    const bool read = BoxSendAndWait(record, Dir, Answer);
    SetConnectionIcon(3);
    if (!read)
        return false; // a text the client made up: shown as it is
    // A report-like answer is kept compressed and encrypted for the export; an empty answer or a
    // failed step removes the cache instead, so no earlier report survives.
    if (IsReportLetter(Kind, false)) {
        std::string packed = Answer;
        if (!Answer.empty() && qddll::compress(packed) && qddll::encrypt(packed, qddll::kKey))
            StoreReportCache(packed);
        else
            RemoveReportCache();
    }
    Answer = DosTextToWin(Answer);
    return true;
}

} // namespace

std::string ComposeRequestText(const std::string &Request, char Kind,
                               const std::string &Credentials, const std::string &OptionsHeader)
{
    std::string request = Request;
    // For "T" everything after the first "·T " is replaced by the definition looked up under "F";
    // without the mark that definition is appended.
    if (Kind == 'T') {
        const std::string mark = kDotText + "T ";
        const auto p = request.find(mark);
        if (p != std::string::npos)
            request = request.substr(0, p + mark.size()) + LookupAlias("F");
        else
            request += LookupAlias("F");
    } else if (Kind == 'R') {
        const std::string mark = kDotText + "R ";
        const auto p = request.find(mark);
        if (p != std::string::npos) {
            // Example: "·R abc·x" becomes "·R " + " " + the definition of "abc" + " " + "·x"; the
            // name runs to the next "·" or the end and is trimmed first.
            const auto nameStart = p + mark.size();
            auto nameEnd = request.find(kDotText, nameStart);
            if (nameEnd == std::string::npos)
                nameEnd = request.size();
            const std::string name = TrimCopy(request.substr(nameStart, nameEnd - nameStart));
            request = request.substr(0, nameStart) + " " + LookupAlias(name) + " " +
                      request.substr(nameEnd);
        } else {
            // Without "·R " the request only gets two blanks at its end.
            request += "  ";
        }
    }
    std::string text = Credentials + OptionsHeader + DotMarkFor(request) + request;
    if (Kind != 'G')
        text = ReplaceAllForward(text, kCrLf, kCrLf + Credentials + OptionsHeader + kDotText);
    return text;
}

bool RequestTooLong(const std::string &Text)
{
    const auto p = Text.find(kCrLf);
    if (p != std::string::npos)
        return p + 1 > 255; // 1-based position of the first line break
    return Text.size() > 255;
}

std::string RequestTooLongMessage(const std::string &Text)
{
    // The first two fields are the user name and the password.
    std::string rest = Text;
    // Drops everything up to the second "·" so the warning shows neither user name nor password;
    // with fewer than two "·" nothing follows the length.
    for (int field = 0; field < 2; ++field) {
        const auto p = rest.find(kDotText);
        rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
    }
    return "Request length is longer than 255. The request can not be processed correctly.\r\n"
           "Length is " +
           std::to_string(Text.size()) + "\r\n" + rest;
}

void SendRequest(const std::string &Request, char Kind, const std::string &Context,
                 const std::string &Credentials, const std::string &OptionsHeader,
                 const std::string &Dir, std::string &Answer)
{
    // Preset so that every path, an exchange that fails included, leaves a readable failure text.
    Answer = UnknownErrorAnswer();
    IdleFlag = false;
    linkhooks::StopTimeOutTimer();

    const std::string text = ComposeRequestText(Request, Kind, Credentials, OptionsHeader);
    if (RequestTooLong(text))
        ShowError(RequestTooLongMessage(text)); // sent all the same

    const bool answered =
        TcpMode ? TcpSendRequest(text, Kind, Dir, Answer) : BoxSendRequest(text, Kind, Dir, Answer);
    // A report-like request that failed leaves no cache behind: the export
    // would otherwise show the report of an earlier request.
    if (!answered && IsReportLetter(Kind, TcpMode))
        RemoveReportCache();
}

AnswerProcessor SetAnswerProcessor(AnswerProcessor P)
{
    // Moving the old processor out first hands it to the caller whole before the new one takes its
    // place.
    auto previous = std::move(Processor());
    Processor() = std::move(P);
    return previous;
}

void SendAndProcess(const std::string &Request, char Kind, const std::string &Context,
                    QObject *Sender, const std::string &Credentials,
                    const std::string &OptionsHeader, const std::string &Dir)
{
    std::string answer;
    SendRequest(Request, Kind, Context, Credentials, OptionsHeader, Dir, answer);
    // The command passed on is rebuilt from Request as given, without the definitions
    // ComposeRequestText put in.
    if (Processor())
        Processor()(Credentials + OptionsHeader + kDotText + Request, answer, Kind, Context,
                    Sender);
}

void InstallLink()
{
    // The sender returns the answer text instead of filling an out-parameter.
    SetRequestSender([](const std::string &Request, char Kind, const std::string &Context,
                        const std::string &Credentials, const std::string &OptionsHeader,
                        const std::string &Dir) {
        std::string answer;
        SendRequest(Request, Kind, Context, Credentials, OptionsHeader, Dir, answer);
        return answer;
    });
}

} // namespace qdm
