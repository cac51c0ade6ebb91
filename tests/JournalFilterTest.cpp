/*
 * ComposeJournalFilter is tested for building the journal filter from the panel's buttons, the
 * amount bounds and the comment. Fields are enclosed in "·", and a field value containing one is
 * refused with a message. The operation requests and the defaults taken from a Session are also
 * tested.
 */
#include "journal/JournalFilter.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/OperationRequests.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

JournalFilterButton Button(const char *utf8, bool visible = true)
{
    JournalFilterButton b;
    b.NodeText = Utf8ToWin(utf8);
    // Only a button whose text is exactly "Фильтр" is marked as the filter button, so that text
    // alone decides whether a level is counted.
    b.IsFilterButton = b.NodeText == "Фильтр"_w;
    b.Visible = visible;
    return b;
}

std::vector<JournalFilterButton> Crumbs(std::initializer_list<JournalFilterButton> buttons)
{
    return buttons;
}

} // namespace

// The three parts in their order; buttons after the pressed one are not in
// the source (the panel reader stops there), hidden ones and "Фильтр" count
// no level.
TEST(JournalFilter, ComposesAmountCommentAndPath)
{
    struct Case {
        const char *name;
        JournalFilterSource source;
        const char *filter;
    };
    JournalFilterSource amount;
    amount.Buttons = Crumbs({Button("Фильтр"), Button("Касса")});
    amount.HasAmountColumn = true;
    amount.AmountLow = " 100 ";
    amount.AmountHigh = "200.50";
    amount.Comment = Utf8ToWin("  снято  ");
    // Amount bounds and the comment are trimmed. A comment of blanks only is left out, while PATH
    // is always present, even when it has no level.
    const Case cases[] = {
        {"the filter button alone", {Crumbs({Button("Фильтр")}), "", false, "", ""}, " PATH=·"},
        {"levels up to the pressed one",
         {Crumbs({Button("Фильтр"), Button("Касса"), Button("Приход наличных")}), "", false, "",
          ""},
         " PATH=·Касса·Приход наличных·"},
        {"a hidden question level",
         {Crumbs({Button("Фильтр"), Button("Склад"), Button("Склад получатель", false),
                  Button("Поступление товара")}),
          "", false, "", ""},
         " PATH=·Склад·Поступление товара·"},
        {"a node text with an ampersand",
         {Crumbs({Button("A&B")}), "", false, "", ""},
         " PATH=·A&B·"},
        {"all three parts", amount, " SUM=100,200.50 WORD=·снято· PATH=·Касса·"},
        {"a comment of blanks only", {Crumbs({Button("Фильтр")}), "   ", false, "", ""}, " PATH=·"},
    };
    for (const Case &c : cases) {
        const JournalFilterResult r = ComposeJournalFilter(c.source);
        EXPECT_TRUE(r.Ok()) << c.name;
        EXPECT_EQ(WinToUtf8(r.Filter), c.filter) << c.name;
    }
}

// A comment with line breaks travels as comments do ("&D&A"), so the
// request keeps one line per command.
TEST(JournalFilterMended, LineBreaksInTheCommentTravelAsMarks)
{
    // Each break form, CR LF, LF alone or CR alone, becomes one "&D&A".
    for (const char *comment : {"a\r\nb", "a\nb", "a\rb"}) {
        JournalFilterSource s;
        s.Comment = comment;
        const JournalFilterResult r = ComposeJournalFilter(s);
        EXPECT_EQ(r.Filter, " WORD=·a&D&Ab· PATH=·"_w) << comment;
    }
    // Blanks and breaks at either end are trimmed first, so only the two inner breaks become
    // marks.
    EXPECT_EQ(FilterCommentText(" x\r\n\r\ny\n"), "x&D&A&D&Ay");
}

// A "·" would end the comment's field early: the filter is refused with a
// message, and nothing of it travels.
TEST(JournalFilterMended, AFieldSeparatorIsRefusedWithAMessage)
{
    JournalFilterSource comment;
    comment.Comment = "a·b"_w;
    JournalFilterSource low;
    low.HasAmountColumn = true;
    low.AmountLow = "1·2"_w;
    JournalFilterSource high;
    high.HasAmountColumn = true;
    high.AmountHigh = "1\r\n2";
    // Each source is refused: a "·" in the comment or in the low bound, or a break in the high
    // bound. The filter stays empty and the refusal names "Фильтр не применен".
    for (const JournalFilterSource &s : {comment, low, high}) {
        const JournalFilterResult r = ComposeJournalFilter(s);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(r.Filter.empty());
        EXPECT_NE(WinToUtf8(r.Refusal).find("Фильтр не применен"), std::string::npos);
    }
}

TEST(OperationRequests, PostingsDocumentAndTheDayOfAnOperation)
{
    // The postings request encloses the operation number in "·", and the document request passes
    // it bare.
    EXPECT_EQ(PostingsRequest("ABAA-001"), "R __SYS000 ·ABAA-001·"_w);
    EXPECT_EQ(DocumentRequest("ABAA-001"), "L ABAA-001");
    O rec;
    rec.DayStr = "05";
    rec.MonthStr = "03";
    // The day query gives the month and the day each as a range of one ("03,03", "05,05") and
    // appends the filter unchanged.
    EXPECT_EQ(JournalDayQuery(rec, ""), "J O MC=03,03 05,05 ALL");
    EXPECT_EQ(JournalDayQuery(rec, " PATH=·"_w), "J O MC=03,03 05,05 ALL PATH=·"_w);
}

TEST(OperationRequests, DefaultsComeFromTheLoginAndTheSystemDate)
{
    Session S;
    S.TodayDay = 7;
    S.TodayMonth = 8;
    S.ReportYear = 2026;
    S.ReportYearText = "2026";
    S.UserName = "REG";
    // Every field is copied from the Session except Today, which comes from the date passed in.
    const OperationDefaults d = OperationDefaultsOf(S, QDate(2025, 9, 15));
    EXPECT_EQ(d.TodayDay, 7);
    EXPECT_EQ(d.TodayMonth, 8);
    EXPECT_EQ(d.ReportYear, 2026);
    EXPECT_EQ(d.ReportYearText, "2026");
    EXPECT_EQ(d.UserName, "REG");
    EXPECT_EQ(d.Today, std::chrono::year{2025} / 9 / 15);
}
