// The main window: its fixed layout, its timers, its life cycle (create,
// first show, activation, close) and the two page-change handlers.
//
// It is made with the session, the link and the answer dispatcher
// (pages/AnswerDispatcher.h), which the program owns: a page the user turns
// to is asked for through it, and its deferred refresh of stale pages runs
// on the window's `BceButtonClickTimer`. It shows the session's messages
// (status panels, caption, beep) and the dispatcher's (boxes, the status
// bar after an answer). The form pages of `PageControl1` are drawn by the
// pages' view (mainwindow/ui/FormPages.h), which the program makes after it.
//
// Other windows read its controls through the const accessors below and
// change them through its slots; none of them assigns or re-lays out a
// control of the main window directly. Work that belongs to later parts of
// the program (the key map, the journal, open-form saving, the idle timers)
// is announced by the signals below; an unconnected signal does nothing.
//
// Qt differences handled here:
// * The page-change handlers run on the user's choices of a page
//   (`TPageControl::PageChosen`), not on the changes the program makes
//   (a page shown by an answer, a page closed); the journal button calls
//   `PageControl1Change` itself. While a `QuietPageChanges` guard lives,
//   `PageControl1Change` sets the buttons but refreshes no page; nor does
//   it while the dispatcher is at work (`RefreshChosenPage`).
// * The key preview is an application event filter that never consumes a key.
// * Enabling a timer that already runs leaves it running (`EnableTimer`).
#pragma once

#include "core/FontInfo.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QCheckBox;
class QSplitter;
class QStatusBar;
class QTableView;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qdm {

class AnswerDispatcher;
class MainMenu;
class RequestLink;
class Session;
class TPageControl;
struct ServerFormsNode;
struct ClientFormsNode;

// Starts a stopped timer; a running one keeps its phase.
void EnableTimer(QTimer *timer);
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
    TForm1(Session &S, RequestLink &Link, AnswerDispatcher &Dispatcher,
           QWidget *loginDialog = nullptr);
    ~TForm1() override;

    // The size the window is made at, before any saved placement applies.
    static constexpr QSize DesignSize{1120, 740};

    Session &session() const { return m_session; }
    RequestLink &link() const { return m_link; }

    // Components, by their component names (read access).
    MainMenu *MainMenu1() const { return m_MainMenu1; }
    QWidget *Panel3() const { return m_Panel3; }
    QToolBar *ToolBar2() const { return m_ToolBar2; }
    QToolBar *ToolBar3() const { return m_ToolBar3; }
    // The tool bar's second row: shown when the window is too narrow for one.
    QToolBar *ToolBar4() const { return m_ToolBar4; }
    QToolButton *CloseButton() const { return m_CloseButton; }
    QToolButton *Button1() const { return m_Button1; }
    QToolButton *SpeedButton1() const { return m_SpeedButton1; }   // the journal
    QToolButton *TraceButton() const { return m_TraceButton; }     // autotrack, a toggle
    QToolButton *LeafButton() const { return m_LeafButton; }       // postings (F6)
    QToolButton *SpeedButton2() const { return m_SpeedButton2; }   // account turnover
    QToolButton *SpeedButton3() const { return m_SpeedButton3; }   // print
    QToolButton *SpeedButton9() const { return m_SpeedButton9; }   // calculator
    QToolButton *SpeedButton11() const { return m_SpeedButton11; } // commands
    QToolButton *SpeedButton10() const { return m_SpeedButton10; } // save the page
    // Export to a text editor, Word, Excel and a browser.
    QToolButton *Notepad() const { return m_Notepad; }
    QToolButton *WordButton() const { return m_WordButton; }
    QToolButton *ExcelButton() const { return m_ExcelButton; }
    QToolButton *ExplorerButton() const { return m_ExplorerButton; }
    QToolButton *FontButton() const { return m_FontButton; }
    QToolButton *ReloadButton() const { return m_ReloadButton; }
    QToolButton *SpeedButton8() const { return m_SpeedButton8; } // the document
    QCheckBox *CollectGroupOperationCheckBox() const { return m_CollectGroupOperationCheckBox; }
    QCheckBox *ForceOneOperationCheckBox() const { return m_ForceOneOperationCheckBox; }
    QToolButton *NewButton() const { return m_NewButton; }
    QToolButton *ReplaceButton() const { return m_ReplaceButton; }
    QToolButton *DeleteButton() const { return m_DeleteButton; }
    QToolButton *InverseButton() const { return m_InverseButton; }
    QToolButton *PinButton() const { return m_PinButton; }       // a toggle
    QToolButton *SpeedButton7() const { return m_SpeedButton7; } // search
    QWidget *Panel2() const { return m_Panel2; }
    QToolBar *ToolBar1() const { return m_ToolBar1; }
    TPageControl *PageControl2() const { return m_PageControl2; }
    QWidget *TabSheet2() const { return m_TabSheet2; }
    QTreeWidget *TreeView1() const { return m_TreeView1; }
    QWidget *TabSheet3() const { return m_TabSheet3; }
    QTreeWidget *ServerFormsTreeView() const { return m_ServerFormsTreeView; }
    QWidget *TabSheet4() const { return m_TabSheet4; }
    QTreeWidget *ClientFormsTreeView() const { return m_ClientFormsTreeView; }
    QWidget *Cmd() const { return m_Cmd; }
    QWidget *CMDPanel() const { return m_CMDPanel; }
    QTextEdit *CMDRichEdit() const { return m_CMDRichEdit; }
    QSplitter *Splitter1() const { return m_Splitter1; }
    QWidget *Panel1() const { return m_Panel1; }
    QWidget *DocPanel() const { return m_DocPanel; }
    QWidget *PanelMultiline() const { return m_PanelMultiline; }
    QSplitter *OperSplitter() const { return m_OperSplitter; }
    TPageControl *PageControl1() const { return m_PageControl1; }
    QWidget *TabSheet0() const { return m_TabSheet0; }
    // The journal grid and the operation-kinds tree are placed here; the
    // journal (journal/ui/JournalWindows.h) gives them their model, items
    // and look.
    QTableView *StringGrid1() const { return m_StringGrid1; }
    QStatusBar *StatusBar1() const { return m_StatusBar1; }
    // Four `StatusPanel`s (widgets/StatusPanel.h), with the texts given
    // them so far (a text still pending goes on first).
    const std::vector<QLabel *> &StatusPanels() const
    {
        PutPendingStatusTexts();
        return m_StatusPanels;
    }

    QTimer *AutotrackDelayTimer() const { return m_AutotrackDelayTimer; }
    QTimer *BceButtonClickTimer() const { return m_BceButtonClickTimer; }
    QTimer *FunctionButtonClickTimer() const { return m_FunctionButtonClickTimer; }
    QTimer *TimeOutTimer() const { return m_TimeOutTimer; }
    QTimer *TimerToCloseInactive() const { return m_TimerToCloseInactive; }

    // The key the function-button timer hands to the key map.
    int DeferredKey() const { return m_deferredKey; }
    void SetDeferredKey(int key) { m_deferredKey = key; }

    QWidget *LoginDialog() const { return m_loginDialog; }
    // The login dialog is created after the main window.
    void SetLoginDialog(QWidget *dialog) { m_loginDialog = dialog; }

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
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    // Runs the end of the run (`EndOfRun`).
    void FormClose(QObject *Sender);
    void FormResize();
    void FitToolBarRows();
    QAction *FontButtonAction() const;
    void RelayoutMainWindow();
    void FitMultilineRichEdit();
    void Splitter1Moved();
    void Splitter1CanResize(QObject *Sender, int &NewSize, bool &Accept);
    void PageControl1Change(QObject *Sender);
    void PageControl2Change(QObject *Sender);
    void CloseButtonClick();
    void SearchButtonClick();
    // The menu bar's first menu opens, for the keyboard (F10, Alt alone).
    void OpenMenuBar();
    // Another user logs in: every form page is closed and emptied
    // (`OpenPages::ForgetAll`; the journal page stays, to be loaded for him)
    // and `UserPagesForgotten` tells the editor.
    void ForgetUserPages();
    // The server-forms catalogue (ServerFormsCatalogue.cpp).
    void ServerFormsTreeViewDblClick(QObject *Sender);
    void ServerFormsTreeViewChange(QObject *Sender, QTreeWidgetItem *Node);
    // The client-forms catalogue (ClientFormsCatalogue.cpp): the selected
    // form opened as a page.
    void ClientFormsTreeViewDblClick(QObject *Sender);

public slots:
    // A journal look was chosen (the login, the options window): announced
    // as `JournalLookChosen`.
    void ChooseJournalView(bool Traditional, bool Table)
    {
        emit JournalLookChosen(Traditional, Table);
    }
    // The form list's account editor changed: announced as `AccountEditChanged`.
    void AnnounceAccountEditChange(QWidget *Edit) { emit AccountEditChanged(Edit); }
    // The end-of-run steps, once per run whatever ends it (the window's
    // close, or the program asked to quit): the position saved (kept on the
    // desktop), `RunEnding` (the open forms are recorded), `RunEnded` (the
    // cache directory is emptied), the report cache removed.
    void EndOfRun();
    // A fatal end: the end-of-run steps are not run, so nothing saved is
    // overwritten.
    void ForgoEndOfRun();
    // Text into status panel `panel`; the panel only grows. A request sets
    // a dozen texts in turn (the link's steps, the fill's progress), which
    // the window cannot show before its next paint: each panel takes the
    // last of them before the window paints again or anyone reads it.
    void StatusText(const std::string &text, int panel);
    void RepaintStatusBar();
    void SetMainCaption(const std::string &caption);
    // The hourglass over the whole program while the link waits.
    void ShowBusy(bool on);
    void StopTimeOutTimer();
    // A fresh interval; nothing while the time-out is off.
    void StartTimeOutTimer();
    // The idle time-out's interval (the user's minutes): running with it
    // when Ms is above 0, switched off (and not started again by the link)
    // when it is 0.
    void SetTimeOutInterval(int Ms);
    // The window's position into "qdm.ini".
    void SavePosition();
    // The deferred refresh of stale form pages (`RefreshForms`).
    void EnableBceButtonClickTimer();
    void StopBceButtonClickTimer();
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
    // The delete button's hint: the selected account and operation key.
    void UpdateDeleteButtonHint();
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
    // The account editor of a form line offers New and Replace with these
    // hints (Windows-1251).
    void OfferAccountEditing(const std::string &NewHint, const std::string &ReplaceHint);

signals:
    // The window has closed: the program ends its message loop.
    void Closed();
    // Hooks of later parts (see the README, "Where later windows attach").
    // Every key pressed in the window, before the focused control sees it,
    // and the deferred key of a function button: the key map.
    void KeyPressed(int Key, Qt::KeyboardModifiers Shift);
    // At the end of the run, after the position is saved: first RunEnding
    // (the pages are still open: they are recorded), then RunEnded (the
    // cache directory may be emptied).
    void RunEnding();
    void RunEnded();
    // A relayout began (before the editor panel flows: the entry grid's
    // column widths) and ended (the journal's columns fit).
    void RelayoutStarted();
    void RelayoutFinished();
    // The ticks of the idle time-out, the page auto-close and autotrack.
    void TimeOutTimerTicked();
    void TimerToCloseInactiveTicked();
    void AutotrackDelayTimerTicked();
    // The journal's look was chosen (the login, the options window's
    // "Вид журнала"): the journal sets its columns.
    void JournalLookChosen(bool Traditional, bool Table);
    // The text of the account editor's "EditN1" or "EditN2" changed (the
    // form list announces it): the tool bar's account hints follow it.
    void AccountEditChanged(QWidget *Edit);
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
    void BuildTimers();
    void ConnectSession();
    void ConnectDispatcher();

    Session &m_session;
    RequestLink &m_link;
    AnswerDispatcher &m_dispatcher;
    MainMenu *m_MainMenu1 = nullptr;

    QWidget *m_Panel3 = nullptr;
    QToolBar *m_ToolBar2 = nullptr;
    QToolBar *m_ToolBar3 = nullptr;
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
    TPageControl *m_PageControl2 = nullptr;
    QWidget *m_TabSheet2 = nullptr;
    QTreeWidget *m_TreeView1 = nullptr;
    QWidget *m_TabSheet3 = nullptr;
    QTreeWidget *m_ServerFormsTreeView = nullptr;
    QWidget *m_TabSheet4 = nullptr;
    QTreeWidget *m_ClientFormsTreeView = nullptr;
    QWidget *m_Cmd = nullptr;
    QWidget *m_CMDPanel = nullptr;
    QTextEdit *m_CMDRichEdit = nullptr;
    QSplitter *m_Splitter1 = nullptr;
    QWidget *m_Panel1 = nullptr;
    QWidget *m_DocPanel = nullptr;
    QWidget *m_PanelMultiline = nullptr;
    QSplitter *m_OperSplitter = nullptr;
    TPageControl *m_PageControl1 = nullptr;
    QWidget *m_TabSheet0 = nullptr;
    QTableView *m_StringGrid1 = nullptr;
    QStatusBar *m_StatusBar1 = nullptr;
    std::vector<QLabel *> m_StatusPanels;
    // The texts given since the panels were last set, by panel.
    mutable std::vector<std::optional<QString>> m_pendingStatus;
    mutable bool m_statusPutPosted = false;
    void PutPendingStatusTexts() const;

    QTimer *m_AutotrackDelayTimer = nullptr;
    QTimer *m_BceButtonClickTimer = nullptr;
    QTimer *m_FunctionButtonClickTimer = nullptr;
    QTimer *m_TimeOutTimer = nullptr;
    QTimer *m_TimerToCloseInactive = nullptr;

    int m_deferredKey = 0;
    bool m_timeOutOff = false;
    QPointer<QWidget> m_loginDialog;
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
