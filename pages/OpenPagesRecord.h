// Which form pages the end of a run records for the next login
// (settings/OpenFormsRecord.h): the pages of `PageControl1` in order, less
// the command-line page (`CommandLinePageCaption`) and the closed (hidden)
// pages.
#pragma once

#include "settings/OpenFormsRecord.h"

#include <string>
#include <vector>

namespace qdm {

// One page of `PageControl1` as it stands at the end of the run.
struct OpenPageState {
    std::string Caption;
    std::string Hint;   // the page's request, beginning with "·" ('' for none)
    std::string Predok; // the caption of the page to return to
    bool Shown = true;  // false: a closed page
};

struct RecordedPages {
    std::vector<SavedFormPage> Pages;
    int Active = 0; // among Pages; 0 when the active page is not recorded
};

// Pages in order and the index of the active one (-1: none).
RecordedPages PagesToRecord(const std::vector<OpenPageState> &Pages, int ActiveIndex);

} // namespace qdm
