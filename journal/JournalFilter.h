// The journal filter: what the operation editor's breadcrumb buttons, its
// comment field and its amount column ask the journal to show, as the text
// that every journal query carries after the operator filter
// (`Session::JournalFilter`, pages/PageRequests.h):
//
//   [" SUM=" low "," high] [" WORD=·" comment "·"] " PATH=·" level "·" level "·" ...
//
// The path part is always there; a filter built from the "Фильтр" button
// alone is " PATH=·". Levels are the texts of the tree nodes the buttons
// stand for (a caption may escape "&" as "&&"; the node's own text travels).
// Inside the comment a line break travels as "&D&A", as comments do
// everywhere; a "·" (or a line break in an amount) would split the request's
// fields, so such a filter is refused and nothing is sent.
//
// Texts are Windows-1251.
#pragma once

#include <string>
#include <vector>

namespace qdm {

// One speed button of the editor panel, after the panel's first control (the
// position-in-day button), in the panel's order.
struct JournalFilterButton {
    std::string NodeText;        // the tree node's text ('' for "Фильтр")
    bool IsFilterButton = false; // the "Фильтр" button counts no level
    bool Visible = true;         // hidden buttons (question levels) count none
};

struct JournalFilterSource {
    // The panel's buttons from the first one up to and including the pressed
    // one; buttons after the pressed one are not counted.
    std::vector<JournalFilterButton> Buttons;
    // The comment field's text as typed (line breaks as CR/LF, CR or LF);
    // '' when the panel has none.
    std::string Comment;
    // The entry grid has more than two rows and the trimmed heading of its
    // column 1 is "Сумма": rows 1 and 2 of that column are the bounds.
    bool HasAmountColumn = false;
    std::string AmountLow;
    std::string AmountHigh;
};

struct JournalFilterResult {
    std::string Filter;  // the filter, when Refusal is ''
    std::string Refusal; // the message for the user when the filter cannot travel
    bool Ok() const { return Refusal.empty(); }
};

JournalFilterResult ComposeJournalFilter(const JournalFilterSource &Source);

// The comment as a filter carries it: trimmed, every line break (CR/LF, CR
// or LF) written "&D&A".
std::string FilterCommentText(const std::string &Comment);

} // namespace qdm
