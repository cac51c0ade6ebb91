// One open page of the document area as data: what it asked for, what the
// server answered, what it shows and whether that is still current. The
// windows draw a page from this value; the export, saving, printing and
// workbook filling read the active page from it (`OpenPages::Current`)
// without touching a widget.
//
// Texts are Windows-1251 unless a field says otherwise.
#pragma once

#include "core/CommandsNArray.h"
#include "core/FontInfo.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdm {

// Whether a page shows data of the present data stamp. The values are the
// images of the page's tab.
enum class PageFreshness {
    Unmarked = -1, // never marked since it was opened: its tab shows no image
    Stale = 0,     // not current: asked for again when it is shown
    Current = 3,   // filled under the present `DataStamp`
    // A request is under way, or the form said it is only conditionally
    // right and is asked for again soon.
    Marked = 5,
};

// What the page's content control is.
enum class PageContent {
    List, // a form list: server forms, client forms, the command-line page
    Text, // a read-only text: the text pages of the dispatcher
};

struct FormPageLine {
    // The line as the list shows it: markup removed, no line end.
    std::string Text;
    std::uint32_t Colour = 0; // 0x00BBGGRR; 0 (black) for a line without one
};

struct FormPage {
    // The form's name as "·R " requests name it; '' for a text page,
    // "temp~~~" for the command-line page.
    std::string FormName;
    // The tab's caption, from the server's forms registry; the key by which
    // the page is found again (trimmed, upper-cased comparison).
    std::string Caption;
    // The reduced command of the last answer shown: "·" + the command
    // ("·R BALANS", "·R BALANS·1·3·" with question answers, "·G name\r\n" +
    // the client form's text), "·R " + FormName + "·" after the page was
    // closed, or '' for none. A refresh sends it again.
    std::string Request;
    // The options header (`OptionsHeader`, 8 or 32 characters) that the last
    // request went with. A refresh also sends the mode key and the form
    // arguments after it; they are not kept here.
    std::string Header;
    // The `DataStamp` under which the page was last filled, whole as the
    // session holds it (not cut); '' or "0" makes the next showing ask
    // again.
    std::string Stamp;
    PageFreshness Freshness = PageFreshness::Unmarked;
    // The caption of the page to go back to when this one is left; '' none.
    std::string ReturnCaption;
    PageContent Content = PageContent::List;

    // The displayed lines in order: for a server form the shown lines (the
    // "N:" command lines are not among them, unless the user's option shows
    // them), markup removed, with their colours; for a text page and the
    // command-line page the answer split at its line ends. The raw text of
    // every line is in `Answer`.
    std::vector<FormPageLine> Lines;
    // The widest of the lines in characters, a server form's markup
    // included: how far the list scrolls sideways; 0 for the list's own.
    std::size_t Widest = 0;
    // The form's "N:" command table (rows keyed by their first shown line).
    TCommandsNArray Commands;
    // The selected line among `Lines` (the list's `Tag`): the current line,
    // kept across a refill and cut to the last line; -1 for none. A new
    // page's list starts on its first line.
    int SelectedLine = 0;
    // The lines marked in the list besides the current one, in order (a
    // print of more than one marked line prints only those).
    std::vector<int> MarkedLines;
    // The font the list draws its lines in: the form's own font, or the one
    // the user chose for it; the default font for a text page.
    FontInfo Font;

    // Whether the page's questions panel shows: a refresh then sends the
    // panel's answers instead of `Request`.
    bool QuestionsShown = false;

    // The last answer shown on the page, Windows-1251, the data stamp cut
    // off, as the link handed it on: before the dispatcher framed a server
    // error and before anything was put in front of it.
    std::string Answer;
    // The same answer byte for byte as the link received it: code page 866,
    // unpacked, the data-version stamp (up to "DUVO*END") still in front
    // when the server sent one. '' when the answer did not come through the
    // link (a client form read from its file, a restored page).
    std::string Received;

    // False while the page is closed: its tab is hidden, the page is kept
    // for the next time its form is opened.
    bool Shown = true;
    // Whether the user pinned the page's form (Enter does not close it).
    bool Pinned = false;
    // When the page closes for want of use (pages/PageLifetime.h); invalid
    // until the page was first shown.
    QDateTime CloseTime;
};

} // namespace qdm
