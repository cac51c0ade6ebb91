// Saving and printing the active page: "Запись" writes the lines of the
// page's list as DOS text, Windows text or CSV, as the save dialog's filter
// says; "Печать" (the tool button and the menu item) shows the page in the
// print preview: the journal in the grid job (over the journal's grid), a
// form's lines in the text-lines job. The pages are read from the
// dispatcher's `OpenPages` (their lines, the lines marked, their font). The
// preview window is made on the first "Печать".
#pragma once

#include "reports/ui/PageSources.h"
#include "widgets/WindowOnDemand.h"

#include <QObject>
#include <memory>
#include <optional>
#include <string>

class QString;
class QWidget;

namespace qdm {

class OpenPages;
class Session;
class TPreviewForm;
class TableViewGridSource;

// A file chosen to save a list in: its path (UTF-8) and the 1-based index
// of the filter chosen with it.
struct ChosenListFile {
    std::string Path;
    int FilterIndex = 0;
};

// The save dialog: default extension "txt", first name "report.txt", the
// three filters of the saved list; asks before replacing a file.
class SaveListDialog {
public:
    virtual ~SaveListDialog() = default;
    // None when the user cancels.
    virtual std::optional<ChosenListFile> Choose(QWidget *Parent);
};

// The 1-based index of the save dialog's filter whose text is Chosen
// however its blanks were shown; 0 for none.
int SavedListFilterIndex(const QString &Chosen);

class PagePrinting : public QObject {
    Q_OBJECT
public:
    // Dialog: the save dialog (not owned; nullptr: the standard one).
    // Joins "Запись", "Печать" and the menu's "Печать".
    PagePrinting(const PageSources &Sources, WindowOnDemand<TPreviewForm> &Preview,
                 SaveListDialog *Dialog = nullptr, QObject *parent = nullptr);
    ~PagePrinting() override;

    void SpeedButton10Click(); // save
    void SpeedButton3Click();  // print preview

private:
    PageSources m_sources;
    OpenPages &m_pages;
    Session &m_session;
    WindowOnDemand<TPreviewForm> &m_preview;
    SaveListDialog *m_dialog;
    std::unique_ptr<SaveListDialog> m_ownDialog;
    std::unique_ptr<TableViewGridSource> m_journal;
};

} // namespace qdm
