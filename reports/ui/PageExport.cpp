#include "reports/ui/PageExport.h"

#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/CommandDesktop.h"
#include "mainwindow/ui/PreviewPanel.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "reports/ExcelBlocks.h"
#include "reports/ExportFiles.h"
#include "reports/ReportMarkup.h"
#include "reports/ui/WorkbookExport.h"

#include <QAbstractItemModel>
#include <QToolButton>

namespace qdm {

PageExport::PageExport(TForm1 &Form, AnswerDispatcher &Dispatcher,
                       const QAbstractItemModel &Journal, CommandDesktop *Desktop,
                       PreviewPanel *Preview, QObject *parent)
    : QObject(parent), m_dispatcher(Dispatcher), m_journal(Journal),
      m_session(Dispatcher.session()), m_desktop(Desktop), m_preview(Preview)
{
    if (!m_desktop) {
        m_ownDesktop = std::make_unique<CommandDesktop>();
        m_desktop = m_ownDesktop.get();
    }
    const auto join = [this](QToolButton *button, ExportTarget target) {
        connect(button, &QToolButton::clicked, this,
                [this, target] { ExternalApplicationButtonClick(target); });
    };
    join(Form.Notepad(), ExportTarget::Text);
    join(Form.WordButton(), ExportTarget::Word);
    join(Form.ExcelButton(), ExportTarget::Spreadsheet);
    join(Form.ExplorerButton(), ExportTarget::Browser);
}

PageExport::~PageExport() = default;

std::string PageExport::ExportDirectory()
{
    return ExeDir + "qdmcache";
}

void PageExport::ExternalApplicationButtonClick(ExportTarget Target)
{
    const OpenPages &pages = m_dispatcher.Pages();
    std::string body;
    std::string name = "journal";
    if (pages.JournalActive()) {
        body = JournalDocumentBody();
    } else if (!ComposeReport(Target, body, name)) {
        return;
    }
    const std::string caption = pages.CurrentCaption();
    const std::string path = Write(name, Target, WrapHtmlPage(caption, body, "Windows-1251"));
    if (!path.empty())
        Open(path, Target);
}

bool PageExport::ComposeReport(ExportTarget Target, std::string &Body, std::string &Name)
{
    OpenPages &pages = m_dispatcher.Pages();
    const std::string caption = pages.CurrentCaption();
    if (pages.Current()) {
        // Asked for again first, so the document shows the books as they
        // are now; the page then holds the new answer.
        pages.SetStamp(pages.CurrentIndex(), "");
        m_dispatcher.RefreshActivePage();
    }
    // The page's own answer as received, never the link's copy of whatever
    // request came last (a follow-up of this page, another page).
    const FormPage *page = pages.Find(caption);
    if (!page || page->Received.empty()) {
        m_session.Dialogs().ShowError("Возникла ошибка чтения из кэш."_w);
        return false;
    }
    const std::string text = AnswerWithoutStamp(page->Received);
    // A server error is no report: it is shown, not exported.
    if (text.rfind("E-", 0) == 0) {
        m_session.Dialogs().ShowError(DosToWin(text));
        return false;
    }
    // A report with workbook blocks fills the workbooks it names, whichever
    // button was pressed, instead of becoming a document.
    if (HoldsExcelBlocks(text)) {
        ExportExcelBlocks(m_session, *m_desktop, text, m_fill);
        return false;
    }
    Name = SafeExportPath(GetExportFileName(text));
    Body = ReportBody(text, Target);
    return true;
}

// Row 0 the column titles, then the journal's rows.
std::string PageExport::JournalDocumentBody() const
{
    const QAbstractItemModel &rows = m_journal;
    return JournalBody(
        static_cast<std::size_t>(rows.rowCount()) + 1, [&rows](std::size_t row, int col) {
            const QVariant v = row == 0 ? rows.headerData(col, Qt::Horizontal)
                                        : rows.index(static_cast<int>(row) - 1, col).data();
            return QStringToWin(v.toString());
        });
}

std::string PageExport::Write(const std::string &Name, ExportTarget Target,
                              const std::string &Document)
{
    const std::string relative = Name + ExportExtension(Target);
    ExportWriteResult r = WriteExportFile(ExportDirectory(), relative, Document,
                                          m_session.Regimes.CreateDirSystemButtons);
    if (r.Outcome == ExportWrite::DirectoryMissing) {
        const std::string question =
            "Директория не найдена.\r\nСоздать новую директорию?\r\n"_w + Utf8ToWin(r.Directory);
        if (!m_session.Dialogs().AskYesNo(question, {}, BoxKind::Information, true))
            return {};
        r = WriteExportFile(ExportDirectory(), relative, Document, true);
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

void PageExport::Open(const std::string &Path, ExportTarget Target)
{
    if (Target == ExportTarget::Browser && m_preview && m_session.Regimes.UsePreviewBrowserWindow &&
        m_dispatcher.Pages().Current()) {
        m_preview->ShowTarget(Utf8ToWin(Path), PreviewPanel::TargetWidth::AtLeastShrunk);
        return;
    }
    if (!m_desktop->OpenDocument(Path))
        m_session.Dialogs().ShowError("Нет программы, которая открывает этот документ:\r\n"_w +
                                      Utf8ToWin(Path));
}

} // namespace qdm
