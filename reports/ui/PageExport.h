// The export of the active page to another program: the four tool-bar
// buttons "Export to Text", "Экспорт в Word", "Экспорт в Excel" and
// "Экспорт в Browser" (`ExternalApplicationButtonClick`).
//
// The journal goes out as a table of its rows (the journal's model); a
// server form page as its own last answer (kept by the page in the
// dispatcher's `OpenPages`, not the link's copy of whatever came last),
// asked for again first and converted by the report markup and, for the
// spreadsheet, by the box-table converter. The document is written atomically into the cache
// directory, never outside it whatever name the report asks for, and
// opened by the side browser of the page or the desktop's program for its
// kind; when none opens it, the user is told where it lies.
#pragma once

#include "reports/ExportDocument.h"
#include "reports/WorkbookFilling.h"

#include <QObject>
#include <string>

class QAbstractItemModel;

namespace qdm {

class AnswerDispatcher;
class CommandDesktop;
class PreviewPanel;
class Session;
class TForm1;

class PageExport : public QObject {
    Q_OBJECT
public:
    // Dispatcher: the pages and their refresh; Journal: the journal's rows
    // as the grid shows them (its header the titles). Desktop opens
    // documents (not owned; nullptr: this machine's desktop); Preview is the
    // side browser of the pages (nullptr: none, the desktop opens browser
    // documents too). Joins the four buttons.
    PageExport(TForm1 &Form, AnswerDispatcher &Dispatcher, const QAbstractItemModel &Journal,
               CommandDesktop *Desktop, PreviewPanel *Preview, QObject *parent = nullptr);
    ~PageExport() override;

    void ExternalApplicationButtonClick(ExportTarget Target);
    // What fills the workbooks of a report with workbook blocks; nullptr
    // (the default): the workbook module's filling (`ExportExcelBlocks`).
    void SetPackageFiller(PackageFiller Fill) { m_fill = Fill; }

    // The cache directory the documents go to: `ExeDir` + "qdmcache".
    static std::string ExportDirectory();

private:
    // The body of the active page's document and the name it goes under;
    // false (after telling the user why) when there is nothing to write.
    bool ComposeReport(ExportTarget Target, std::string &Body, std::string &Name);
    std::string JournalDocumentBody() const;
    // Writes Document under Name + the extension; the path written, or ''.
    std::string Write(const std::string &Name, ExportTarget Target, const std::string &Document);
    void Open(const std::string &Path, ExportTarget Target);

    AnswerDispatcher &m_dispatcher;
    const QAbstractItemModel &m_journal;
    Session &m_session;
    CommandDesktop *m_desktop;
    PreviewPanel *m_preview;
    std::unique_ptr<CommandDesktop> m_ownDesktop;
    PackageFiller m_fill = nullptr;
};

} // namespace qdm
