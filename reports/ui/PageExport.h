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
#include "reports/ExportFiles.h"
#include "reports/WorkbookFilling.h"
#include "reports/ui/PageSources.h"

#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qdm {

class AnswerDispatcher;
class CommandDesktop;
class Session;

// The side browser of the pages, as the export uses it: it shows a
// document (its path Windows-1251) beside the page, up to MaxBytes; a
// larger one it would lay out for too long. No Show: there is none.
struct SidePreview {
    std::function<void(const std::string &Path)> Show;
    std::size_t MaxBytes = 0;
};

class PageExport : public QObject {
    Q_OBJECT
public:
    // The pages are the dispatcher's; the journal's rows are its grid's
    // model as the grid shows them (its header the titles). Desktop opens
    // documents (not owned; nullptr: this machine's desktop); Preview is the
    // side browser of the pages (none: the desktop opens browser documents
    // too). Joins the four buttons.
    PageExport(const PageSources &Sources, CommandDesktop *Desktop, SidePreview Preview = {},
               QObject *parent = nullptr);
    ~PageExport() override;

    void ExternalApplicationButtonClick(ExportTarget Target);
    // At the end of the run: what the exports wrote is removed
    // (`TForm1::RunEnded`).
    void RemoveExports();
    // What fills the workbooks of a report with workbook blocks; nullptr
    // (the default): the workbook module's filling (`ExportExcelBlocks`).
    void SetPackageFiller(PackageFiller Fill) { m_fill = Fill; }

    // The cache directory the documents go to: `ExeDir` + "qdmcache".
    static std::string ExportDirectory();

private:
    // A document and the name it goes under (without the extension).
    struct NamedDocument {
        std::string Name;
        std::string Text;
    };
    // The document of the active form page (titled Caption); none (after
    // telling the user why, or when the user stopped it) when there is
    // nothing to write.
    std::optional<NamedDocument> ComposeReport(ExportTarget Target, const std::string &Caption);
    std::string JournalDocumentBody() const;
    // Writes Document under Name + the extension; the path written, or ''.
    std::string Write(const std::string &Name, ExportTarget Target, const std::string &Document);
    // Size: the document's bytes; a browser document too large for the
    // side browser goes to the desktop's.
    void Open(const std::string &Path, ExportTarget Target, std::size_t Size);

    // What the exports of this run wrote into the cache directory: removed
    // at the end of the run, subdirectories included.
    ExportedFiles m_made;
    PageSources m_sources;
    Session &m_session;
    CommandDesktop *m_desktop;
    SidePreview m_preview;
    std::unique_ptr<CommandDesktop> m_ownDesktop;
    PackageFiller m_fill = nullptr;
};

} // namespace qdm
