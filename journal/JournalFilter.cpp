/*
 * Builds the filter text in three parts (amount bounds, comment, path). As soon as one part holds
 * a character that would split the request's fields, it returns with Filter left empty and a
 * Refusal message.
 */
#include "journal/JournalFilter.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/OperationText.h"

namespace qdm {

namespace {

bool HoldsFieldBreak(const std::string &s)
{
    return s.find_first_of(std::string{kDot, '\r', '\n'}) != std::string::npos;
}

} // namespace

std::string FilterCommentText(const std::string &Comment)
{
    return TravellingComment(TrimCopy(Comment));
}

JournalFilterResult ComposeJournalFilter(const JournalFilterSource &Source)
{
    JournalFilterResult r;
    std::string amount;
    if (Source.HasAmountColumn) {
        const std::string low = TrimCopy(Source.AmountLow);
        const std::string high = TrimCopy(Source.AmountHigh);
        // Only the trimmed bounds are checked and sent, and the amount is refused before the
        // comment is looked at.
        if (HoldsFieldBreak(low) || HoldsFieldBreak(high)) {
            r.Refusal = "Фильтр не применен: в границах суммы не может быть символа \"·\" "
                        "или перевода строки."_w;
            return r;
        }
        amount = " SUM=" + low + "," + high;
    }
    std::string comment;
    if (!TrimCopy(Source.Comment).empty()) {
        const std::string text = FilterCommentText(Source.Comment);
        // The check runs on the converted text, the form that actually travels.
        if (text.find(kDot) != std::string::npos) {
            r.Refusal = "Фильтр не применен: в комментарии для поиска не может быть "
                        "символа \"·\"."_w;
            return r;
        }
        comment = " WORD=" + std::string(1, kDot) + text + kDot;
    }
    std::string path = " PATH=" + std::string(1, kDot);
    // Example: visible level buttons "A" and "B" give " PATH=·A·B·"; the "Фильтр" button and
    // hidden buttons add nothing.
    for (const JournalFilterButton &b : Source.Buttons)
        if (!b.IsFilterButton && b.Visible)
            path += b.NodeText + kDot;
    r.Filter = amount + comment + path;
    return r;
}

} // namespace qdm
