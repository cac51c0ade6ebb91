// The printer as print jobs see it.
//
// A job asks its printer for the device facts of the layout (resolution,
// paper, printable area), measures its fonts through it, and runs its print
// runs and dialogs on it: the print dialogs, the question about margins and
// the box of a failed run are the printer's to show. The windows library
// supplies one over Qt's printers (printing/ui/QtJobPrinter.h): the
// system's printer, or a PDF printer standing in when none is installed.
// `NoPrinter` is the machine without any printer at all; tests supply their
// own.
#pragma once

#include "core/Fallible.h"
#include "core/UserMessage.h"
#include "printing/PageCanvas.h"
#include "printing/PrintTypes.h"

#include <functional>
#include <optional>
#include <string>

namespace qdm {

// Device facts of a printer, in its pixels.
struct PrinterFacts {
    int DpiX = 300;
    int DpiY = 300;
    int PhysicalWidth = 2000; // the whole sheet
    int PhysicalHeight = 3000;
    int OffsetX = 0; // corner of the printable area on the sheet
    int OffsetY = 0;
    int HorzRes = 2000; // size of the printable area
    int VertRes = 3000;

    bool operator==(const PrinterFacts &) const = default;
};

// The facts a job uses when no printer is available: a 2000 x 3000 pixel
// sheet at 300 pixels per inch, printable everywhere.
inline constexpr PrinterFacts kNoPrinterFacts{};

class JobPrinter {
public:
    virtual ~JobPrinter() = default;

    // True when the printer can be asked about its device facts.
    virtual bool Available() = 0;
    // Valid only while `Available`.
    virtual PrinterFacts Facts() = 0;
    virtual void SetOrientation(TPageOrientation o) = 0;
    virtual void SetTitle(const std::string &title) = 0;
    // Font metrics measured against this printer.
    virtual TextMeasurer &Measurer() = 0;

    // True from `StartRun` to `EndRun`: a print run owns the printer.
    bool Printing() const { return m_running; }
    // `abort` asks the run to stop before its next page (the Abort button of
    // a progress window calls it).
    void StartRun(int pages, std::function<void()> abort);
    void EndRun();

    // One document of a run. `pageNumber` is 0 for a run printed as one
    // document, else the page that a one-document-per-page run prints in it
    // (a printer writing files names the file after it). Each step hands
    // back why it failed (Windows-1251), none when it did not.
    virtual MaybeError BeginDocument(int pageNumber) = 0;
    // The canvas of the open document: origin at the corner of the
    // printable area.
    virtual PageCanvas &Canvas() = 0;
    virtual MaybeError NewPage() = 0;
    virtual MaybeError EndDocument() = 0;
    // After each page: progress `pos` of `count`, and a chance for the user
    // to press Abort (and for nothing else).
    virtual void Progress(int pos, int count) {}
    virtual void LetAbortThrough() {}

    // Modal print dialog over pages `minPage` to `maxPage`, proposing them
    // all: the pages chosen, 0 to 0 for "all pages"; none when cancelled.
    virtual std::optional<PageRange> PrintDialog(int minPage, int maxPage) = 0;
    // Modal printer-setup dialog; false when cancelled.
    virtual bool PrinterSetupDialog() = 0;
    // A box about a job on this printer (a print run failed and why, a
    // scale the preview cannot take). Without a window to show it, its text
    // is written to stderr.
    virtual void ShowJobMessage(const UserMessage &Message);
    // The Yes/No question Question (the margins lie outside the printable
    // area); true for Yes, to fix them. Without a window: Yes.
    virtual bool AskToFixMargins(const std::string &Question);

protected:
    virtual void RunStarted(int pages, std::function<void()> abort) {}
    virtual void RunEnded() {}

private:
    bool m_running = false;
};

// No printer installed: not available, and every print run fails.
class NoPrinter final : public JobPrinter {
public:
    bool Available() override { return false; }
    PrinterFacts Facts() override { return kNoPrinterFacts; }
    void SetOrientation(TPageOrientation) override {}
    void SetTitle(const std::string &) override {}
    TextMeasurer &Measurer() override { return m_measurer; }
    MaybeError BeginDocument(int) override;
    PageCanvas &Canvas() override { return m_canvas; }
    MaybeError NewPage() override;
    MaybeError EndDocument() override;
    std::optional<PageRange> PrintDialog(int, int) override { return std::nullopt; }
    bool PrinterSetupDialog() override { return false; }

private:
    FixedMeasurer m_measurer{0.6, 1.15, true};
    NullCanvas m_canvas;
};

} // namespace qdm
