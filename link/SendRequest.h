// `SendRequest`: the one door through which every command reaches the
// server and every answer comes back.
//
// A blocking call on the GUI thread. It prefixes the command lines with the
// login data and the options header, puts the user's definitions in place of
// standard command names, warns about over-long requests, and exchanges the
// text over the TCP bridge (`TcpMode`) or the exchange directory. The answer
// is Windows-1251; a failure is never a missing answer but a text that says
// what went wrong ("Error#...", "E-00...", "E-02...", the library's texts;
// `IsLinkFailure` in core/LinkFailure.h knows them all). Nothing is thrown.
#pragma once

#include <functional>
#include <string>

class QObject;

namespace qdm {

// The request text of steps 4 to 6: definitions for "T" and "R", then the
// prefix `Credentials` + `OptionsHeader` + "·" on the lines ("G": first
// line only; a line after an empty line and a final line break stay bare;
// no second "·" before a command that begins with one).
std::string ComposeRequestText(const std::string &Request, char Kind,
                               const std::string &Credentials, const std::string &OptionsHeader);

// True when Text is too long for the server's line buffer: its first line
// has 255 characters or more and a second follows, or it is a single line
// longer than 255 characters.
bool RequestTooLong(const std::string &Text);
// The warning for a too-long Text (shown through `ShowError`).
std::string RequestTooLongMessage(const std::string &Text);

// Kind: the command letter; Context: not used by the exchange; Dir: the
// exchange directory (or "VERSION" for the bridge's version probe).
void SendRequest(const std::string &Request, char Kind, const std::string &Context,
                 const std::string &Credentials, const std::string &OptionsHeader,
                 const std::string &Dir, std::string &Answer);

// The answer dispatcher that `SendAndProcess` hands every answer to:
// (Command, Answer, Kind, Context, Sender). Until the main window installs
// one it does nothing. Returns the previous one.
using AnswerProcessor = std::function<void(const std::string &Command, const std::string &Answer,
                                           char Kind, const std::string &Context, QObject *Sender)>;
AnswerProcessor SetAnswerProcessor(AnswerProcessor Processor);

// `SendRequest`, then the dispatcher with the command Credentials +
// OptionsHeader + "·" + Request (the "·" always, even before a command that
// begins with one).
void SendAndProcess(const std::string &Request, char Kind, const std::string &Context,
                    QObject *Sender, const std::string &Credentials,
                    const std::string &OptionsHeader, const std::string &Dir);

// Installs `SendRequest` as the login state's request sender.
void InstallLink();

} // namespace qdm
