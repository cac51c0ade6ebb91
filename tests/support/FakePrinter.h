// A printer for tests of print jobs: device facts as configured, fonts of
// fixed widths, and a log of every document, sheet and text run a print run
// sends it. Failures and dialog answers are scripted.
#pragma once

#include "core/UserDialogs.h"
#include "printing/JobPrinter.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qdm::test {

// One run of text as a canvas received it, in the canvas's coordinates.
struct LoggedText {
    double x;
    double y;
    std::string text;
    int pixelSize;
};

// A canvas that keeps the text runs and lines drawn on it, sheet by sheet.
class LogCanvas final : public PageCanvas {
public:
    struct Sheet {
        std::vector<LoggedText> texts;
        std::vector<PxRect> lines; // (x1, y1, x2, y2)
        std::vector<PxRect> fills;
    };
    std::vector<Sheet> sheets{Sheet{}};

    Sheet &current() { return sheets.back(); }
    // The texts of a sheet, in drawing order.
    std::vector<std::string> Texts(std::size_t sheet = 0) const;

protected:
    void DoFillRect(const PxRect &r, RgbValue) override { current().fills.push_back(r); }
    void DoDrawLine(int x1, int y1, int x2, int y2) override
    {
        current().lines.push_back({x1, y1, x2, y2});
    }
    void DoDrawText(const CanvasFont &font, double x, double top, const std::string &text) override
    {
        current().texts.push_back({x, top, text, font.PixelSize});
    }
    void DoSetClip(const std::optional<PxRect> &) override {}
};

class FakePrinter final : public JobPrinter {
public:
    // A letter sheet at `dpi` whose printable area starts `offset` pixels
    // (at 300 dpi; scaled with `dpi`) from the left and top edges.
    static PrinterFacts Letter(int dpi, int offsetAt300 = 0);

    explicit FakePrinter(PrinterFacts facts = Letter(300), double charWidth = 10,
                         double lineHeight = 45);

    PrinterFacts facts;
    bool available = true;
    // Scripted failures: the n-th call (from 1) fails; 0 never.
    int failBeginAt = 0;
    int failNewPageAt = 0;
    int failEndAt = 0;
    // Answer of the print dialog: the chosen from/to, or cancel.
    std::optional<std::pair<int, int>> dialogChoice{std::pair{0, 0}};
    bool setupDialogAccepts = true;
    // Called where a real printer would let the user press Abort.
    std::function<void()> onLetAbortThrough;

    // What happened.
    struct Document {
        int pageNumber; // as BeginDocument received it
        std::string title;
        LogCanvas canvas;
    };
    std::vector<Document> documents;
    std::vector<std::pair<int, int>> progress; // (pos, count)
    std::vector<TPageOrientation> orientations;
    std::vector<std::pair<int, int>> dialogRanges; // (min, max) offered
    int begins = 0, newPages = 0, ends = 0;
    std::string title;

    bool Available() override { return available; }
    PrinterFacts Facts() override { return facts; }
    void SetOrientation(TPageOrientation o) override { orientations.push_back(o); }
    void SetTitle(const std::string &t) override { title = t; }
    TextMeasurer &Measurer() override { return m_measurer; }
    MaybeError BeginDocument(int pageNumber) override;
    PageCanvas &Canvas() override;
    MaybeError NewPage() override;
    MaybeError EndDocument() override;
    void Progress(int pos, int count) override { progress.emplace_back(pos, count); }
    void LetAbortThrough() override
    {
        if (onLetAbortThrough)
            onLetAbortThrough();
    }
    std::optional<PageRange> PrintDialog(int minPage, int maxPage) override;
    bool PrinterSetupDialog() override { return setupDialogAccepts; }
    // Boxes and questions go to the dialogs set here, as the window's
    // printer shows them; without, to the base class.
    void SetDialogs(UserDialogs *d) { m_dialogs = d; }
    void ShowJobMessage(const UserMessage &Message) override;
    bool AskToFixMargins(const std::string &Question) override;

    // Texts of every sheet of every document, sheet by sheet.
    std::vector<std::vector<std::string>> SheetTexts() const;

private:
    FixedMeasurer m_measurer;
    NullCanvas m_idle;
    UserDialogs *m_dialogs = nullptr;
    bool m_open = false;
};

} // namespace qdm::test
