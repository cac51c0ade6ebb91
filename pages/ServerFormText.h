// Reading a server form answer: the form's name and caption, the shown
// lines with their colours, the "N:" command lines by slot, the "N:AUTO:"
// follow-ups and close orders, the error-form key and the staleness mark.
// No windows: `ParseServerForm` gives a `ServerFormParse` that the
// dispatcher puts onto the page.
//
// All texts are Windows-1251.
#pragma once

#include "core/CommandsNArray.h"
#include "core/UserMessage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qdm {

class Session;

struct FormIdentity {
    std::string Name;
    std::string Caption;
    // Letter F: the answer gets "N:ENTER:R #1" in front.
    bool PrependEnterCommand = false;
};

// Name and caption (from the session's `FormsRegistry`) from the reduced
// command and the letter.
FormIdentity FormNameAndCaption(const Session &S, const std::string &ReducedCommand, char Letter);

// The slot (1..20) of a command line that is not "N:AUTO:"; 0 when the
// field names a number outside 1..20 (such a line is ignored).
int CommandSlot(const std::string &Line);

// The operation key at the end of the first line of Text (see the
// dispatcher): "ZZZZ-999" when there is none; a first letter beyond "L" is
// moved back by 12 letters.
void ExtractOperationKey(const std::string &Text, std::string &Key);

// What a form asks for besides its lines, in the order of its lines.
struct FormFollowUp {
    enum Kind { Request, ClosePage } kind = Request;
    char Letter = 0;  // Request: 'A', 'O' or 'R'
    std::string Text; // Request: the request; ClosePage: the caption
};

struct ServerFormParse {
    struct Line {
        std::string Text;
        std::uint32_t Colour = 0; // 0x00BBGGRR
    };
    std::vector<Line> Lines;  // what the list shows, in order
    TCommandsNArray Commands; // rows keyed by their first shown line
    int ShownCount = 0;       // shown lines (command lines never count)
    // The longest shown line in characters, its markup included: the
    // list's horizontal extent.
    std::size_t WidestLine = 0;
    std::vector<FormFollowUp> FollowUps; // as `FormReadHooks::FollowUp` took them
    bool CloseSelf = false;              // "N:AUTO:#CLOSE": reading stopped there
    bool ErrorForm = false;              // row 0 slot 20 holds "J O KEY=" + key
    bool Overflow = false;               // more than 10000 rows of commands
    // `AccountToSelect` was named: by a shown line, or by the command lines
    // of the line that follows them.
    bool AccountFound = false;
    // The line of `Lines` to select for it (the last line when only the
    // commands after the last shown line name it); -1 for none.
    int SelectLine = -1;
    // The boxes the reading met, in their order, to show once the fill is
    // over (never in the middle of it): the overflow's error box, and
    // "Ошибка обработки HTML разметки." through the general error box once
    // per line whose markup could not be removed.
    UserMessages Messages;
};

// The markup of report text in a form's shown lines. A later part (the
// report markup) implements it; the default shows lines as they are.
class ReportMarkupPart {
public:
    virtual ~ReportMarkupPart() = default;
    // `StripReportTags`: removes the markup of Line for the form whose
    // settings section is Section; false when the markup is bad.
    virtual bool StripReportTags(std::string &Line, const std::string &Section) { return true; }
    // A fill of the form whose section is Section begins (before its
    // first line).
    virtual void FillStarted(const std::string &Section) {}
};

// What the reading of a form calls as it goes.
struct FormReadHooks {
    // Progress of a long fill: called with P = position × 101 / length each
    // time P passes the last report by 20 or more (about five times);
    // `overflow` tells the part read without commands.
    std::function<void(int percent, bool overflow)> Progress;
    // A follow-up ("N:AUTO:" with A, O or R) or a close order of another
    // page, called as its line is read: the reading goes on with the next
    // line once it returns (its request sent and its answer dispatched).
    std::function<void(const FormFollowUp &)> FollowUp;
};

struct ServerFormOptions {
    bool ShowNLines = false; // "Показывать команды N: в форме"
    // The account whose line is selected ('' for none).
    std::string AccountToSelect;
    // Markup removal of the shown lines; none: lines are shown as they are.
    ReportMarkupPart *Markup = nullptr;
    std::string FormSection;
    FormReadHooks Read;
};

ServerFormParse ParseServerForm(const std::string &Answer, const ServerFormOptions &Options);

// True when the answer's end names an erroneous operation (row 0, slot 20
// asks for it): the deferred refresh is dropped before the form is read.
bool IsErrorFormAnswer(const std::string &Answer);

// True when the list's text (its last 200 characters) says the form is only
// conditionally right, so the page stays stale.
bool FormIsConditional(const std::string &ListTail);

} // namespace qdm
