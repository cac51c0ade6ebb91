// Answer checks and the small messages the program gives outside its own
// controls: the server-error box, the general error box, the status line,
// the main caption, sounds, and the colour of a server form line.
//
// The status line, the caption, the beep and the sound player belong to the
// main window; it installs them as `MessageSinks`. Until then those calls do
// nothing, so logic and tests can run without windows.
//
// All texts are Windows-1251.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qdm {

// True when Answer contains "E-" anywhere.
bool AnswerHasServerError(const std::string &Answer);

// The text of the server-error box: the directive with every occurrence of
// `credentials` cut out (so no password is shown), then the answer; an
// answer holding an apostrophe is cut there and the part from the apostrophe
// on (at most 255 characters) follows as the reference part.
std::string ServerErrorMessage(const std::string &Directive, const std::string &Answer,
                               const std::string &credentials);

// True when Answer is a success: it contains no "E-" and is not one of the
// link's failure texts. Otherwise shows the server-error box (with
// `Credentials` removed from Directive) and returns false.
bool CheckAnswer(const std::string &Directive, const std::string &Answer);

// Modal error box "Ошибка!" CR LF + Text + CR LF; true once it is closed.
bool ShowError(const std::string &Text);

// The main window's hooks. Any member may be left empty.
struct MessageSinks {
    // Text into status panel `panel` (0-based); the panel only grows.
    std::function<void(const std::string &text, int panel)> status;
    std::function<void()> beep;
    std::function<void(const std::string &caption)> caption;
    // Plays an existing sound file without waiting.
    std::function<void(const std::string &fileName)> playSound;
};
void SetMessageSinks(MessageSinks sinks);

void ShowStatus(const std::string &Text, int Panel);
// ShowStatus(Text, 0), then the default beep: an action that cannot run.
void StatusMessageBeep(const std::string &Text);
// The main caption: `UserName` + ", база: ".
void SetMainCaption();
// Plays FileName when the file exists; a missing file is silently skipped.
void PlaySoundFile(const std::string &FileName);

// The colour (a ColorRef, 0x00BBGGRR: core/ColorRef.h converts it) of a server form line from its
// FONT tags: the last FONT tag of the line decides, a closing one included (it gives black). Empty
// when the colour value holds characters that are not hexadecimal digits; callers draw such a line
// black.
std::optional<std::uint32_t> HtmlFontColor(const std::string &Line);

} // namespace qdm
