#include "support/FakePrinter.h"

namespace qdm::test {

std::vector<std::string> LogCanvas::Texts(std::size_t sheet) const
{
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

bool FakePrinter::BeginDocument(int pageNumber, std::string &why)
{
    if (++begins == failBeginAt) {
        why = "begin refused";
        return false;
    }
    documents.push_back({pageNumber, title, {}});
    m_open = true;
    return true;
}

PageCanvas &FakePrinter::Canvas()
{
    if (!m_open)
        return m_idle;
    return documents.back().canvas;
}

bool FakePrinter::NewPage(std::string &why)
{
    if (++newPages == failNewPageAt) {
        why = "new page refused";
        return false;
    }
    documents.back().canvas.sheets.emplace_back();
    return true;
}

bool FakePrinter::EndDocument(std::string &why)
{
    m_open = false;
    if (++ends == failEndAt) {
        why = "end refused";
        return false;
    }
    return true;
}

bool FakePrinter::PrintDialog(int minPage, int maxPage, int &from, int &to)
{
    dialogRanges.emplace_back(minPage, maxPage);
    if (!dialogChoice)
        return false;
    from = dialogChoice->first;
    to = dialogChoice->second;
    return true;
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
