/*
 * Builds the preview window. It picks a printer, makes a text job and a grid job on that printer
 * with fixed fonts and page setup, then lays out the tool bar, preview and status bar and links
 * them. Each job is configured inside its loading and update brackets and refreshed once at the
 * end. The entry points refresh the job to show, link it to the preview at page 1, and bring the
 * window forward with the preview focused.
 */
#include "printing/ui/TPreviewForm.h"

#include "core/Win1251.h"
#include "printing/ui/SystemPrinter.h"
#include "printing/ui/TPreviewComboBox.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace qdm {

namespace {

// The paper and strips both jobs are set up with, in inches: letter paper
// (which the printer's own paper replaces), margins and all three areas.
void SetUpPageInInches(TCustomPrintJob &j, const TMargins &margins, double header, double footer)
{
    j.SetMarginsUnits(unInches);
    j.SetMargins(margins);
    j.SetHeaderUnits(unInches);
    j.SetHeader(header);
    j.SetFooterUnits(unInches);
    j.SetFooter(footer);
    j.SetPageUnits(unInches);
    j.SetPageWidth(8.5);
    j.SetPageHeight(11);
    // Turns on the margin, header and footer areas. The text job passes 0 for both strips.
    j.SetOptions(joMargins | joHeader | joFooter);
}

} // namespace

TPreviewForm::TPreviewForm(QWidget *parent, std::unique_ptr<JobPrinter> printer)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(WinToQString("Просмотр перед печатью"_w));
    setGeometry(665, 341, 255, 258);
    if (printer) {
        // The cast yields null for a printer without windows, and both dialog calls are then
        // skipped.
        m_windowPrinter = dynamic_cast<WindowPrinter *>(printer.get());
        m_printer = std::move(printer);
    } else {
        // Made in the printing module: its type is known here only as the
        // interface it is returned as.
        std::unique_ptr<WindowPrinter> system = MakeSystemPrinter(this);
        m_windowPrinter = system.get();
        m_printer = std::move(system);
    }
    if (m_windowPrinter)
        m_windowPrinter->SetDialogParent(this);
    // Both jobs keep a reference to the printer. `m_printer` is declared before the jobs, so it is
    // destroyed after them.
    m_textJob = std::make_unique<TStringsPrintJob>(*m_printer);
    m_gridJob = std::make_unique<TStringGridPrintJob>(*m_printer);
    SetUpTextJob();
    SetUpGridJob();
    SetUpControls();
}

void TPreviewForm::SetDialogs(UserDialogs *Dialogs)
{
    if (m_windowPrinter)
        m_windowPrinter->SetDialogs(Dialogs);
}

// Child widgets, the preview among them, are deleted by the QWidget destructor, which runs after
// the job members are gone. The preview therefore has to be unlinked here.
TPreviewForm::~TPreviewForm()
{
    // The preview lets go of its job before the jobs go.
    m_preview->SetPrintJob(nullptr);
}

void TPreviewForm::SetUpTextJob()
{
    TStringsPrintJob &j = *m_textJob;
    // All settings are made inside both brackets. `Refresh` after `Loaded` then lays the job out
    // once with all of them.
    j.BeginLoading();
    j.BeginUpdate();
    j.SetFont(FontInfo{"Courier New", 12});
    j.SetWordWrap(false);
    j.SetUseControlChars(true);
    j.SetTitle("Zerezi-ZA");
    SetUpPageInInches(j, {0.5, 0.5, 0.5, 0.71}, 0, 0);
    j.EndUpdate();
    j.Loaded();
    j.Refresh();
}

void TPreviewForm::SetUpGridJob()
{
    TStringGridPrintJob &j = *m_gridJob;
    j.BeginLoading();
    j.BeginUpdate();
    // Only the header font is bold; all three fonts are Arial 6.
    FontInfo bold{"Arial", 6};
    bold.Bold = true;
    j.SetHeaderFont(bold);
    j.SetPageFont(FontInfo{"Arial", 6});
    j.SetFooterFont(FontInfo{"Arial", 6});
    j.SetMultiline(true);
    // The grid is paginated at 20 rows a page.
    j.SetRowsPerPage(20);
    j.SetBorders(bkPage, cbTop | cbRight);
    SetUpPageInInches(j, {0.25, 0.25, 0.71, 0.71}, 0.5, 0.5);
    j.EndUpdate();
    j.Loaded();
    j.Refresh();
}

void TPreviewForm::SetUpControls()
{
    m_toolbar = new TPreviewToolbar(this);
    m_toolbar->setObjectName(QStringLiteral("PreviewToolbar1"));
    m_preview = new TPreview(this);
    m_preview->setObjectName(QStringLiteral("Preview1"));
    m_statusBar = new TPreviewStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("PreviewStatusBar1"));
    // The scale panel shows its longest text whole in the bar's font.
    m_statusBar->SetScalePanelWidth(
        std::max(m_statusBar->ScalePanelWidth(), LongestScaleTextWidth(m_statusBar->font()) + 12));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_statusBar);
    // The height of 20 overrides the 19 the status bar sets for itself.
    m_statusBar->setFixedHeight(20);

    m_preview->SetSheetCursor(Qt::CrossCursor);
    m_preview->SetColor(QColor(0xA6, 0xCA, 0xF0));
    m_preview->SetShadowColor(QColor(0x00, 0x80, 0x80));
    m_preview->SetScrollTracking(true);
    m_preview->SetDragScroll(true);
    // The text job is the one shown until an entry point picks another.
    m_preview->SetPrintJob(m_textJob.get());

    m_toolbar->setCursor(Qt::PointingHandCursor);
    m_toolbar->SetButtons(ButtonRange(btnPrint, btnRefresh));
    m_toolbar->SetFlat(false);
    m_toolbar->SetScaleBoxPos(btnWholePage);
    m_toolbar->SetUserButtonEnabled(false);
    connect(m_toolbar, &TCustomPreviewToolbar::ButtonClicked, this,
            &TPreviewForm::PreviewToolbar1ButtonClick);
    // The tool bar and status bar are linked last, after the preview has its job and colours, so
    // their first `Update` reads a fully set-up preview.
    m_toolbar->SetPreview(m_preview);
    m_statusBar->SetPreview(m_preview);
}

void TPreviewForm::PreviewToolbar1ButtonClick(TCustomPreviewToolbar &, TButtonKind,
                                              bool &allowDefault)
{
    // Both jobs are refreshed whichever one is shown. `allowDefault` set to true lets the button's
    // own action run afterwards.
    m_textJob->Refresh();
    m_gridJob->Refresh();
    allowDefault = true;
}

void TPreviewForm::ShowJob(TCustomPrintJob &job)
{
    // The job is refreshed before it is linked, so the preview's rendering shows the current
    // content.
    job.Refresh();
    m_preview->SetPrintJob(&job);
    // Every showing starts at the first page.
    m_preview->SetPageIndex(1);
    show();
    raise();
    activateWindow();
    m_preview->setFocus(Qt::OtherFocusReason);
}

void TPreviewForm::PreviewTextLines(const std::string &title, std::vector<std::string> lines,
                                    const FontInfo &font)
{
    // The lines go in without a layout of their own: one pagination, by
    // `ShowJob`, takes lines and font together.
    m_textJob->MutableStrings() = std::move(lines);
    m_textJob->SetTitle(title);
    // The font is set only when it differs; otherwise the layout is left to the `Refresh` in
    // `ShowJob`.
    if (!(m_textJob->Font() == font)) {
        m_textJob->BeginUpdate();
        m_textJob->SetFont(font);
        m_textJob->EndUpdate();
    }
    ShowJob(*m_textJob);
}

void TPreviewForm::SetJournalGrid(GridSource *grid)
{
    m_gridJob->SetStringGrid(grid);
}

void TPreviewForm::PreviewGrid(const std::string &title)
{
    m_gridJob->SetTitle(title);
    ShowJob(*m_gridJob);
}

void TPreviewForm::closeEvent(QCloseEvent *e)
{
    // An ignored close event keeps the window open while a print runs. Otherwise the default
    // handling closes it.
    if (m_printer->Printing()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

} // namespace qdm
