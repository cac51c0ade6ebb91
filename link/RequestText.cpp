/*
 * Turns a caller's command into the text that is sent and checks it. Tree and form commands first
 * get their alias definitions put in. The session's credentials and the chosen header then go in
 * front of every line. A request whose first line is too long gets a message that leaves out the
 * user name and password.
 */
#include "link/RequestText.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "settings/OptionsHeader.h"

namespace qdm {

namespace {

const std::string kCrLf = "\r\n";

// "·T rest" -> "·T " + the definition of "F".
std::string PutTreeDefinition(const Session &S, const std::string &request)
{
    // Everything after the first "·T " is replaced by the definition of alias "F"; without the
    // mark, the definition is appended to the whole request.
    const std::string mark = kDotText + "T ";
    const auto p = request.find(mark);
    if (p != std::string::npos)
        return request.substr(0, p + mark.size()) + S.LookupAlias("F");
    return request + S.LookupAlias("F");
}

// "·R name·rest" -> "·R  definition ·rest".
std::string PutFormDefinition(const Session &S, const std::string &request)
{
    const std::string mark = kDotText + "R ";
    const auto p = request.find(mark);
    // Without a "·R " mark, two spaces are appended in place of a definition.
    if (p == std::string::npos)
        return request + "  ";
    const auto nameStart = p + mark.size();
    auto nameEnd = request.find(kDotText, nameStart);
    if (nameEnd == std::string::npos)
        nameEnd = request.size();
    // The name runs to the next dot or the end, trimmed before the alias lookup, so padding around
    // it does not change which definition is found.
    const std::string name = TrimCopy(request.substr(nameStart, nameEnd - nameStart));
    return request.substr(0, nameStart) + " " + S.LookupAlias(name) + " " + request.substr(nameEnd);
}

} // namespace

std::string ComposeRequestText(const Session &S, const std::string &Request, char Kind,
                               const std::string &Credentials, const std::string &Header)
{
    std::string request = Request;
    if (Kind == 'T')
        request = PutTreeDefinition(S, request);
    else if (Kind == 'R')
        request = PutFormDefinition(S, request);
    std::string text = Credentials + Header + DotMarkFor(request) + request;
    // Each line break of a batch is followed by the same credentials, header and dot, so every
    // line reaches the server as a full command; 'G' requests keep their line breaks bare.
    if (Kind != 'G')
        text = ReplaceAllForward(text, kCrLf, kCrLf + Credentials + Header + kDotText);
    return text;
}

std::string FormRequestHeader(const Session &S)
{
    // The cut applies before FormArgs: with a 50-character OptionsHeader and a 10-character
    // ModeKey, only 6 characters of ModeKey stay.
    return (S.OptionsHeader + S.ModeKey).substr(0, 56) + S.FormArgs;
}

std::string RequestHeaderText(const Session &S, HeaderKind Kind)
{
    switch (Kind) {
    case HeaderKind::Form:
        return FormRequestHeader(S);
    case HeaderKind::AccountCommands:
        return AccountCommandsHeader;
    case HeaderKind::Options:
        break;
    }
    return S.OptionsHeader;
}

std::string RequestDir(const Session &S, const LinkRequest &Request)
{
    return Request.Dir.empty() ? S.ExchangeDir : Request.Dir;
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
    // Each pass drops the text up to the next field separator; with fewer than two separators
    // nothing of the request is shown.
    for (int field = 0; field < 2; ++field) {
        const auto p = rest.find(kDotText);
        rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
    }
    // The length reported is the whole text's, every line of a batch included.
    return "Request length is longer than 255. The request can not be processed correctly.\r\n"
           "Length is " +
           std::to_string(Text.size()) + "\r\n" + rest;
}

void ForgetDataStamp(Session &S)
{
    S.DataStamp.clear();
}

} // namespace qdm
