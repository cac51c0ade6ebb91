// The print preview window: a tool bar, a preview and a status bar wired
// together, and the two jobs the program prints through, one for text lines
// and one for the journal grid. The program makes it on the first print
// command (making it creates the printer), shows it modeless, and its close
// box hides it again; it keeps its jobs and their settings for the next use.
//
// Entry points for the pages that print (the server form pages and the
// journal):
//
//   form.PreviewTextLines(":" + caption, lines, listFont);
//       shows `lines` (Windows-1251) in the text job with that font and
//       title, first page, whole-page view. Header, footer and margins are the
//       text job's own (`StringsPrintJob1()`): a caller that wants them
//       changed sets them on the job before, inside BeginUpdate/EndUpdate
//       when no repaint is wanted.
//
//   form.SetJournalGrid(&source);      // once: a TableViewGridSource over
//                                      // the journal's grid
//   form.PreviewGrid(":" + caption);
//       shows the journal grid in the grid job. Every tool bar button first
//       refreshes both jobs, so a journal that changed since shows its
//       present size. Call SetJournalGrid(nullptr) before the grid goes away.
//
// Printing runs from the window's tool bar (Print, Print dialog, Printer
// setup). While a print runs, only its Abort button can be used.
#pragma once

#include "core/FontInfo.h"
#include "printing/JobPrinter.h"
#include "printing/TStringGridPrintJob.h"
#include "printing/TStringsPrintJob.h"
#include "printing/ui/TPreview.h"
#include "printing/ui/TPreviewStatusBar.h"
#include "printing/ui/TPreviewToolbar.h"
#include "printing/ui/WindowPrinter.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace qdm {

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    // `printer` null: the system's printer (`MakeSystemPrinter`: a PDF
    // printer standing in when none is installed).
    explicit TPreviewForm(QWidget *parent = nullptr, std::unique_ptr<JobPrinter> printer = nullptr);
    ~TPreviewForm() override;

    void PreviewTextLines(const std::string &title, std::vector<std::string> lines,
                          const FontInfo &font);
    void SetJournalGrid(GridSource *grid);
    void PreviewGrid(const std::string &title);

    TPreviewToolbar *PreviewToolbar1() const { return m_toolbar; }
    TPreview *Preview1() const { return m_preview; }
    TPreviewStatusBar *PreviewStatusBar1() const { return m_statusBar; }
    TStringsPrintJob &StringsPrintJob1() { return *m_textJob; }
    TStringGridPrintJob &StringGridPrintJob1() { return *m_gridJob; }
    JobPrinter &Printer() { return *m_printer; }
    // Where the printer's boxes and questions are shown (a printer with
    // windows; see `WindowPrinter::SetDialogs`).
    void SetDialogs(UserDialogs *Dialogs);

    // The tool bar's hook before every button: both jobs take their current
    // content, then the button acts.
    void PreviewToolbar1ButtonClick(TCustomPreviewToolbar &sender, TButtonKind button,
                                    bool &allowDefault);

protected:
    // Closing hides the window; not while a print is running.
    void closeEvent(QCloseEvent *e) override;

private:
    void SetUpTextJob();
    void SetUpGridJob();
    void SetUpControls();
    void ShowJob(TCustomPrintJob &job);

    std::unique_ptr<JobPrinter> m_printer;
    WindowPrinter *m_windowPrinter = nullptr; // m_printer where it has windows
    std::unique_ptr<TStringsPrintJob> m_textJob;
    std::unique_ptr<TStringGridPrintJob> m_gridJob;
    TPreviewToolbar *m_toolbar;
    TPreview *m_preview;
    TPreviewStatusBar *m_statusBar;
};

} // namespace qdm
