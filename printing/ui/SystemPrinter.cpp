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
    explicit UnavailablePrinter(const std::string &Why) : m_why("Печать недоступна: "_w + Why) {}

    bool Available() override { return false; }
    PrinterFacts Facts() override { return m_none.Facts(); }
    void SetOrientation(TPageOrientation) override {}
    void SetTitle(const std::string &) override {}
    TextMeasurer &Measurer() override { return m_none.Measurer(); }
    bool BeginDocument(int, std::string &why) override { return Refuse(why); }
    PageCanvas &Canvas() override { return m_none.Canvas(); }
    bool NewPage(std::string &why) override { return Refuse(why); }
    bool EndDocument(std::string &why) override { return Refuse(why); }
    bool PrintDialog(int, int, int &, int &) override { return Tell(); }
    bool PrinterSetupDialog() override { return Tell(); }
    void ShowJobMessage(const UserMessage &Message) override
    {
        if (m_dialogs)
            m_dialogs->Show(Message);
        else
            JobPrinter::ShowJobMessage(Message);
    }
    void SetDialogParent(QWidget *) override {}
    void SetDialogs(UserDialogs *dialogs) override { m_dialogs = dialogs; }

private:
    bool Refuse(std::string &why)
    {
        why = m_why;
        return false;
    }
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
    return QDir(QString::fromLocal8Bit(ExeDir.c_str())).filePath(QStringLiteral("qdmprint.pdf"));
}

std::unique_ptr<WindowPrinter> MakeSystemPrinter(QWidget *dialogParent,
                                                 const std::string &ModuleDirectory)
{
    std::string why;
    const auto entry = reinterpret_cast<SystemPrinterEntry>(
        ModuleEntry(ModuleDirectory, kPrintModuleFile, kSystemPrinterEntry, why));
    if (!entry)
        return std::make_unique<UnavailablePrinter>(why);
    return std::unique_ptr<WindowPrinter>(entry(dialogParent, StandInPrintFile()));
}

} // namespace qdm
