// The main window: its fixed layout, its timers, its life cycle (create,
// first show, activation, close) and the two page-change handlers.
//
// Work that belongs to later parts of the program (the key map, the journal,
// the entry grid, open-form saving, the idle timers) is reached through
// `Hooks`; an empty hook does nothing.
//
// Qt differences handled here:
// * `currentChanged` of a page control also fires on changes the program
//   makes. While a `QuietPageChanges` guard lives (the answer dispatcher
//   holds one), `PageControl1Change` sets the buttons but refreshes no
//   page, so no refresh starts inside the dispatcher.
// * The key preview is an application event filter that never consumes a key.
// * Enabling a timer that already runs leaves it running (`EnableTimer`).
#pragma once

#include "core/ui/MyComponents.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QSplitter;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qdm {

// Starts a stopped timer; a running one keeps its phase.
void EnableTimer(QTimer *timer);
// The Windows virtual-key code of a Qt key (the codes the key map uses:
// 27 Esc, 13 Enter, 112..123 F1..F12, letters and digits as their capitals);
// 0 for a key without one.
int VirtualKeyOf(int qtKey);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    struct HookSet {
        std::function<void(int key, Qt::KeyboardModifiers shift)> FormKeyDown; // key map
        std::function<void()> SetJournalHeadings;
        std::function<void()> SaveOpenForms;
        std::function<void()> ClearCacheDirectory;
        std::function<void()> LoadMultilineColumnWidths;
        std::function<void()> FitJournalColumns;
        std::function<void(QObject *sender, QWidget *page)> RefreshFormSheet;
        std::function<void()> TimeOutTimerTimer;
        std::function<void()> TimerToCloseInactiveTimer;
        std::function<void()> AutotrackDelayTimerTimer;
    };
    HookSet Hooks;

    // `loginDialog` is the window shown modeless at the first show; the main
    // window closes without asking while it is visible.
    explicit TForm1(QWidget *loginDialog = nullptr);
    ~TForm1() override;

    // Components, by their component names.
    QWidget *Panel3 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QToolBar *ToolBar3 = nullptr;
    QToolButton *CloseButton = nullptr;
    QToolButton *Button1 = nullptr;
    QToolButton *NewButton = nullptr;
    QToolButton *ReplaceButton = nullptr;
    QToolButton *DeleteButton = nullptr;
    QToolButton *PinButton = nullptr;
    QToolButton *SpeedButton7 = nullptr; // search
    QWidget *Panel2 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    TPageControl *PageControl2 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QTreeWidget *ServerFormsTreeView = nullptr;
    QWidget *TabSheet4 = nullptr;
    QTreeWidget *ClientFormsTreeView = nullptr;
    QWidget *Cmd = nullptr;
    QWidget *CMDPanel = nullptr;
    QTextEdit *CMDRichEdit = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *DocPanel = nullptr;
    QWidget *PanelMultiline = nullptr;
    QSplitter *OperSplitter = nullptr;
    TPageControl *PageControl1 = nullptr;
    QWidget *TabSheet0 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::vector<QLabel *> StatusPanels; // four panels

    QTimer *AutotrackDelayTimer = nullptr;
    QTimer *BceButtonClickTimer = nullptr;
    QTimer *FunctionButtonClickTimer = nullptr;
    QTimer *TimeOutTimer = nullptr;
    QTimer *TimerToCloseInactive = nullptr;

    // The key the function-button timer hands to the key map.
    int DeferredKey = 0;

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
    void FormClose(QObject *Sender);
    void FormResize();
    void RelayoutMainWindow();
    void FitMultilineRichEdit();
    void Splitter1Moved();
    void Splitter1CanResize(QObject *Sender, int &NewSize, bool &Accept);
    void PageControl1Change(QObject *Sender);
    void PageControl2Change(QObject *Sender);
    void CloseButtonClick();
    void SearchButtonClick();
    // The server-forms catalogue (ServerFormsCatalogue.cpp).
    void ServerFormsTreeViewDblClick(QObject *Sender);
    void ServerFormsTreeViewChange(QObject *Sender, QTreeWidgetItem *Node);
    void StatusText(const std::string &text, int panel);

signals:
    // The window has closed: the program ends its message loop.
    void Closed();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildLayout();
    void BuildTimers();

    QPointer<QWidget> m_loginDialog;
    bool m_created = false;
    bool m_shownOnce = false;
    int m_quietPageChanges = 0;
};

} // namespace qdm
