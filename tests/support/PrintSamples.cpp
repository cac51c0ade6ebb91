/*
 * Builds the shared print samples: UseReportLayout and UseJournalLayout set a print job's layout,
 * SampleJournal makes the table a journal job prints, and ExpectJournalPage checks one printed
 * page of that journal. ExpectJournalPage counts 20 rows a page, the same figure UseJournalLayout
 * sets, so the two must change together.
 */
#include "support/PrintSamples.h"

#include "support/PdfTools.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qdm::test {

void UseReportLayout(TStringsPrintJob &job)
{
    job.BeginUpdate();
    job.SetWordWrap(false);
    job.SetUseControlChars(true);
    job.SetOptions(joMargins);
    job.SetMarginsUnits(unInches);
    job.SetMargins({0.5, 0.5, 0.5, 0.5});
    job.EndUpdate();
}

StringTable SampleJournal(const std::vector<std::string> &titles, const std::string &word, int rows)
{
    StringTable table;
    table.Rows().push_back(titles);
    // Rows are numbered from 1, so row i gets the amount i*100 and the text "<word> i". For
    // example, i = 3 gives "300.00" and "<word> 3", and the table holds rows + 1 rows with the
    // titles.
    for (int i = 1; i <= rows; ++i)
        table.Rows().push_back(
            {"01.02.2006", std::to_string(i * 100) + ".00", word + " " + std::to_string(i)});
    table.Widths() = {80, 80, 200};
    return table;
}

void UseJournalLayout(TStringGridPrintJob &job, GridSource &grid)
{
    job.BeginUpdate();
    job.SetOptions(joMargins | joHeader | joFooter);
    job.SetMarginsUnits(unInches);
    job.SetMargins({0.25, 0.25, 0.71, 0.71});
    job.SetHeaderUnits(unInches);
    job.SetHeader(0.5);
    job.SetFooterUnits(unInches);
    job.SetFooter(0.5);
    job.SetRowsPerPage(20);
    job.SetPageFont({"Arial", 8});
    job.SetStringGrid(&grid);
    job.EndUpdate();
    job.Refresh();
}

void ExpectJournalPage(const std::string &pdf, int page, int pages, int rows,
                       const std::string &title, const std::string &word)
{
    std::string all;
    // Each line gets a closing "\n", so a row's text can be matched whole.
    for (const std::string &l : PdfPageLines(pdf, page, true))
        all += l + "\n";
    const std::string page_of = "Page " + std::to_string(page) + " of " + std::to_string(pages);
    EXPECT_NE(all.find(title), std::string::npos) << all;
    EXPECT_NE(all.find(page_of), std::string::npos) << all;
    // The 20 is the 20 rows a page that UseJournalLayout sets. With 45 rows, page 2 spans 21 to
    // min(45, 40) = 40, and page 3 spans 41 to 45.
    const int first = (page - 1) * 20 + 1;
    const int last = std::min(rows, page * 20);
    // The trailing newline keeps "<word> 1" from matching inside "<word> 10".
    auto row = [&](int n) { return word + " " + std::to_string(n) + "\n"; };
    EXPECT_NE(all.find(row(first)), std::string::npos) << all;
    EXPECT_NE(all.find(row(last)), std::string::npos) << all;
    // This checks that the page stops at its last row. On the final page, last + 1 is rows + 1,
    // which is printed nowhere.
    EXPECT_EQ(all.find(row(last + 1)), std::string::npos) << all;
}

} // namespace qdm::test
