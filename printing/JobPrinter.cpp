/*
 * Default behaviour of the printer base and of NoPrinter: a run sets the busy flag around the
 * subclass hooks, and every NoPrinter document step fails with the same no-printer text.
 */
#include "printing/JobPrinter.h"

#include "core/Win1251.h"
#include "printing/PrintTexts.h"

#include <cstdio>

namespace qdm {

void JobPrinter::StartRun(int pages, std::function<void()> abort)
{
    // Set before the hook, so `Printing` is already true inside `RunStarted`.
    m_running = true;
    RunStarted(pages, std::move(abort));
}

void JobPrinter::EndRun()
{
    RunEnded();
    // Cleared after the hook, so `RunEnded` still sees the run as busy.
    m_running = false;
}

void JobPrinter::ShowJobMessage(const UserMessage &Message)
{
    std::fprintf(stderr, "%s\n", WinToUtf8(Message.Text).c_str());
}

bool JobPrinter::AskToFixMargins(const std::string &)
{
    return true;
}

MaybeError NoPrinter::BeginDocument(int)
{
    return NoPrinterText();
}

MaybeError NoPrinter::NewPage()
{
    return NoPrinterText();
}

MaybeError NoPrinter::EndDocument()
{
    return NoPrinterText();
}

} // namespace qdm
