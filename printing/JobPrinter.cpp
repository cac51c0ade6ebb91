#include "printing/JobPrinter.h"

#include "printing/PrintTexts.h"

namespace qdm {

void JobPrinter::StartRun(int pages, std::function<void()> abort)
{
    m_running = true;
    RunStarted(pages, std::move(abort));
}

void JobPrinter::EndRun()
{
    RunEnded();
    m_running = false;
}

bool NoPrinter::BeginDocument(int, std::string &why)
{
    why = NoPrinterText();
    return false;
}

bool NoPrinter::NewPage(std::string &why)
{
    why = NoPrinterText();
    return false;
}

bool NoPrinter::EndDocument(std::string &why)
{
    why = NoPrinterText();
    return false;
}

} // namespace qdm
