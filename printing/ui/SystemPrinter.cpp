#include "printing/ui/SystemPrinter.h"

#include "core/ExeDir.h"
#include "core/UserMessage.h"
#include "core/Win1251.h"

#include <QDir>

namespace qdm {

namespace {

// The printer of a run whose printing module is missing or broken: the
// preview still shows pages (on the facts of no printer), and every attempt
// to print tells why it cannot.
class UnavailablePrinter final : public WindowPrinter {
public:
    // Why is appended to a fixed prefix, and that one text serves as both the error and the
    // message box.
    explicit UnavailablePrinter(const std::string &Why) : m_why("Печать недоступна: "_w + Why) {}

    bool Available() override { return false; }
    // Facts, metrics and canvas come from NoPrinter, so the preview can still lay out pages.
    PrinterFacts Facts() override { return m_none.Facts(); }
    void SetOrientation(TPageOrientation) override {}
    void SetTitle(const std::string &) override {}
    TextMeasurer &Measurer() override { return m_none.Measurer(); }
    // Each step of a print run fails with the same message.
    MaybeError BeginDocument(int) override { return m_why; }
    PageCanvas &Canvas() override { return m_none.Canvas(); }
    MaybeError NewPage() override { return m_why; }
    MaybeError EndDocument() override { return m_why; }
    std::optional<PageRange> PrintDialog(int, int) override
    {
        Tell();
        return std::nullopt;
    }
    bool PrinterSetupDialog() override { return Tell(); }
    void ShowJobMessage(const UserMessage &Message) override
    {
        // Uses the session's dialogs when they have been set; otherwise the base JobPrinter shows
        // the message.
        if (m_dialogs)
            m_dialogs->Show(Message);
        else
            JobPrinter::ShowJobMessage(Message);
    }
    void SetDialogParent(QWidget *) override {}
    void SetDialogs(UserDialogs *dialogs) override { m_dialogs = dialogs; }

private:
    bool Tell()
    {
        ShowJobMessage(ErrorBoxMessage(m_why));
        return false;
    }

    std::string m_why;
    NoPrinter m_none;
    UserDialogs *m_dialogs = nullptr;
};

} // namespace

QString StandInPrintFile()
{
    // ExeDir is converted using the local 8-bit encoding.
    return QDir(QString::fromLocal8Bit(ExeDir.c_str())).filePath(QStringLiteral("qdmprint.pdf"));
}

std::unique_ptr<WindowPrinter> MakeSystemPrinter(QWidget *dialogParent,
                                                 const std::string &ModuleDirectory)
{
    const ModuleLoad<void *> found =
        ModuleEntry(ModuleDirectory, kPrintModuleFile, kSystemPrinterEntry);
    if (!found.Found)
        return std::make_unique<UnavailablePrinter>(found.Why);
    // The symbol is called as a SystemPrinterEntry, and the unique_ptr takes ownership of the
    // printer it returns.
    const auto entry = reinterpret_cast<SystemPrinterEntry>(found.Found);
    return std::unique_ptr<WindowPrinter>(entry(dialogParent, StandInPrintFile()));
}

} // namespace qdm
