// The jobs' printer over Qt's printers (which print through CUPS here).
// The program makes it in the printing module (printing/ui/SystemPrinter.h),
// which alone links Qt Print Support; tests link it directly.
//
// `ForSystem` takes the default printer, else the first one installed; with
// none installed a PDF printer at a fixed resolution stands in and writes
// its documents to the file it is given, telling the user where. The
// printable area is the printer's own: the page margins of the QPrinter are
// set to its minimum margins, so its paint rectangle is what the device can
// print, with the painter's origin at its corner.
//
// While a print run is running a modal progress window with an Abort button
// is shown, and between pages only user input reaches the program (no
// timers, no sockets), so nothing else starts in the middle of a run.
#pragma once

#include "core/UserDialogs.h"
#include "printing/ui/QtPageCanvas.h"
#include "printing/ui/WindowPrinter.h"

#include <QPainter>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QPrinter;

namespace qdm {

class PrintProgressWindow;

class QtJobPrinter final : public WindowPrinter {
public:
    // Resolution of the PDF printer that stands in for a missing one.
    static constexpr int kStandInDpi = 300;

    ~QtJobPrinter() override;

    // StandInFile: where the PDF printer standing in for a missing one
    // writes (numbered files for one document per page).
    static std::unique_ptr<QtJobPrinter> ForSystem(const QString &StandInFile,
                                                   QWidget *dialogParent = nullptr);
    // The installed printer `name`; nullptr when there is none of that name.
    static std::unique_ptr<QtJobPrinter> ForPrinter(const QString &name,
                                                    QWidget *dialogParent = nullptr);
    // A PDF printer writing `path` (numbered files for one document per
    // page) at `dpi`.
    static std::unique_ptr<QtJobPrinter> ForPdfFile(const QString &path, int dpi = kStandInDpi,
                                                    QWidget *dialogParent = nullptr);

    QPrinter &Device() { return *m_printer; }
    bool IsStandIn() const { return !m_standInFile.isEmpty(); }
    void SetDialogParent(QWidget *parent) override { m_parent = parent; }
    // The program sets the session's dialogs.
    UserDialogs &Dialogs() const { return m_dialogs ? *m_dialogs : m_stderrDialogs; }
    void SetDialogs(UserDialogs *d) override { m_dialogs = d; }
    // The progress window of the running print run, if any.
    PrintProgressWindow *ProgressWindow() const { return m_progress.get(); }

    bool Available() override;
    PrinterFacts Facts() override;
    void SetOrientation(TPageOrientation o) override;
    void SetTitle(const std::string &title) override;
    TextMeasurer &Measurer() override { return m_measurer; }
    MaybeError BeginDocument(int pageNumber) override;
    PageCanvas &Canvas() override;
    MaybeError NewPage() override;
    MaybeError EndDocument() override;
    void Progress(int pos, int count) override;
    void LetAbortThrough() override;
    std::optional<PageRange> PrintDialog(int minPage, int maxPage) override;
    bool PrinterSetupDialog() override;
    void ShowJobMessage(const UserMessage &Message) override;
    bool AskToFixMargins(const std::string &Question) override;

protected:
    void RunStarted(int pages, std::function<void()> abort) override;
    void RunEnded() override;

private:
    // standInFile: the file of a stand-in printer, '' for any other.
    QtJobPrinter(std::unique_ptr<QPrinter> printer, const QString &standInFile,
                 QWidget *dialogParent);
    QString NumberedFile(int pageNumber) const;

    std::unique_ptr<QPrinter> m_printer;
    UserDialogs *m_dialogs = nullptr;
    mutable StderrDialogs m_stderrDialogs;
    QString m_standInFile;
    QPointer<QWidget> m_parent;
    QtTextMeasurer m_measurer;
    QPainter m_painter;
    std::unique_ptr<QPainterCanvas> m_canvas;
    NullCanvas m_idleCanvas;
    int m_runPages = -1;          // pages of the running run
    bool m_emptyDocument = false; // a document of no pages is open
    QString m_runFile;            // output file of the run before numbering
    QStringList m_written;        // files a stand-in wrote in this run
    std::unique_ptr<PrintProgressWindow> m_progress;
};

} // namespace qdm
