// The main window: the shell of the program. It owns its fixed layout (the
// tool bars, the left pane with its page control and catalogues, the
// document area with its splitter and page control, the menu bar, the status
// bar) and lays out what the other parts make and place in it: the tree of
// operation kinds (`PlaceOperationTree`), the journal (`PlaceJournal`), the
// operation editor (`PlaceEditor`) and the console (`PlaceConsole`). It runs
// the window's life cycle (create, first show, activation, close), its two
// page-change handlers and its own commands (widgets/CommandActions.h): the
// journal button and "Операции", the search button, "Регистрация", "Выход",
// the two shortcuts of the left pane and "Копировать окно".
//
// No other part reads or changes its widgets. It is made with the session,
// the link, the commands and the answer dispatcher (pages/AnswerDispatcher.h),
// which the program owns: a page the user turns to is asked for through it.
// It shows the session's messages (status panels, caption, beep), the
// dispatcher's (boxes, the status bar after an answer) and the pop-up
// answers (mainwindow/ui/PopupAnswers.h). Its page control `PageControl1` is
// where the form pages' view (mainwindow/ui/FormPages.h), which the program
// makes after it, places a sheet per page. Work of other parts is announced
// by the signals below; an unconnected signal does nothing.
//
// Qt differences handled here:
// * The page-change handlers run on the user's choices of a page
//   (`PageTabs::PageChosen`), not on the changes the program makes
//   (a page shown by an answer, a page closed); the journal button calls
//   `PageControl1Change` itself. While a `QuietPageChanges` guard lives,
//   `PageControl1Change` sets the buttons but refreshes no page; nor does
//   it while the dispatcher is at work (`RefreshChosenPage`).
// * The key preview is an application event filter that never consumes a key.
#pragma once

#include "core/FontInfo.h"
#include "link/LinkStatus.h"
#include "mainwindow/ui/PopupAnswers.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QCheckBox;
class QSplitter;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class MainMenu;
class RequestLink;
class Session;
class PageTabs;
class TRegDlg;
struct ServerFormsNode;
struct ClientFormsNode;

// The Windows virtual-key code of a Qt key (the codes the key map uses:
// 27 Esc, 13 Enter, 16 Shift, 20 Caps Lock, 112..123 F1..F12, 111 the
// numeric pad's "/", letters and digits as their capitals); 0 for a key
// without one.
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `loginDialog` is the window shown modeless at the first show; the main
    // window closes without asking while it is visible.
    TForm1(Session &S, RequestLink &Link, CommandActions &Actions, AnswerDispatcher &Dispatcher,
           TRegDlg *loginDialog = nullptr);
    ~TForm1() override;

    // The size the window is made at, before any saved placement applies.
    static constexpr QSize DesignSize{1120, 740};

    Session &session() const { return m_session; }
    RequestLink &link() const { return m_link; }
    // The commands of the tool bar and the menus (widgets/CommandActions.h).
    CommandActions &Actions() const { return m_actions; }
    // The document area's page control: page 0 is the journal's, the form
    // pages' view places a sheet per open page after it.
    PageTabs &PageControl1() const { return *m_PageControl1; }

    // Placement points. The tree of operation kinds fills the left pane's
    // page "Дерево"; the journal's grid fills the journal page; the editor's
    // panel `PanelMultiline` sits above the page control, `OperSplitter`
    // between them (the panel keeps its own minimum height); the console's
    // edit `CMDRichEdit` fills the page "CMD" under `CMDPanel`. Tab goes from
    // the tree to the journal.
    void PlaceOperationTree(QWidget *Tree);
    void PlaceJournal(QWidget *Grid);
    void PlaceEditor(QWidget *Panel);
    void PlaceConsole(QTextEdit *Edit);

    // The login dialog is created after the main window.
    void SetLoginDialog(TRegDlg *dialog);

    // While the returned guard lives, page changes refresh no page.
    class QuietGuard {
    public:
        explicit QuietGuard(TForm1 *f);
        ~QuietGuard();
        QuietGuard(const QuietGuard &) = delete;
        QuietGuard &operator=(const QuietGuard &) = delete;

    private:
        QPointer<TForm1> m_form;
    };
    QuietGuard QuietPageChanges() { return QuietGuard(this); }

    // Events of the window.
    void FormCreate();
    void FormShow();
    void FormActivate();
    // True when the window may close: at once while the login dialog is
    // shown, else when the user agrees.
    bool FormCloseQuery();
    // Runs the end of the run (`EndOfRun`).
    void FormClose();
    void FormResize();
    void RelayoutMainWindow();
    void FitMultilineRichEdit();
    void Splitter1Moved();
    // The width the left pane takes for a proposed NewSize (never below 31).
    static int Splitter1CanResize(int NewSize);
    void PageControl1Change();
    void PageControl2Change();
    // The left pane shows its page Index (0 "Дерево" .. 3 "CMD") as the
    // program chooses it: [Layout] keeps the user's choice.
    void ShowLeftPage(int Index);
    void SearchButtonClick();
    // The menu bar's first menu opens, for the keyboard (F10, Alt alone).
    void OpenMenuBar();
    // Another user logs in: every form page is closed and emptied
    // (`OpenPages::ForgetAll`; the journal page stays, to be loaded for him)
    // and `UserPagesForgotten` tells the editor.
    void ForgetUserPages();
    // The server-forms catalogue (ServerFormsCatalogue.cpp).
    void ServerFormsTreeViewDblClick(QObject *Sender);
    void ServerFormsTreeViewChange(QTreeWidgetItem *Node);
    // The client-forms catalogue (ClientFormsCatalogue.cpp): the selected
    // form opened as a page.
    void ClientFormsTreeViewDblClick();

public slots:
    // The end-of-run steps, once per run whatever ends it (the window's
    // close, or the program asked to quit): the position saved (kept on the
    // desktop), `RunEnding` (the open forms are recorded), `RunEnded` (the
    // cache directory is emptied), the report cache removed.
    void EndOfRun();
    // A fatal end: the end-of-run steps are not run, so nothing saved is
    // overwritten.
    void ForgoEndOfRun();
    // The link's and rate panels draw Icons from now on, at once.
    void ShowLinkStatus(const LinkStatusIcons &Icons);
    void RepaintStatusBar();
    void SetMainCaption(const std::string &caption);
    // The hourglass over the whole program while the link waits.
    void ShowBusy(bool on);
    // The window's position into "qdm.ini".
    void SavePosition();
    // Around the login's first batch the active page is hidden, then shown.
    void HideActivePage();
    void ShowActivePage();
    // The form font on the window's canvas and its main controls.
    void ApplyFormFont(const FontInfo &Font);
    // Enabled: `TraceButton`, `Splitter1` and `TreeView1` enabled, the left
    // pane shown 200 pixels wide. Otherwise the left pane is hidden and the
    // splitter and the trace button disabled.
    void ShowOperationTree(bool Enabled);
    // The left pane becomes Width pixels wide when that is wider than it is;
    // it is never narrowed.
    void WidenLeftPane(int Width);
    // The journal button: the journal page shown and made active, then the
    // page-change handler (which refreshes it).
    void SpeedButton1Click();
    // The client-forms tree emptied, with its root "Формы на клиенте".
    void ResetClientForms();
    // The client-forms tree: its root "Формы на клиенте" with Root's
    // children, sorted, the root expanded.
    void ShowClientForms(const ClientFormsNode &Root);
    // The server-forms tree built from Root; the left pane widens to fit.
    void ShowServerForms(const ServerFormsNode &Root);
    // Selects the first node of the server-forms tree whose text holds
    // Caption (`SelectNodeContaining`).
    void SelectServerFormNode(const std::string &Caption);

signals:
    // The window has closed: the program ends its message loop.
    void Closed();
    // Hooks of later parts (see the README, "Where later windows attach").
    // Every key pressed in the window, before the focused control sees it:
    // the key map.
    void KeyPressed(int Key, Qt::KeyboardModifiers Shift);
    // A key was released in the window (`FormKeyUp`): a held Shift ends.
    void KeyReleased();
    // At the end of the run, after the position is saved: first RunEnding
    // (the pages are still open: they are recorded), then RunEnded (the
    // cache directory may be emptied).
    void RunEnding();
    void RunEnded();
    // A relayout began (before the editor panel flows: the entry grid's
    // column widths) and ended (the journal's columns fit).
    void RelayoutStarted();
    void RelayoutFinished();
    // `OperSplitter` was moved: the editor fits its grid to its panel.
    void EditorSplitterMoved();
    // The pages of the user before were let go: the editor empties itself.
    void UserPagesForgotten();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildLayout();
    void BuildToolBars(QWidget *central);
    void BuildJournalButtons();
    void BuildEntryButtons();
    void BuildPageButtons();
    void BuildJournalCheckBoxes();
    void BuildLeftPane();
    void BuildDocumentArea();
    void BuildStatusBar();
    void ConnectControls();
    void ConnectCommands();
    void ConnectSession();
    void ConnectDispatcher();
    void FitToolBarRows();
    // The first row's action that shows Button; null when it is not there.
    QAction *ToolBar2ActionOf(const QWidget *Button) const;
    void ShowRegistration();
    // Text into status panel `panel`; the panel only grows. A request sets
    // a dozen texts in turn (the link's steps, the fill's progress), which
    // the window cannot show before its next paint: each panel takes the
    // last of them before the window paints again.
    void StatusText(const std::string &text, int panel);
    void PutPendingStatusTexts() const;
    // Where the first pop-up answer window goes: below the document area,
    // right of the tree.
    QPoint PopupOrigin() const;

    Session &m_session;
    RequestLink &m_link;
    CommandActions &m_actions;
    AnswerDispatcher &m_dispatcher;
    MainMenu *m_MainMenu1 = nullptr;

    QWidget *m_Panel3 = nullptr;
    QToolBar *m_ToolBar2 = nullptr;
    QToolBar *m_ToolBar3 = nullptr;
    // The tool bar's second row: shown when the window is too narrow for one.
    QToolBar *m_ToolBar4 = nullptr;
    QToolButton *m_CloseButton = nullptr;
    QToolButton *m_Button1 = nullptr;
    QToolButton *m_SpeedButton1 = nullptr;
    QToolButton *m_TraceButton = nullptr;
    QToolButton *m_LeafButton = nullptr;
    QToolButton *m_SpeedButton2 = nullptr;
    QToolButton *m_SpeedButton3 = nullptr;
    QToolButton *m_SpeedButton9 = nullptr;
    QToolButton *m_SpeedButton11 = nullptr;
    QToolButton *m_SpeedButton10 = nullptr;
    QToolButton *m_Notepad = nullptr;
    QToolButton *m_WordButton = nullptr;
    QToolButton *m_ExcelButton = nullptr;
    QToolButton *m_ExplorerButton = nullptr;
    QToolButton *m_FontButton = nullptr;
    QToolButton *m_ReloadButton = nullptr;
    QToolButton *m_SpeedButton8 = nullptr;
    QCheckBox *m_CollectGroupOperationCheckBox = nullptr;
    QCheckBox *m_ForceOneOperationCheckBox = nullptr;
    QToolButton *m_NewButton = nullptr;
    QToolButton *m_ReplaceButton = nullptr;
    QToolButton *m_DeleteButton = nullptr;
    QToolButton *m_InverseButton = nullptr;
    QToolButton *m_PinButton = nullptr;
    QToolButton *m_SpeedButton7 = nullptr;
    QWidget *m_Panel2 = nullptr;
    QToolBar *m_ToolBar1 = nullptr;
    PageTabs *m_PageControl2 = nullptr;
    QWidget *m_TabSheet2 = nullptr;
    QWidget *m_TabSheet3 = nullptr;
    QTreeWidget *m_ServerFormsTreeView = nullptr;
    QWidget *m_TabSheet4 = nullptr;
    QTreeWidget *m_ClientFormsTreeView = nullptr;
    QWidget *m_Cmd = nullptr;
    QWidget *m_CMDPanel = nullptr;
    QSplitter *m_Splitter1 = nullptr;
    QWidget *m_Panel1 = nullptr;
    QWidget *m_DocPanel = nullptr;
    QSplitter *m_OperSplitter = nullptr;
    PageTabs *m_PageControl1 = nullptr;
    QWidget *m_TabSheet0 = nullptr;
    QStatusBar *m_StatusBar1 = nullptr;
    std::vector<QLabel *> m_StatusPanels;
    // What the other parts placed: `TreeView1`, `StringGrid1`,
    // `PanelMultiline`, `CMDRichEdit`.
    QPointer<QWidget> m_TreeView1;
    QPointer<QWidget> m_StringGrid1;
    QPointer<QWidget> m_PanelMultiline;
    QPointer<QTextEdit> m_CMDRichEdit;
    // The texts given since the panels were last set, by panel.
    mutable std::vector<std::optional<QString>> m_pendingStatus;
    LinkStatusIcons m_linkIcons; // the link's, as last reported
    mutable bool m_statusPutPosted = false;

    PopupAnswers m_popups;
    QPointer<TRegDlg> m_loginDialog;
    QPointer<QWidget> m_hiddenPage;
    bool m_created = false;
    bool m_shownOnce = false;
    bool m_positionRestored = false;
    bool m_endOfRunDone = false;
    int m_quietPageChanges = 0;
    // The key event last handed to the key map, so that one key is handed on
    // once even when the focus moves while it travels up to the parents.
    const QEvent *m_previewedKey = nullptr;
    quint64 m_previewedKeyTime = 0;
    bool m_altAlone = false; // Alt is down and no other key came since
};

} // namespace qdm
