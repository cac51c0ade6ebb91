// The custom controls of server forms and operation entry, on Qt Widgets.
//
// * `TPageControl`: a tab widget with an image list, so a page's image index
//   picks its tab icon (the main window's `PageControl1`).
// * `TMyTabSheet`: the page of one server form. Its caption, image index,
//   tab visibility and help keyword are kept on the page and mirrored onto
//   the tab of the page control that holds it.
// * `TMyListBox`: the list of a form page with the form's command table.
// * `TMultiline`: the multi-line operation entry grid.
//
// Every setter stores a new value and repaints the control; an equal value
// changes nothing. Texts are Windows-1251.
//
// `Tag` and a data-carrying `Hint` are dynamic properties of any control
// (`Tag`/`SetTag`, `HintOf`/`SetHint`), never tool tips.
#pragma once

#include "core/CommandsNArray.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <string>

class QTreeWidgetItem;

namespace qdm {

// The integer state a control carries (0 when never set).
int Tag(const QObject *control);
void SetTag(QObject *control, int tag);
// Data kept in a control's hint: a Windows-1251 text, not a tool tip.
std::string HintOf(const QObject *control);
void SetHint(QObject *control, const std::string &hint);

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
    // Icons by image index; an index outside the list shows no icon.
    QList<QIcon> Images;
    QIcon ImageAt(int index) const;
};

class TMyTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TMyTabSheet(QWidget *parent = nullptr);

    const std::string &PageStamp() const { return m_pageStamp; }
    void SetPageStamp(const std::string &v);
    const std::string &FormName() const { return m_formName; }
    void SetFormName(const std::string &v);
    const QDateTime &CloseTime() const { return m_closeTime; }
    void SetCloseTime(const QDateTime &v);
    const std::string &Request() const { return m_request; }
    void SetRequest(const std::string &v);

    // The caption of the page to return to when this one is left; '' none.
    const std::string &HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const std::string &v) { m_helpKeyword = v; }

    // Caption, icon and tab visibility: stored here and mirrored onto the tab.
    std::string Caption() const;
    void SetCaption(const std::string &caption);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    bool TabVisible() const;
    void SetTabVisible(bool visible);

    // The tab widget that holds this page, or none.
    QTabWidget *PageControl() const;
    // The page's index in its page control; -1 when it is in none.
    int PageIndex() const;
    // Copies caption, icon and tab visibility to the tab (after insertion).
    void SyncTab();

private:
    std::string m_pageStamp;
    std::string m_formName;
    QDateTime m_closeTime;
    std::string m_request;
    std::string m_helpKeyword;
    std::string m_caption;
    int m_imageIndex = -1;
    bool m_tabVisible = true;
};

class TMyListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TMyListBox(QWidget *parent = nullptr);

    QWidget *SourceControl() const { return m_sourceControl; }
    void SetSourceControl(QWidget *control);

    // The form's command table, this list's own copy. The table is sparse,
    // so a list without command lines costs next to nothing.
    const TCommandsNArray &Commands() const { return m_commands; }
    // Replaces the whole table: rows that `commands` lacks are empty after.
    void SetCommands(const TCommandsNArray &commands);
    void SetCommands(TCommandsNArray &&commands);

private:
    QPointer<QWidget> m_sourceControl;
    TCommandsNArray m_commands;
};

class TMultiline : public QTableWidget {
    Q_OBJECT
public:
    explicit TMultiline(QWidget *parent = nullptr);

    int MarkRow() const { return m_markRow; }
    void SetMarkRow(int v);
    int MarkCol() const { return m_markCol; }
    void SetMarkCol(int v);
    QTreeWidgetItem *Node() const { return m_node; }
    void SetNode(QTreeWidgetItem *node);

private:
    int m_markRow = 0;
    int m_markCol = 0;
    QTreeWidgetItem *m_node = nullptr;
};

} // namespace qdm
