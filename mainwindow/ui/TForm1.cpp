#include "mainwindow/ui/TForm1.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "link/ReportCache.h"
#include "link/ServerFormsTree.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/SkinnedButtons.h"
#include "mainwindow/ui/ToolBarLook.h"
#include "pages/AnswerDispatcher.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "pages/PagePins.h"
#include "platform/Qddll.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"
#include "settings/WindowPositions.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/DrawnPicture.h"
#include "widgets/OwnedControls.h"
#include "widgets/PageTabs.h"
#include "widgets/ScreenCapture.h"
#include "widgets/ScreenFonts.h"
#include "widgets/StatusIcons.h"
#include "widgets/StatusPanel.h"
#include "widgets/TabRows.h"
#include "widgets/TreeIcons.h"
#include "widgets/TreeNodePath.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace qdm {
namespace {

constexpr char kFormName[] = "Form1";
// The height of the operation editor's panel, at first.
constexpr int kEditorHeight = 135;
// The left pane's pages "ФнК" and "CMD".
constexpr int kClientFormsPage = 2;
constexpr int kConsolePage = 3;

template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The height of one row of the tool bar.
constexpr int kToolRowHeight = 35;

// A flat button of the tool bar, 34 x 31, with its picture, named Name.
QToolButton *PlaceToolButton(QToolBar *bar, const char *name)
{
    auto *b = Named(new FlatToolButton(bar), name);
    b->setIcon(ToolButtonPicture(QString::fromLatin1(name)));
    b->setIconSize(QSize(ToolPictureSide, ToolPictureSide));
    b->setFixedSize(34, 31);
    // A tool bar shows its widgets through actions: visibility goes there.
    QAction *action = bar->addWidget(b);
    action->setObjectName(QString::fromLatin1(name));
    return b;
}

// The button of a command, following its action.
QToolButton *ToolButton(QToolBar *bar, CommandActions &actions, Command command)
{
    QToolButton *b = PlaceToolButton(bar, CommandActions::NameOf(command));
    FollowAction(b, actions[command]);
    return b;
}

// A check box of the tool bar, following its action.
QCheckBox *ToolCheckBox(QToolBar *bar, CommandActions &actions, Command command)
{
    const char *name = CommandActions::NameOf(command);
    auto *box = Named(new QCheckBox(bar), name);
    FollowAction(box, actions[command]);
    bar->addWidget(box)->setObjectName(QString::fromLatin1(name));
    return box;
}

// Page-tab icons by image index: 0 stale (grey), 3 current (green), 5 being
// requested or left stale by its answer (amber); the other places are free.
QList<QIcon> PageStateIcons()
{
    auto dot = [](const QColor &c) {
        return QIcon(DrawnPicture(12, 12, [&c](QPainter &painter) {
            painter.setBrush(c);
            painter.setPen(c.darker(150));
            painter.drawEllipse(1, 1, 10, 10);
        }));
    };
    return {dot(QColor(150, 150, 150)), QIcon(), QIcon(),
            dot(QColor(40, 170, 60)),   QIcon(), dot(QColor(230, 160, 20))};
}

WindowRect RectOf(const QWidget *w)
{
    const QRect g = w->geometry();
    return {g.left(), g.top(), g.width(), g.height()};
}

// The free area (without panels) of the screen W is on.
WindowRect ScreenRect(const QWidget *W)
{
    const QScreen *screen = W->screen() ? W->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 1024, 768};
    const QRect g = screen->availableGeometry();
    return {g.left(), g.top(), g.width(), g.height()};
}

WindowRect DesktopRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 1024, 768};
    const QRect g = screen->virtualGeometry();
    return {g.left(), g.top(), g.width(), g.height()};
}

void AddChildren(QTreeWidgetItem *parent, const ServerFormsNode &node, QList<int> &formWidths,
                 const QFontMetrics &metrics)
{
    for (const ServerFormsNode &child : node.Children) {
        auto *item = new QTreeWidgetItem(parent, QStringList(WinToQString(child.Text)));
        if (child.ImageIndex >= 0)
            item->setIcon(0, TreeIcon(child.ImageIndex));
        if (child.IsForm)
            formWidths.append(metrics.horizontalAdvance(item->text(0)));
        AddChildren(item, child, formWidths, metrics);
    }
}

QWidget *NamedPage(const char *name)
{
    auto *p = Named(new QWidget, name);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return p;
}

QTreeWidget *PageTree(QWidget *page, const char *name)
{
    auto *tree = Named(new QTreeWidget(page), name);
    tree->setHeaderHidden(true);
    page->layout()->addWidget(tree);
    return tree;
}

} // namespace

TForm1::QuietGuard::QuietGuard(TForm1 *f) : m_form(f)
{
    if (m_form)
        ++m_form->m_quietPageChanges;
}

TForm1::QuietGuard::~QuietGuard()
{
    if (m_form)
        --m_form->m_quietPageChanges;
}

TForm1::TForm1(Session &S, RequestLink &Link, CommandActions &Actions, AnswerDispatcher &Dispatcher,
               TRegDlg *loginDialog)
    : QMainWindow(nullptr), m_session(S), m_link(Link), m_actions(Actions),
      m_dispatcher(Dispatcher),
      m_popups(*this, Dispatcher.Popups(), [this] { return PopupOrigin(); }),
      m_loginDialog(loginDialog)
{
    setObjectName(QString::fromLatin1(kFormName));
    resize(DesignSize);
    BuildLayout();
    ConnectSession();
    ConnectCommands();
    ConnectDispatcher();
    qApp->installEventFilter(this);
    FormCreate();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
}

void TForm1::ConnectSession()
{
    connect(&m_session, &Session::StatusPosted, this, &TForm1::StatusText);
    connect(&m_session, &Session::BeepRequested, this, [] { QApplication::beep(); });
    connect(&m_session, &Session::MainCaptionChanged, this, &TForm1::SetMainCaption);
}

// What the dispatcher asks of the window: its boxes and the status bar
// repainted after an answer.
void TForm1::ConnectDispatcher()
{
    connect(&m_dispatcher, &AnswerDispatcher::MessageRaised, this,
            [this](const UserMessage &m) { m_session.Dialogs().Show(m); });
    connect(&m_dispatcher, &AnswerDispatcher::AnswerProcessed, this, &TForm1::RepaintStatusBar);
}

void TForm1::BuildLayout()
{
    m_MainMenu1 = new MainMenu(m_session, m_actions, this);
    setMenuBar(m_MainMenu1);
    auto *central = new QWidget(this);
    auto *rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    setCentralWidget(central);
    BuildToolBars(central);
    rows->addWidget(m_Panel3);

    // Left pane and document area, split by Splitter1.
    m_Splitter1 = Named(new QSplitter(Qt::Horizontal, central), "Splitter1");
    m_Splitter1->setHandleWidth(3);
    m_Splitter1->setChildrenCollapsible(false);
    rows->addWidget(m_Splitter1, 1);
    BuildLeftPane();
    BuildDocumentArea();
    m_Splitter1->setSizes({185, DesignSize.width() - 185 - 3});
    BuildStatusBar();
    ConnectControls();
}

// Top: the main tool bar and, on the right, the close button.
void TForm1::BuildToolBars(QWidget *central)
{
    m_Panel3 = Named(new QWidget(central), "Panel3");
    m_Panel3->setFixedHeight(kToolRowHeight);
    auto *top = new QGridLayout(m_Panel3);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_ToolBar2 = Named(new SkinToolBar(m_Panel3), "ToolBar2");
    m_ToolBar2->setIconSize(QSize(ToolPictureSide, ToolPictureSide));
    m_ToolBar3 = Named(new SkinToolBar(m_Panel3), "ToolBar3");
    // The second row, for a window too narrow for one (FitToolBarRows).
    m_ToolBar4 = Named(new SkinToolBar(m_Panel3), "ToolBar4");
    m_ToolBar4->setIconSize(QSize(ToolPictureSide, ToolPictureSide));
    m_ToolBar4->hide();
    top->addWidget(m_ToolBar2, 0, 0);
    top->addWidget(m_ToolBar3, 0, 1);
    top->addWidget(m_ToolBar4, 1, 0, 1, 2);
    top->setColumnStretch(0, 1);
    // "eMail": never shown.
    m_Button1 = PlaceToolButton(m_ToolBar2, "Button1");
    m_Button1->setText(QStringLiteral("eMail"));
    BuildJournalButtons();
    m_ToolBar2->addSeparator();
    BuildEntryButtons();
    m_ToolBar2->addSeparator();
    BuildPageButtons();
    m_ToolBar2->addSeparator();
    BuildJournalCheckBoxes();
    m_CloseButton = ToolButton(m_ToolBar3, m_actions, Command::CloseButton);
    // Exactly the close button's room: it never goes into an overflow menu.
    m_ToolBar3->setFixedWidth(m_ToolBar3->sizeHint().width());
    new SkinnedButtons(m_ToolBar2,
                       {static_cast<FlatToolButton *>(m_DeleteButton),
                        static_cast<FlatToolButton *>(m_NewButton),
                        static_cast<FlatToolButton *>(m_ReplaceButton),
                        static_cast<FlatToolButton *>(m_InverseButton)},
                       {m_LeafButton, m_SpeedButton7}, this);
}

// The journal's buttons: the journal itself, autotrack, the account
// turnover, print.
void TForm1::BuildJournalButtons()
{
    m_SpeedButton1 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton1);
    m_TraceButton = ToolButton(m_ToolBar2, m_actions, Command::TraceButton);
    m_ToolBar2->addSeparator();
    m_SpeedButton2 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton2);
    m_SpeedButton3 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton3);
}

// The postings and the operation commands (the last four skinned).
void TForm1::BuildEntryButtons()
{
    m_LeafButton = ToolButton(m_ToolBar2, m_actions, Command::LeafButton);
    m_NewButton = ToolButton(m_ToolBar2, m_actions, Command::NewButton);
    m_ReplaceButton = ToolButton(m_ToolBar2, m_actions, Command::ReplaceButton);
    m_InverseButton = ToolButton(m_ToolBar2, m_actions, Command::InverseButton);
    m_DeleteButton = ToolButton(m_ToolBar2, m_actions, Command::DeleteButton);
}

// Search, the document, the calculator, the console; saving and export;
// the page's font, reload and pin.
void TForm1::BuildPageButtons()
{
    m_SpeedButton7 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton7);
    m_SpeedButton8 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton8);
    m_SpeedButton9 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton9);
    m_SpeedButton11 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton11);
    m_ToolBar2->addSeparator();
    m_SpeedButton10 = ToolButton(m_ToolBar2, m_actions, Command::SpeedButton10);
    m_Notepad = ToolButton(m_ToolBar2, m_actions, Command::Notepad);
    m_WordButton = ToolButton(m_ToolBar2, m_actions, Command::WordButton);
    m_ExcelButton = ToolButton(m_ToolBar2, m_actions, Command::ExcelButton);
    m_ExplorerButton = ToolButton(m_ToolBar2, m_actions, Command::ExplorerButton);
    m_ToolBar2->addSeparator();
    m_FontButton = ToolButton(m_ToolBar2, m_actions, Command::FontButton);
    m_ReloadButton = ToolButton(m_ToolBar2, m_actions, Command::ReloadButton);
    m_PinButton = ToolButton(m_ToolBar2, m_actions, Command::PinButton);
}

// Which journal lines the editor takes.
void TForm1::BuildJournalCheckBoxes()
{
    m_CollectGroupOperationCheckBox =
        ToolCheckBox(m_ToolBar2, m_actions, Command::CollectGroupOperationCheckBox);
    m_ForceOneOperationCheckBox =
        ToolCheckBox(m_ToolBar2, m_actions, Command::ForceOneOperationCheckBox);
}

// The left pane: the tree of operation kinds, the two form catalogues and
// the command console.
void TForm1::BuildLeftPane()
{
    m_Panel2 = Named(new QWidget(m_Splitter1), "Panel2");
    m_Panel2->setMinimumWidth(31);
    m_Panel2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *left = new QVBoxLayout(m_Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    m_ToolBar1 = Named(new QToolBar(m_Panel2), "ToolBar1");
    m_PageControl2 = Named(new PageTabs(m_Panel2), "PageControl2");
    m_PageControl2->setUsesScrollButtons(false);
    left->addWidget(m_ToolBar1);
    left->addWidget(m_PageControl2, 1);

    // The tree of operation kinds and the console's edit are placed later.
    m_TabSheet2 = NamedPage("TabSheet2");
    m_TabSheet3 = NamedPage("TabSheet3");
    m_ServerFormsTreeView = PageTree(m_TabSheet3, "ServerFormsTreeView");
    m_TabSheet4 = NamedPage("TabSheet4");
    m_ClientFormsTreeView = PageTree(m_TabSheet4, "ClientFormsTreeView");
    m_ClientFormsTreeView->setSortingEnabled(true);
    m_ClientFormsTreeView->sortByColumn(0, Qt::AscendingOrder);
    m_Cmd = NamedPage("Cmd");
    m_CMDPanel = Named(new QWidget(m_Cmd), "CMDPanel");
    m_CMDPanel->setFixedHeight(33);
    m_Cmd->layout()->addWidget(m_CMDPanel);
    m_PageControl2->addTab(m_TabSheet2, WinToQString("Дерево"_w));
    m_PageControl2->addTab(m_TabSheet3, WinToQString("ФнС"_w));
    m_PageControl2->addTab(m_TabSheet4, WinToQString("ФнК"_w));
    m_PageControl2->addTab(m_Cmd, QStringLiteral("CMD"));
    m_PageControl2->setCurrentWidget(m_Cmd);
}

// The document area: the page control whose page 0 is the journal, under
// the place of the operation editor's panel.
void TForm1::BuildDocumentArea()
{
    m_Panel1 = Named(new QWidget(m_Splitter1), "Panel1");
    auto *doc = new QVBoxLayout(m_Panel1);
    doc->setContentsMargins(0, 0, 0, 0);
    doc->setSpacing(0);
    m_DocPanel = Named(new QWidget(m_Panel1), "DocPanel");
    m_DocPanel->setFixedHeight(1);
    doc->addWidget(m_DocPanel);
    m_OperSplitter = Named(new QSplitter(Qt::Vertical, m_Panel1), "OperSplitter");
    m_OperSplitter->setHandleWidth(5);
    doc->addWidget(m_OperSplitter, 1);
    m_OperSplitter->setChildrenCollapsible(false);
    m_PageControl1 = Named(new PageTabs(m_OperSplitter), "PageControl1");
    m_PageControl1->setUsesScrollButtons(false);
    m_PageControl1->Images = PageStateIcons();
    // Pages come and go with pictures: the pages keep their place.
    m_PageControl1->Tabs()->SetKeepIconRoom(true);
    m_TabSheet0 = NamedPage("TabSheet0");
    m_PageControl1->addTab(m_TabSheet0, QString());
}

void TForm1::BuildStatusBar()
{
    m_StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    m_StatusBar1->setFixedHeight(22);
    // General messages, the progress of requests, the link, the last rate.
    const int widths[] = {50, 400, 100, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new StatusPanel(m_StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->SetPanelWidth(widths[i]);
        if (i == 0)
            panel->setText(WinToQString("Готов"_w));
        // The link's state and the rate stay readable in a narrow window.
        panel->SetKeepWhole(i >= 2);
        m_StatusBar1->addWidget(panel);
        m_StatusPanels.push_back(panel);
    }
    setStatusBar(m_StatusBar1);
}

// A placed widget takes the place in the focus chain that its place has
// among the window's own: Tab reaches it in the order of the layout.
void TForm1::PlaceOperationTree(QWidget *Tree)
{
    m_TreeView1 = Tree;
    QWidget *before = m_ServerFormsTreeView->previousInFocusChain();
    m_TabSheet2->layout()->addWidget(Tree);
    QWidget::setTabOrder(before, Tree);
    Tree->setFont(m_ServerFormsTreeView->font());
}

void TForm1::PlaceJournal(QWidget *Grid)
{
    m_StringGrid1 = Grid;
    m_TabSheet0->layout()->addWidget(Grid);
    if (m_TreeView1)
        QWidget::setTabOrder(m_TreeView1, Grid);
}

void TForm1::PlaceEditor(QWidget *Panel)
{
    m_PanelMultiline = Panel;
    m_OperSplitter->insertWidget(0, Panel);
    Panel->resize(Panel->width(), kEditorHeight);
    m_OperSplitter->setSizes({kEditorHeight, 560});
}

void TForm1::PlaceConsole(QTextEdit *Edit)
{
    m_CMDRichEdit = Edit;
    m_Cmd->layout()->addWidget(Edit);
    QWidget::setTabOrder(m_ClientFormsTreeView, Edit);
}

void TForm1::ConnectControls()
{
    // The page-change handlers answer the user's choices only: a page the
    // program shows or closes asks for nothing.
    connect(m_PageControl1, &PageTabs::PageChosen, this, [this](int) { PageControl1Change(); });
    connect(m_PageControl2, &PageTabs::PageChosen, this, [this](int) { PageControl2Change(); });
    connect(m_Splitter1, &QSplitter::splitterMoved, this, [this](int, int) { Splitter1Moved(); });
    connect(m_OperSplitter, &QSplitter::splitterMoved, this, &TForm1::EditorSplitterMoved);
    connect(m_ServerFormsTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *, int) { ServerFormsTreeViewDblClick(m_ServerFormsTreeView); });
    connect(m_ClientFormsTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *, int) { ClientFormsTreeViewDblClick(); });
    connect(m_ServerFormsTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node, QTreeWidgetItem *) { ServerFormsTreeViewChange(node); });
}

// The window's own commands of the tool bar and the menus.
void TForm1::ConnectCommands()
{
    auto join = [this](Command C, auto Handler) {
        connect(m_actions[C], &QAction::triggered, this, Handler);
    };
    // "Операции" (`N4`) runs the journal button's command.
    join(Command::SpeedButton1, [this] { SpeedButton1Click(); });
    join(Command::SpeedButton7, [this] { SearchButtonClick(); });
    join(Command::Registration, [this] { ShowRegistration(); });
    join(Command::N11, [this] { close(); });
    join(Command::N6, [this] { ShowLeftPage(kClientFormsPage); });
    join(Command::SpeedButton11, [this] {
        ShowLeftPage(kConsolePage);
        if (m_CMDRichEdit)
            m_CMDRichEdit->setFocus();
    });
    join(Command::N18, [this] { CopyMainFormImage(this); });
}

void TForm1::FormCreate()
{
    if (QAction *eMail = ToolBar2ActionOf(m_Button1))
        eMail->setVisible(false);
    m_session.ResetLoginState();
    m_session.OptionsHeader = StartOptionsHeader();
    m_PageControl1->setTabText(0, WinToQString(JournalPageCaption()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_session.CurrentScreenWidth = screen->geometry().width();
    m_created = true;
}

void TForm1::StatusText(const std::string &text, int panel)
{
    if (panel < 0 || panel >= static_cast<int>(m_StatusPanels.size()))
        return;
    m_pendingStatus.resize(m_StatusPanels.size());
    m_pendingStatus[static_cast<std::size_t>(panel)] = WinToQString(text);
    // Put on at the next turn of the event loop: the window's paint is posted
    // at a lower priority, so it comes after. A long wait shows the texts as
    // they come (the link's wait window runs the event loop).
    if (!std::exchange(m_statusPutPosted, true))
        QMetaObject::invokeMethod(
            this, [this] { PutPendingStatusTexts(); }, Qt::QueuedConnection);
}

void TForm1::PutPendingStatusTexts() const
{
    m_statusPutPosted = false;
    for (std::size_t i = 0; i < m_pendingStatus.size(); ++i) {
        // A panel grows to fit a longer text and never shrinks (`StatusPanel`).
        if (std::optional<QString> text = std::exchange(m_pendingStatus[i], std::nullopt))
            m_StatusPanels[i]->setText(*text);
    }
}

void TForm1::ShowLinkStatus(const LinkStatusIcons &Icons)
{
    m_linkIcons = Icons;
    RepaintStatusBar();
}

void TForm1::RepaintStatusBar()
{
    // The link and rate panels show their pictures once the link has
    // reported: the state of the link, the direction of the last transfer.
    auto *link = static_cast<StatusPanel *>(m_StatusPanels[2]);
    auto *rate = static_cast<StatusPanel *>(m_StatusPanels[3]);
    // The link panel's text as it will be shown (one may be pending).
    const bool pending = m_pendingStatus.size() > 2 && m_pendingStatus[2];
    const bool linkShown = pending ? !m_pendingStatus[2]->isEmpty() : !link->text().isEmpty();
    link->SetIcon(linkShown ? LinkStateIcon(m_linkIcons.ConnectionIcon) : QIcon());
    rate->SetIcon(m_linkIcons.RateShown ? TransferIcon(m_linkIcons.RateIcon) : QIcon());
    m_StatusBar1->update();
}

void TForm1::SetMainCaption(const std::string &caption)
{
    setWindowTitle(WinToQString(caption));
}

void TForm1::ShowBusy(bool on)
{
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

void TForm1::SavePosition()
{
    // A window wider than the desktop (or partly off it) is saved as it
    // will be placed again.
    SaveFormPosition(m_session, kFormName, KeptOnDesktop(RectOf(this), DesktopRect()));
}

void TForm1::HideActivePage()
{
    m_hiddenPage = m_PageControl1->currentWidget();
    if (m_hiddenPage)
        m_hiddenPage->hide();
}

void TForm1::ShowActivePage()
{
    if (m_hiddenPage)
        m_hiddenPage->show();
    m_hiddenPage = nullptr;
}

void TForm1::ApplyFormFont(const FontInfo &Font)
{
    const QFont font = ToQFont(Font, this->font());
    for (QWidget *w :
         {static_cast<QWidget *>(m_PageControl1), static_cast<QWidget *>(m_PageControl2),
          m_StringGrid1.data(), m_TreeView1.data(), static_cast<QWidget *>(m_ClientFormsTreeView),
          static_cast<QWidget *>(m_ServerFormsTreeView), static_cast<QWidget *>(m_CMDRichEdit)})
        if (w)
            w->setFont(font);
}

void TForm1::ShowOperationTree(bool Enabled)
{
    constexpr int kTreeWidth = 200;
    m_actions[Command::TraceButton]->setEnabled(Enabled);
    m_Splitter1->setEnabled(Enabled);
    if (m_TreeView1) {
        m_TreeView1->setEnabled(Enabled);
        m_TreeView1->setVisible(Enabled);
    }
    m_Panel2->setVisible(Enabled);
    if (!Enabled)
        return;
    const int total = m_Splitter1->width() - m_Splitter1->handleWidth();
    m_Splitter1->setSizes({kTreeWidth, std::max(0, total - kTreeWidth)});
    // A user's first step is choosing a kind: the keyboard starts in the
    // tree unless the user has already put it elsewhere. Tab goes from the
    // tree to the editor (once open) and the journal.
    if (!m_TreeView1)
        return;
    if (m_StringGrid1)
        QWidget::setTabOrder(m_TreeView1, m_StringGrid1);
    QWidget *focus = focusWidget();
    if (!focus || qobject_cast<QToolButton *>(focus))
        m_TreeView1->setFocus(Qt::OtherFocusReason);
}

void TForm1::WidenLeftPane(int Width)
{
    QList<int> sizes = m_Splitter1->sizes();
    if (sizes.size() != 2 || Width <= sizes[0])
        return;
    sizes[1] = std::max(0, sizes[1] - (Width - sizes[0]));
    sizes[0] = Width;
    m_Splitter1->setSizes(sizes);
}

void TForm1::ResetClientForms()
{
    m_ClientFormsTreeView->clear();
    auto *root =
        new QTreeWidgetItem(m_ClientFormsTreeView, QStringList(WinToQString("Формы на клиенте"_w)));
    root->setExpanded(true);
}

void TForm1::ShowServerForms(const ServerFormsNode &Root)
{
    QTreeWidget *tree = m_ServerFormsTreeView;
    tree->clear();
    if (Root.Text.empty() && Root.Children.empty())
        return;
    auto *root = new QTreeWidgetItem(tree, QStringList(WinToQString(Root.Text)));
    QList<int> widths;
    AddChildren(root, Root, widths, QFontMetrics(tree->font()));
    // The first two nodes open.
    root->setExpanded(true);
    if (root->childCount() > 0)
        root->child(0)->setExpanded(true);
    // The left panel widens to the forms' average text width + 120.
    if (!widths.isEmpty()) {
        long long sum = 0;
        for (int w : widths)
            sum += w;
        WidenLeftPane(static_cast<int>(sum / widths.size()) + 120);
    }
}

void TForm1::SelectServerFormNode(const std::string &Caption)
{
    SelectNodeContaining(m_ServerFormsTreeView, Caption);
}

QPoint TForm1::PopupOrigin() const
{
    const QPoint doc = m_DocPanel->mapTo(this, QPoint(0, 0));
    const int treeWidth = m_TreeView1 ? m_TreeView1->width() : 0;
    return QPoint(treeWidth, doc.y() + m_DocPanel->height());
}

void TForm1::SetLoginDialog(TRegDlg *dialog)
{
    m_loginDialog = dialog;
}

void TForm1::FormShow()
{
    TRegDlg *dlg = m_loginDialog;
    if (!dlg)
        return;
    const std::string version = qddll::qddllver();
    const std::string product = "Тевралин™: Zuzade-RUM. "_w;
    const std::string versionText = "Версия 1.99.99 G8; QDDLL: "_w + version;
    dlg->setWindowTitle(WinToQString(product + " " + versionText));
    dlg->ProductName->setText(WinToQString(product));
    dlg->Version->setText(WinToQString(versionText));
    dlg->Rights->setText(WinToQString("Все права принадлежат авторам. Распространение без их "
                                      "согласия не допускается."_w));
    dlg->ServerInfo->clear();
    dlg->show();
    dlg->raise();
}

void TForm1::FormActivate()
{
    // The saved place is taken once, at the first activation: later ones
    // (coming back from another window or program) leave the window where
    // the user put it. A first start keeps the window's design size, cut to
    // the screen's free area and centred on it: never larger than the
    // screen, and no jump to a smaller default.
    if (!m_positionRestored) {
        m_positionRestored = true;
        WindowRect rect = RectOf(this);
        if (HasSavedFormPosition(kFormName))
            RestoreFormPosition(kFormName, rect, DesktopRect());
        else
            rect = CentredOnScreen(rect, ScreenRect(this));
        setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
    }
    // The tree's width: that of the left pane's current page, which the tree
    // fills when it is shown (a hidden page keeps a stale size).
    const QWidget *page = m_PageControl2->currentWidget();
    const int treeWidth = (m_TreeView1 && m_TreeView1->isVisible()) || !page
                              ? (m_TreeView1 ? m_TreeView1->width() : 0)
                              : page->width();
    if (!m_StatusPanels.empty())
        static_cast<StatusPanel *>(m_StatusPanels[0])->SetPanelWidth(treeWidth + 6);
}

bool TForm1::FormCloseQuery()
{
    if (m_loginDialog && m_loginDialog->isVisible())
        return true;
    return m_session.Dialogs().AskYesNo("Вы уверены, что хотите завершить работу?"_w);
}

void TForm1::FormClose()
{
    EndOfRun();
}

void TForm1::EndOfRun()
{
    if (m_endOfRunDone)
        return;
    m_endOfRunDone = true;
    SavePosition();
    emit RunEnding();
    emit RunEnded();
    // The last report's packed text does not outlive the run.
    RemoveReportCache();
}

void TForm1::ForgoEndOfRun()
{
    m_endOfRunDone = true;
}

void TForm1::FormResize()
{
    FitToolBarRows();
    RelayoutMainWindow();
}

// Every command stays in sight: when the window is too narrow for the tool
// bar, the page's last buttons (from the font button on) and the journal's
// check boxes move to a second row, and back when it is wide enough.
void TForm1::FitToolBarRows()
{
    if (!m_ToolBar2 || !m_FontButton)
        return;
    const QList<QAction *> first = m_ToolBar2->actions();
    const QList<QAction *> second = m_ToolBar4->actions();
    // A bar's size hint is the width of all it holds; the second row's own
    // margins count too, which keeps a window at the edge from flipping.
    const int needed =
        m_ToolBar2->sizeHint().width() + (second.isEmpty() ? 0 : m_ToolBar4->sizeHint().width());
    const bool wrap = needed > width() - m_ToolBar3->width();
    if (wrap == !second.isEmpty())
        return;
    if (wrap) {
        const int font = static_cast<int>(first.indexOf(ToolBar2ActionOf(m_FontButton)));
        if (font < 0)
            return;
        for (int i = font > 0 ? font - 1 : font; i < first.size(); ++i) { // with its separator
            m_ToolBar2->removeAction(first[i]);
            m_ToolBar4->addAction(first[i]);
        }
    } else {
        for (QAction *a : second) {
            m_ToolBar4->removeAction(a);
            m_ToolBar2->addAction(a);
        }
    }
    m_ToolBar4->setVisible(wrap);
    m_Panel3->setFixedHeight(wrap ? 2 * kToolRowHeight : kToolRowHeight);
}

QAction *TForm1::ToolBar2ActionOf(const QWidget *Button) const
{
    for (QAction *a : m_ToolBar2->actions())
        if (m_ToolBar2->widgetForAction(a) == Button)
            return a;
    return nullptr;
}

void TForm1::RelayoutMainWindow()
{
    if (!m_created)
        return;
    emit RelayoutStarted();
    if (m_PanelMultiline)
        FlowLayout(m_PanelMultiline, true, 5);
    FitMultilineRichEdit();
    emit RelayoutFinished();
}

void TForm1::FitMultilineRichEdit()
{
    if (!m_PanelMultiline)
        return;
    for (QWidget *w : ChildWidgets(m_PanelMultiline)) {
        if (auto *edit = qobject_cast<QTextEdit *>(w)) {
            edit->resize(m_PanelMultiline->width() - 20, edit->height());
            return;
        }
    }
}

int TForm1::Splitter1CanResize(int NewSize)
{
    return std::max(NewSize, 31);
}

void TForm1::Splitter1Moved()
{
    QList<int> sizes = m_Splitter1->sizes();
    if (sizes.size() == 2 && sizes[0] < 30) {
        sizes[1] += sizes[0] - 30;
        sizes[0] = 30;
        m_Splitter1->setSizes(sizes);
    }
    RelayoutMainWindow();
}

void TForm1::PageControl1Change()
{
    QWidget *page = m_PageControl1->currentWidget();
    if (!page)
        return;
    const bool journal = m_PageControl1->currentIndex() == 0 ||
                         QStringToWin(m_PageControl1->tabText(m_PageControl1->currentIndex())) ==
                             JournalPageCaption();
    if (journal) {
        m_actions[Command::NewButton]->setEnabled(true);
        m_actions.SetHint(Command::NewButton, "Новая операция (F7)"_w);
        m_actions[Command::ReplaceButton]->setEnabled(true);
        m_actions.SetHint(Command::ReplaceButton, "Заменить операцию (Shift-F7)"_w);
        m_actions[Command::DeleteButton]->setEnabled(true);
        UpdateDeleteHint(m_actions);
        m_actions[Command::PinButton]->setChecked(false);
    } else if (const FormPage *p = m_dispatcher.Pages().Current(); p && !p->FormName.empty()) {
        m_actions[Command::PinButton]->setChecked(
            ReadActivePagePin(m_session, m_dispatcher.Pages()));
    }
    if (m_quietPageChanges == 0)
        m_dispatcher.RefreshChosenPage();
}

void TForm1::SpeedButton1Click()
{
    const std::string caption = JournalPageCaption();
    for (int i = 0; i < m_PageControl1->count(); ++i) {
        if (QStringToWin(m_PageControl1->tabText(i)) != caption)
            continue;
        QWidget *page = m_PageControl1->widget(i);
        m_PageControl1->setTabVisible(i, true);
        page->show();
        // The change is the button's, not the page control's: the handler
        // below refreshes the journal once.
        QuietGuard quiet(this);
        m_PageControl1->setCurrentIndex(i);
    }
    PageControl1Change();
}

void TForm1::PageControl2Change()
{
    const int index = m_PageControl2->currentIndex();
    if (index < 0)
        return;
    if (m_PageControl2->tabText(index) == QStringLiteral("CMD") && m_CMDRichEdit)
        m_CMDRichEdit->setFocus();
    WriteUserInteger(m_session, keys::TreeOrCMD.Section, keys::TreeOrCMD.Key, index);
}

// The page is chosen by the program, not by the user: the page-change
// handler does not run, and [Layout] keeps the user's choice.
void TForm1::ShowLeftPage(int Index)
{
    if (Index >= 0 && Index < m_PageControl2->count())
        m_PageControl2->setCurrentIndex(Index);
}

void TForm1::ShowRegistration()
{
    QWidget *dialog = m_loginDialog;
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TForm1::ForgetUserPages()
{
    m_dispatcher.Pages().ForgetAll();
    emit UserPagesForgotten();
}

void TForm1::OpenMenuBar()
{
    const QList<QAction *> menus = m_MainMenu1->actions();
    if (!menus.isEmpty())
        m_MainMenu1->setActiveAction(menus.first());
}

void TForm1::SearchButtonClick()
{
    m_session.Dialogs().ShowInfo(
        "Фильтр работает по-новому.\r\n\r\nАктивизируйте поле формы кликнув по ней мышкой. "
        "Далее набирайте на клавиатуре текст поисковой строки. Строки формы, содержащие "
        "набираемый текст будут подсвечиваться."_w);
}

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    m_endOfRunDone = false; // shown again after a close: the run goes on
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    emit Closed();
}

void TForm1::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

bool TForm1::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    // Key preview: the key map sees every key pressed in the main window
    // before the focused control, and never takes it away from it. A key
    // that a child ignores travels on to its parents; only its first
    // receiver counts. A handler that moves the focus (a command that
    // closes a cell editor) must not make a parent on the way up count too,
    // or F7 would register twice: an event of the window system (it carries
    // a time) is handed on once. Any key released ends a held Shift
    // (`FormKeyUp`).
    if (e->type() == QEvent::KeyRelease && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        emit KeyReleased();
        // Alt pressed and released alone opens the menu bar.
        const auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat() && std::exchange(m_altAlone, false) &&
            watched == QApplication::focusWidget())
            OpenMenuBar();
    }
    if (e->type() == QEvent::MouseButtonPress)
        m_altAlone = false;
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    const auto *key = static_cast<QKeyEvent *>(e);
    if (!key->isAutoRepeat() && target == first)
        m_altAlone = key->key() == Qt::Key_Alt && key->modifiers() == Qt::AltModifier;
    if (e == m_previewedKey && key->timestamp() != 0 && key->timestamp() == m_previewedKeyTime)
        return false;
    if (target == first && target->window() == this) {
        m_previewedKey = e;
        m_previewedKeyTime = key->timestamp();
        emit KeyPressed(VirtualKeyOf(key->key(), key->modifiers()), key->modifiers());
    }
    return false;
}

int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey == Qt::Key_Slash && (modifiers & Qt::KeypadModifier))
        return 111;
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // the same codes as the virtual keys
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

} // namespace qdm
