// The texts the link makes up itself and puts in place of an answer when the
// exchange failed, and its question (Windows-1251). They are what the user
// sees; callers tell failures by `LinkReply::Outcome`, not by these texts.
#pragma once

#include <string>

namespace qdm {

std::string UnknownErrorAnswer();     // "Error#0 - Unknown error."
std::string ConnectionClosedAnswer(); // the six-line "E-00" text
std::string NoReplyAnswer();          // "E-00: Can not get a reply from server."
// The wait for the answer ended and the request file was taken back before
// the server picked it up: the server never got it.
std::string WithdrawnAnswer();
// The bridge: the user stopped waiting (declined the question or pressed
// the wait window's stop button); HostPort "Host h : Port p".
std::string StoppedWaitingAnswer(const std::string &HostPort);
std::string CompressionErrorAnswer(); // "E-02 Ошибка компрессии ..."
// The two failure texts of the compression and cipher library for an answer
// it could not unpack. The odd spelling of the first is the library's own.
std::string DecryptFailureText();    // "Ошибка криптования вщникла ..."
std::string DecompressFailureText(); // "Ошибка компрессии возникла ..."
// The same for an answer refused because it would unpack to more than
// MaxBytes (it says so, and how large it is, on the next line):
// DeclaredBytes is the size it announces.
std::string AnswerTooLargeText(unsigned long long DeclaredBytes, unsigned long long MaxBytes);
std::string WaitMoreQuestion(); // "Нет ответа от сервера. Подождать еще?"

} // namespace qdm
