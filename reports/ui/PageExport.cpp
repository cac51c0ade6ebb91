#include "reports/ui/PageExport.h"

#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "reports/ExcelBlocks.h"
#include "reports/ExportFiles.h"
#include "reports/ReportMarkup.h"
#include "reports/ui/WorkProgress.h"
#include "reports/ui/WorkbookExport.h"
#include "widgets/CommandActions.h"
#include "widgets/CommandDesktop.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>
#include <utility>

namespace qdm {

PageExport::PageExport(const PageSources &Sources, CommandDesktop *Desktop, SidePreview Preview,
                       QObject *parent)
    : QObject(parent), m_sources(Sources), m_session(Sources.S), m_desktop(Desktop),
      m_preview(std::move(Preview))
{
    if (!m_desktop) {
        m_ownDesktop = std::make_unique<CommandDesktop>();
        m_desktop = m_ownDesktop.get();
    }
    const CommandActions &actions = Sources.Actions;
    const auto join = [this, &actions](Command command, ExportTarget target) {
        connect(actions[command], &QAction::triggered, this,
                [this, target] { ExternalApplicationButtonClick(target); });
    };
    join(Command::Notepad, ExportTarget::Text);
    join(Command::WordButton, ExportTarget::Word);
    join(Command::ExcelButton, ExportTarget::Spreadsheet);
    join(Command::ExplorerButton, ExportTarget::Browser);
}

PageExport::~PageExport() = default;

void PageExport::RemoveExports()
{
    RemoveExportedFiles(ExportDirectory(), m_made);
}

std::string PageExport::ExportDirectory()
{
    return ExeDir + "qdmcache";
}

void PageExport::ExternalApplicationButtonClick(ExportTarget Target)
{
    const OpenPages &pages = m_sources.Dispatcher.Pages();
    const std::string caption = pages.CurrentCaption();
    const std::optional<NamedDocument> document =
        pages.JournalActive()
            ? NamedDocument{"journal", WrapHtmlPage(caption, JournalDocumentBody(), "Windows-1251")}
            : ComposeReport(Target, caption);
    if (!document)
        return;
    const std::string path = Write(document->Name, Target, document->Text);
    if (!path.empty())
        Open(path, Target, document->Text.size());
}

std::optional<PageExport::NamedDocument> PageExport::ComposeReport(ExportTarget Target,
                                                                   const std::string &Caption)
{
    OpenPages &pages = m_sources.Dispatcher.Pages();
    if (pages.Current()) {
        // Asked for again first, so the document shows the books as they
        // are now; the page then holds the new answer.
        pages.SetStamp(pages.CurrentIndex(), "");
        m_sources.Dispatcher.RefreshActivePage();
    }
    // The page's own answer as received, never the link's copy of whatever
    // request came last (a follow-up of this page, another page).
    const FormPage *page = pages.Find(Caption);
    if (!page || page->Received.empty()) {
        m_session.Dialogs().ShowError("Возникла ошибка чтения из кэш."_w);
        return std::nullopt;
    }
    // A copy: the page may be filled anew while the document is made.
    const std::string text = AnswerWithoutStamp(page->Received);
    // A server error is no report: it is shown, not exported.
    if (text.rfind("E-", 0) == 0) {
        m_session.Dialogs().ShowError(DosToWin(text));
        return std::nullopt;
    }
    // A report with workbook blocks fills the workbooks it names, whichever
    // button was pressed, instead of becoming a document.
    if (HoldsExcelBlocks(text)) {
        ExportExcelBlocks(m_session, *m_desktop, text, m_fill);
        return std::nullopt;
    }
    std::string name = SafeExportPath(GetExportFileName(text));
    // A report of megabytes takes a while: the windows keep answering, and
    // after a moment a box says so and offers "Отмена".
    WorkProgress progress("Подготовка документа..."_w);
    std::optional<std::string> document =
        ReportDocument(text, Target, Caption, QDateTime::currentDateTime(),
                       [&progress] { return progress.Stop(); });
    if (!document) {
        m_session.ShowStatus("Экспорт отменен."_w, 1);
        return std::nullopt;
    }
    return NamedDocument{std::move(name), std::move(*document)};
}

// Row 0 the column titles, then the journal's rows.
std::string PageExport::JournalDocumentBody() const
{
    const QAbstractItemModel *rows =
        m_sources.JournalGrid ? m_sources.JournalGrid->model() : nullptr;
    const std::size_t count = rows ? static_cast<std::size_t>(rows->rowCount()) + 1 : 0;
    return JournalBody(count, [rows](std::size_t row, int col) {
        const QVariant v = row == 0 ? rows->headerData(col, Qt::Horizontal)
                                    : rows->index(static_cast<int>(row) - 1, col).data();
        return QStringToWin(v.toString());
    });
}

std::string PageExport::Write(const std::string &Name, ExportTarget Target,
                              const std::string &Document)
{
    const std::string relative = Name + ExportExtension(Target);
    ExportWriteResult r = WriteExportFile(ExportDirectory(), relative, Document,
                                          m_session.Regimes.CreateDirSystemButtons);
    m_made.Note(relative, r);
    if (r.Outcome == ExportWrite::DirectoryMissing) {
        const std::string question =
            "Директория не найдена.\r\nСоздать новую директорию?\r\n"_w + Utf8ToWin(r.Directory);
        if (!m_session.Dialogs().AskYesNo(question, {}, BoxKind::Information, true))
            return {};
        r = WriteExportFile(ExportDirectory(), relative, Document, true);
        m_made.Note(relative, r);
    }
    switch (r.Outcome) {
    case ExportWrite::Written:
        return r.Path;
    case ExportWrite::CannotCreateDirectory:
        m_session.Dialogs().ShowError("Не могу создать директорию.\r\n"_w + Utf8ToWin(r.Directory));
        return {};
    case ExportWrite::DirectoryMissing:
    case ExportWrite::CannotWrite:
        m_session.Dialogs().ShowError("Cannot create file " + Utf8ToWin(r.Path));
        return {};
    }
    return {};
}

void PageExport::Open(const std::string &Path, ExportTarget Target, std::size_t Size)
{
    if (Target == ExportTarget::Browser && m_preview.Show &&
        m_session.Regimes.UsePreviewBrowserWindow &&
        (m_sources.Dispatcher.Pages().JournalActive() || m_sources.Dispatcher.Pages().Current())) {
        if (Size <= m_preview.MaxBytes) {
            m_preview.Show(Utf8ToWin(Path));
            return;
        }
        // The panel would lay a document this large out for seconds or
        // minutes on the window's thread: the desktop's browser shows it.
        m_session.ShowStatus("Документ велик для боковой панели: он открыт в браузере."_w, 1);
    }
    if (!m_desktop->OpenDocument(Path))
        m_session.Dialogs().ShowError("Нет программы, которая открывает этот документ:\r\n"_w +
                                      Utf8ToWin(Path));
}

} // namespace qdm
