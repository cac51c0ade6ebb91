/*
 * Wires the save and print commands to the active page. Saving asks the save dialog for a path and
 * filter, maps the filter's 1-based index to a `SavedListFormat`, and writes every line of a list
 * page through `WriteExportFile`. Printing sends the journal to the preview's grid job through a
 * `TableViewGridSource` made on the first journal print and kept for this object's life. Any other
 * page goes to the text-lines job with header, footer and margins cleared. `DialogFilters` feeds
 * both the dialog and `SavedListFilterIndex`, so a chosen filter's position is its index.
 */
#include "reports/ui/PagePrinting.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "printing/ui/TPreviewForm.h"
#include "printing/ui/TableViewGridSource.h"
#include "reports/ExportFiles.h"
#include "reports/SavedList.h"
#include "widgets/CommandActions.h"
#include "widgets/ScreenFonts.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>
#include <algorithm>

namespace qdm {

namespace {

// The save dialog's filters as Qt writes them, in the order of the list.
QStringList DialogFilters()
{
    QStringList filters;
    // `kSavedListFilter` alternates description and pattern, separated by '|'; the loop takes them
    // in pairs and drops an unpaired last part. Qt separates patterns with blanks, so
    // "Text|*.txt;*.doc" becomes "Text (*.txt *.doc)".
    const QStringList parts = QString::fromLatin1(kSavedListFilter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')');
    return filters;
}

// The page's list as data: none for the journal page, a text page or no
// page at all.
const FormPage *ListPage(const OpenPages &Pages)
{
    const FormPage *page = Pages.Current();
    // Only a page whose content is a list counts; a text page yields nullptr just like no page.
    return page && page->Content == PageContent::List ? page : nullptr;
}

// The page's lines; only those marked when SelectedOnly.
std::vector<std::string> PageLines(const FormPage &Page, bool SelectedOnly)
{
    std::vector<std::string> lines;
    lines.reserve(Page.Lines.size());
    // Lines keep page order whatever order they were marked in, and a duplicated mark adds no
    // second copy; the index is cast to int to match `MarkedLines`.
    for (std::size_t i = 0; i < Page.Lines.size(); ++i) {
        const std::vector<int> &marked = Page.MarkedLines;
        if (!SelectedOnly ||
            std::find(marked.begin(), marked.end(), static_cast<int>(i)) != marked.end())
            lines.push_back(Page.Lines[i].Text);
    }
    return lines;
}

} // namespace

std::optional<ChosenListFile> SaveListDialog::Choose(QWidget *Parent)
{
    QFileDialog dialog(Parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters(DialogFilters());
    dialog.selectFile(QStringLiteral("report.txt"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected file is used; a filter text that matches none gives index 0, which
    // the save refuses.
    return ChosenListFile{dialog.selectedFiles().front().toStdString(),
                          SavedListFilterIndex(dialog.selectedNameFilter())};
}

int SavedListFilterIndex(const QString &Chosen)
{
    // The dialog may show a filter with its runs of blanks made one ("Windows
    // Text  (wtx)" has two).
    const QStringList filters = DialogFilters();
    // Blanks are collapsed on both sides, so "A  (x)" and "A (x)" match; the second filter yields
    // 2.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].simplified() == Chosen.simplified())
            return static_cast<int>(i) + 1;
    return 0;
}

PagePrinting::PagePrinting(const PageSources &Sources, WindowOnDemand<TPreviewForm> &Preview,
                           SaveListDialog *Dialog, QObject *parent)
    : QObject(parent), m_sources(Sources), m_pages(Sources.Dispatcher.Pages()),
      m_session(Sources.S), m_preview(Preview), m_dialog(Dialog)
{
    // After this, `m_dialog` is never null: a missing dialog is replaced by one this object owns.
    if (!m_dialog) {
        m_ownDialog = std::make_unique<SaveListDialog>();
        m_dialog = m_ownDialog.get();
    }
    // "Печать" of the menu (`N16`) runs the print button's command.
    const CommandActions &actions = Sources.Actions;
    connect(actions[Command::SpeedButton10], &QAction::triggered, this,
            &PagePrinting::SpeedButton10Click);
    connect(actions[Command::SpeedButton3], &QAction::triggered, this,
            &PagePrinting::SpeedButton3Click);
}

PagePrinting::~PagePrinting()
{
    // The grid source dies with this object, so a preview already made is told to drop it first; a
    // preview never made holds no pointer to it.
    if (m_journal && m_preview.IfMade())
        m_preview.IfMade()->SetJournalGrid(nullptr);
}

void PagePrinting::SpeedButton10Click()
{
    const std::optional<ChosenListFile> chosen = m_dialog->Choose(m_sources.Window);
    if (!chosen)
        return;
    const std::string &path = chosen->Path;
    const int filter = chosen->FilterIndex;
    // The page is looked up only after the dialog closes, so a page with no list is reported after
    // the file is chosen.
    const FormPage *page = ListPage(m_pages);
    if (!page) {
        m_session.Dialogs().ShowErrorBox("Не могу найти текст для сохранения в файл."_w);
        return;
    }
    // Only indices 1 to 3 name a format; 0 (no filter matched) stops here rather than writing
    // nothing silently.
    if (filter < 1 || filter > 3) {
        // Never a save that ends with neither a file nor a word.
        m_session.Dialogs().ShowErrorBox("Не выбран тип файла: файл не записан."_w);
        return;
    }
    const std::string bytes =
        SavedListContent(PageLines(*page, false), static_cast<SavedListFormat>(filter));
    // The chosen path is split into its absolute directory and file name, as `WriteExportFile`
    // takes them apart.
    const QFileInfo file(QString::fromStdString(path));
    const ExportWriteResult r = WriteExportFile(file.absolutePath().toStdString(),
                                                file.fileName().toStdString(), bytes, false);
    if (r.Outcome != ExportWrite::Written)
        m_session.Dialogs().ShowError("Не могу записать файл "_w + Utf8ToWin(path));
}

void PagePrinting::SpeedButton3Click()
{
    const std::string title = ":" + m_pages.CurrentCaption();
    if (m_pages.JournalActive()) {
        TPreviewForm &preview = m_preview.Get();
        // The grid source is made and attached once; later journal prints reuse it.
        if (!m_journal) {
            m_journal = std::make_unique<TableViewGridSource>(
                m_sources.JournalGrid, TableViewGridSource::TitlesFromHeader);
            preview.SetJournalGrid(m_journal.get());
        }
        preview.PreviewGrid(title);
        return;
    }
    // A form list prints its lines (or those marked); a text page, which
    // has no list, its text in the text's own font.
    const FormPage *page = m_pages.Current();
    if (!page) {
        m_session.Dialogs().ShowErrorBox("Не могу найти текст для печати."_w);
        return;
    }
    TPreviewForm &preview = m_preview.Get();
    TStringsPrintJob &job = preview.StringsPrintJob1();
    // Header and footer are set to 0 and margins to default inside one update bracket, so the job
    // sees a single change.
    job.BeginUpdate();
    job.SetHeader(0);
    job.SetFooter(0);
    job.SetMargins(TMargins{});
    job.EndUpdate();
    const bool list = page->Content == PageContent::List;
    const bool selection = list && page->MarkedLines.size() > 1;
    const FontInfo font = FontInfoOf(list ? FormListFont(page->Font) : TextPageFont());
    preview.PreviewTextLines(title, PageLines(*page, selection), font);
}

} // namespace qdm
