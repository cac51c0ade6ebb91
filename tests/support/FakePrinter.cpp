/*
 * Implements the fake printer's log and scripted behaviour. BeginDocument opens a Document, whose
 * LogCanvas is what Canvas returns until EndDocument. NewPage adds sheets to that document, and
 * SheetTexts flattens the log.
 */
#include "support/FakePrinter.h"

namespace qdm::test {

std::vector<std::string> LogCanvas::Texts(std::size_t sheet) const
{
    // A sheet number past the end gives an empty list.
    std::vector<std::string> out;
    if (sheet < sheets.size())
        for (const LoggedText &t : sheets[sheet].texts)
            out.push_back(t.text);
    return out;
}

void FakePrinter::ShowJobMessage(const UserMessage &Message)
{
    if (m_dialogs)
        m_dialogs->Show(Message);
    else
        JobPrinter::ShowJobMessage(Message);
}

bool FakePrinter::AskToFixMargins(const std::string &Question)
{
    return m_dialogs ? m_dialogs->AskYesNo(Question, {}, BoxKind::Warning, true)
                     : JobPrinter::AskToFixMargins(Question);
}

// A letter sheet is 2550 by 3300 pixels at 300 dpi, scaled with integer division. At 600 dpi with
// offset 25 the sheet is 5100 by 6600 and the offset is 50. The printable area is then 5000 by
// 6500, since both sides lose the offset.
PrinterFacts FakePrinter::Letter(int dpi, int offsetAt300)
{
    PrinterFacts f;
    f.DpiX = f.DpiY = dpi;
    f.PhysicalWidth = 2550 * dpi / 300;
    f.PhysicalHeight = 3300 * dpi / 300;
    f.OffsetX = f.OffsetY = offsetAt300 * dpi / 300;
    f.HorzRes = f.PhysicalWidth - 2 * f.OffsetX;
    f.VertRes = f.PhysicalHeight - 2 * f.OffsetY;
    return f;
}

FakePrinter::FakePrinter(PrinterFacts f, double charWidth, double lineHeight)
    : facts(f), m_measurer(charWidth, lineHeight)
{
}

MaybeError FakePrinter::BeginDocument(int pageNumber)
{
    // The counter rises before the comparison, so failBeginAt 1 refuses the first call. A refused
    // begin adds no document and leaves m_open unchanged.
    if (++begins == failBeginAt)
        return "begin refused";
    documents.push_back({pageNumber, title, {}});
    m_open = true;
    return std::nullopt;
}

PageCanvas &FakePrinter::Canvas()
{
    // Drawing outside an open document goes to the null canvas and is not logged.
    if (!m_open)
        return m_idle;
    return documents.back().canvas;
}

MaybeError FakePrinter::NewPage()
{
    // A document must have been begun, since the new sheet goes to the last one.
    if (++newPages == failNewPageAt)
        return "new page refused";
    documents.back().canvas.sheets.emplace_back();
    return std::nullopt;
}

MaybeError FakePrinter::EndDocument()
{
    // The document counts as closed even when the end is refused.
    m_open = false;
    if (++ends == failEndAt)
        return "end refused";
    return std::nullopt;
}

std::optional<PageRange> FakePrinter::PrintDialog(int minPage, int maxPage)
{
    // Each offered range is logged, even when the scripted answer is cancel.
    dialogRanges.emplace_back(minPage, maxPage);
    if (!dialogChoice)
        return std::nullopt;
    return PageRange{dialogChoice->first, dialogChoice->second};
}

std::vector<std::vector<std::string>> FakePrinter::SheetTexts() const
{
    std::vector<std::vector<std::string>> out;
    for (const Document &d : documents)
        for (std::size_t s = 0; s < d.canvas.sheets.size(); ++s)
            out.push_back(d.canvas.Texts(s));
    return out;
}

} // namespace qdm::test
