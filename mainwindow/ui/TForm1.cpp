#include "mainwindow/ui/TForm1.h"

#include "core/AnswerChecks.h"
#include "core/LoginState.h"
#include "core/SettingsFiles.h"
#include "core/UserDialogs.h"
#include "core/Win1251.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/FormPageHelpers.h"
#include "mainwindow/ui/ServerAnswers.h"
#include "platform/Qddll.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qdm {
namespace {

constexpr char kFormName[] = "Form1";

template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QToolButton *ToolButton(QToolBar *bar, const char *name, const std::string &text)
{
    auto *b = Named(new QToolButton(bar), name);
    b->setText(WinToQString(text));
    b->setFixedSize(34, 31);
    // A tool bar shows its widgets through actions: visibility goes there.
    QAction *action = bar->addWidget(b);
    action->setObjectName(QString::fromLatin1(name));
    return b;
}

// Page-tab icons by image index: 0 stale (grey), 3 current (green), 5 being
// requested or left stale by its answer (amber); the other places are free.
QList<QIcon> PageStateIcons()
{
    auto dot = [](const QColor &c) {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(c);
        painter.setPen(c.darker(150));
        painter.drawEllipse(1, 1, 10, 10);
        return QIcon(p);
    };
    return {dot(QColor(150, 150, 150)), QIcon(), QIcon(),
            dot(QColor(40, 170, 60)),   QIcon(), dot(QColor(230, 160, 20))};
}

WindowRect RectOf(const QWidget *w)
{
    const QRect g = w->geometry();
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

} // namespace

void EnableTimer(QTimer *timer)
{
    if (timer && !timer->isActive())
        timer->start();
}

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

TForm1::TForm1(QWidget *loginDialog) : QMainWindow(nullptr), m_loginDialog(loginDialog)
{
    setObjectName(QString::fromLatin1(kFormName));
    resize(1120, 740);
    BuildLayout();
    BuildTimers();
    qApp->installEventFilter(this);
    Hooks.RefreshFormSheet = [](QObject *sender, QWidget *page) { RefreshFormSheet(sender, page); };
    SetDispatcherWindow(this);
    FormCreate();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    SetDispatcherWindow(nullptr);
    if (MainParts().MainForm == this)
        MainParts() = MainWindowParts{};
    SetMessageSinks({});
}

void TForm1::BuildLayout()
{
    auto *central = new QWidget(this);
    auto *rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    setCentralWidget(central);

    // Top: the main tool bar and, on the right, the close button.
    Panel3 = Named(new QWidget(central), "Panel3");
    Panel3->setFixedHeight(35);
    auto *top = new QHBoxLayout(Panel3);
    top->setContentsMargins(0, 0, 0, 0);
    ToolBar2 = Named(new QToolBar(Panel3), "ToolBar2");
    ToolBar2->setIconSize(QSize(32, 32));
    ToolBar3 = Named(new QToolBar(Panel3), "ToolBar3");
    ToolBar3->setFixedWidth(33);
    top->addWidget(ToolBar2, 1);
    top->addWidget(ToolBar3);
    Button1 = ToolButton(ToolBar2, "Button1", "eMail");
    NewButton = ToolButton(ToolBar2, "NewButton", "N");
    ReplaceButton = ToolButton(ToolBar2, "ReplaceButton", "R");
    DeleteButton = ToolButton(ToolBar2, "DeleteButton", "D");
    PinButton = ToolButton(ToolBar2, "PinButton", "P");
    PinButton->setCheckable(true);
    SpeedButton7 = ToolButton(ToolBar2, "SpeedButton7", "F9");
    SpeedButton7->setToolTip(WinToQString("Поиск (F9)"_w));
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SearchButtonClick(); });
    CloseButton = ToolButton(ToolBar3, "CloseButton", "X");
    CloseButton->setToolTip(WinToQString("Закрыть"_w));
    connect(CloseButton, &QToolButton::clicked, this, [this] { CloseButtonClick(); });
    rows->addWidget(Panel3);

    // Left pane and document area, split by Splitter1.
    Splitter1 = Named(new QSplitter(Qt::Horizontal, central), "Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    rows->addWidget(Splitter1, 1);

    Panel2 = Named(new QWidget(Splitter1), "Panel2");
    Panel2->setMinimumWidth(31);
    Panel2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    ToolBar1 = Named(new QToolBar(Panel2), "ToolBar1");
    PageControl2 = Named(new TPageControl(Panel2), "PageControl2");
    PageControl2->setUsesScrollButtons(false);
    left->addWidget(ToolBar1);
    left->addWidget(PageControl2, 1);

    auto page = [](const char *name) {
        auto *p = Named(new QWidget, name);
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        return p;
    };
    TabSheet2 = page("TabSheet2");
    TreeView1 = Named(new QTreeWidget(TabSheet2), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TabSheet2->layout()->addWidget(TreeView1);
    TabSheet3 = page("TabSheet3");
    ServerFormsTreeView = Named(new QTreeWidget(TabSheet3), "ServerFormsTreeView");
    ServerFormsTreeView->setHeaderHidden(true);
    TabSheet3->layout()->addWidget(ServerFormsTreeView);
    TabSheet4 = page("TabSheet4");
    ClientFormsTreeView = Named(new QTreeWidget(TabSheet4), "ClientFormsTreeView");
    ClientFormsTreeView->setHeaderHidden(true);
    ClientFormsTreeView->setSortingEnabled(true);
    ClientFormsTreeView->sortByColumn(0, Qt::AscendingOrder);
    TabSheet4->layout()->addWidget(ClientFormsTreeView);
    Cmd = page("Cmd");
    CMDPanel = Named(new QWidget(Cmd), "CMDPanel");
    CMDPanel->setFixedHeight(33);
    CMDRichEdit = Named(new QTextEdit(Cmd), "CMDRichEdit");
    Cmd->layout()->addWidget(CMDPanel);
    Cmd->layout()->addWidget(CMDRichEdit);
    PageControl2->addTab(TabSheet2, WinToQString("Дерево"_w));
    PageControl2->addTab(TabSheet3, WinToQString("ФнС"_w));
    PageControl2->addTab(TabSheet4, WinToQString("ФнК"_w));
    PageControl2->addTab(Cmd, QStringLiteral("CMD"));
    PageControl2->setCurrentWidget(Cmd);

    Panel1 = Named(new QWidget(Splitter1), "Panel1");
    auto *doc = new QVBoxLayout(Panel1);
    doc->setContentsMargins(0, 0, 0, 0);
    doc->setSpacing(0);
    DocPanel = Named(new QWidget(Panel1), "DocPanel");
    DocPanel->setFixedHeight(1);
    doc->addWidget(DocPanel);
    OperSplitter = Named(new QSplitter(Qt::Vertical, Panel1), "OperSplitter");
    OperSplitter->setHandleWidth(5);
    doc->addWidget(OperSplitter, 1);
    PanelMultiline = Named(new QWidget(OperSplitter), "PanelMultiline");
    PanelMultiline->resize(PanelMultiline->width(), 135);
    PageControl1 = Named(new TPageControl(OperSplitter), "PageControl1");
    PageControl1->setUsesScrollButtons(false);
    PageControl1->Images = PageStateIcons();
    OperSplitter->setSizes({135, 560});
    TabSheet0 = page("TabSheet0");
    StringGrid1 = Named(new QTableWidget(TabSheet0), "StringGrid1");
    TabSheet0->layout()->addWidget(StringGrid1);
    PageControl1->addTab(TabSheet0, QString());
    Splitter1->setSizes({185, 1120 - 185 - 3});

    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setFixedHeight(22);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusBar1->addWidget(panel);
        StatusPanels.push_back(panel);
    }
    setStatusBar(StatusBar1);

    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int) { PageControl1Change(PageControl1); });
    connect(PageControl2, &QTabWidget::currentChanged, this,
            [this](int) { PageControl2Change(PageControl2); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this](int, int) { Splitter1Moved(); });
    connect(ServerFormsTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *, int) { ServerFormsTreeViewDblClick(ServerFormsTreeView); });
    connect(ServerFormsTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node, QTreeWidgetItem *) {
                ServerFormsTreeViewChange(ServerFormsTreeView, node);
            });
}

void TForm1::BuildTimers()
{
    auto timer = [this](const char *name, int ms, bool on, std::function<void()> tick) {
        auto *t = Named(new QTimer(this), name);
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, std::move(tick));
        if (on)
            t->start();
        return t;
    };
    AutotrackDelayTimer = timer("AutotrackDelayTimer", 500, false, [this] {
        AutotrackDelayTimer->stop();
        if (Hooks.AutotrackDelayTimerTimer)
            Hooks.AutotrackDelayTimerTimer();
    });
    BceButtonClickTimer = timer("BceButtonClickTimer", 1000, false, [this] {
        BceButtonClickTimer->stop();
        RefreshForms();
    });
    FunctionButtonClickTimer = timer("FunctionButtonClickTimer", 1, true, [this] {
        FunctionButtonClickTimer->stop();
        if (Hooks.FormKeyDown)
            Hooks.FormKeyDown(DeferredKey, Qt::NoModifier);
    });
    TimeOutTimer = timer("TimeOutTimer", 1000, true, [this] {
        if (Hooks.TimeOutTimerTimer)
            Hooks.TimeOutTimerTimer();
    });
    TimerToCloseInactive = timer("TimerToCloseInactive", 5000, true, [this] {
        if (Hooks.TimerToCloseInactiveTimer)
            Hooks.TimerToCloseInactiveTimer();
    });
}

void TForm1::FormCreate()
{
    for (QAction *a : ToolBar2->actions())
        if (a->objectName() == QLatin1String("Button1"))
            a->setVisible(false);
    ResetLoginState();
    AutotrackRow = 1;
    CurrentOperationKey.clear();
    AccountToSelect.clear();
    OptionsHeader = StartOptionsHeader();
    SetTag(StringGrid1, -1);
    PageControl1->setTabText(0, WinToQString(JournalPageCaption()));
    if (Hooks.SetJournalHeadings)
        Hooks.SetJournalHeadings();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        CurrentScreenWidth = screen->geometry().width();

    MainWindowParts &parts = MainParts();
    parts = MainWindowParts{};
    parts.MainForm = this;
    parts.PageControl1 = PageControl1;
    parts.PinButton = PinButton;
    parts.TreeView1 = TreeView1;
    parts.RefreshFormSheet = [this](QWidget *page) {
        if (Hooks.RefreshFormSheet)
            Hooks.RefreshFormSheet(nullptr, page);
    };
    MessageSinks sinks;
    sinks.status = [this](const std::string &text, int panel) { StatusText(text, panel); };
    sinks.beep = [] { QApplication::beep(); };
    sinks.caption = [this](const std::string &c) { setWindowTitle(WinToQString(c)); };
    SetMessageSinks(std::move(sinks));
    m_created = true;
}

void TForm1::StatusText(const std::string &text, int panel)
{
    if (panel < 0 || panel >= static_cast<int>(StatusPanels.size()))
        return;
    QLabel *label = StatusPanels[static_cast<std::size_t>(panel)];
    label->setText(WinToQString(text));
    // A panel grows to fit a longer text and never shrinks.
    const int width = TextWidthForFont(StatusBar1->font(), text);
    if (width > label->minimumWidth())
        label->setMinimumWidth(width);
    StatusBar1->repaint();
}

void TForm1::FormShow()
{
    QWidget *dlg = m_loginDialog;
    if (!dlg)
        return;
    const std::string version = qddll::qddllver();
    const std::string product = "Тевралин™: Zuzade-RUM. "_w;
    const std::string versionText = "Версия 1.99.99 G8; QDDLL: "_w + version;
    dlg->setWindowTitle(WinToQString(product + " " + versionText));
    auto setLabel = [dlg](const char *name, const std::string &text) {
        if (auto *l = dlg->findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(WinToQString(text));
    };
    setLabel("ProductName", product);
    setLabel("Version", versionText);
    setLabel("Rights", "Все права принадлежат авторам. Распространение без их согласия "
                       "не допускается."_w);
    setLabel("ServerInfo", "");
    dlg->show();
    dlg->raise();
}

void TForm1::FormActivate()
{
    WindowRect rect = RectOf(this);
    RestoreFormPosition(kFormName, rect, DesktopRect());
    setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
    if (!StatusPanels.empty())
        StatusPanels[0]->setMinimumWidth(TreeView1->width() + 6);
}

void TForm1::FormCloseQuery(QObject *, bool &CanClose)
{
    if (m_loginDialog && m_loginDialog->isVisible()) {
        CanClose = true;
        return;
    }
    CanClose = AskYesNo("Вы уверены, что хотите завершить работу?"_w);
}

void TForm1::FormClose(QObject *)
{
    SaveFormPosition(kFormName, RectOf(this));
    if (Hooks.SaveOpenForms)
        Hooks.SaveOpenForms();
    if (Hooks.ClearCacheDirectory)
        Hooks.ClearCacheDirectory();
}

void TForm1::FormResize()
{
    RelayoutMainWindow();
}

void TForm1::RelayoutMainWindow()
{
    if (!m_created)
        return;
    if (Hooks.LoadMultilineColumnWidths)
        Hooks.LoadMultilineColumnWidths();
    FlowLayout(PanelMultiline, true, 5);
    FitMultilineRichEdit();
    if (Hooks.FitJournalColumns)
        Hooks.FitJournalColumns();
}

void TForm1::FitMultilineRichEdit()
{
    for (QWidget *w : ChildWidgets(PanelMultiline)) {
        if (auto *edit = qobject_cast<QTextEdit *>(w)) {
            edit->resize(PanelMultiline->width() - 20, edit->height());
            return;
        }
    }
}

void TForm1::Splitter1CanResize(QObject *, int &NewSize, bool &Accept)
{
    if (NewSize < 31)
        NewSize = 31;
    Accept = true;
}

void TForm1::Splitter1Moved()
{
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2 && sizes[0] < 30) {
        sizes[1] += sizes[0] - 30;
        sizes[0] = 30;
        Splitter1->setSizes(sizes);
    }
    RelayoutMainWindow();
}

void TForm1::PageControl1Change(QObject *Sender)
{
    QWidget *page = PageControl1->currentWidget();
    if (!page)
        return;
    const bool journal =
        PageControl1->currentIndex() == 0 ||
        QStringToWin(PageControl1->tabText(PageControl1->currentIndex())) == JournalPageCaption();
    if (journal) {
        NewButton->setEnabled(true);
        NewButton->setToolTip(WinToQString("Новая операция (F7)"_w));
        ReplaceButton->setEnabled(true);
        ReplaceButton->setToolTip(WinToQString("Заменить операцию (Shift-F7)"_w));
        DeleteButton->setEnabled(true);
        DeleteButton->setToolTip(WinToQString(SelectedAccount + "\r\n" + SelectedStamp));
        PinButton->setChecked(false);
    } else if (auto *sheet = qobject_cast<TMyTabSheet *>(page);
               sheet && !sheet->FormName().empty()) {
        PinButton->setChecked(FormIsPinnedInUserFile(sheet->FormName()));
    }
    // A change the dispatcher makes shows a page it has just filled.
    if (m_quietPageChanges == 0 && Hooks.RefreshFormSheet)
        Hooks.RefreshFormSheet(Sender, page);
}

void TForm1::PageControl2Change(QObject *)
{
    const int index = PageControl2->currentIndex();
    if (index < 0)
        return;
    if (PageControl2->tabText(index) == QStringLiteral("CMD"))
        CMDRichEdit->setFocus();
    WriteUserInteger("Layout", "TreeOrCMD", index);
}

void TForm1::CloseButtonClick()
{
    DeferredKey = 27;
    if (Hooks.FormKeyDown)
        Hooks.FormKeyDown(27, Qt::NoModifier);
}

void TForm1::SearchButtonClick()
{
    ShowInfo("Фильтр работает по-новому.\r\n\r\nАктивизируйте поле формы кликнув по ней мышкой. "
             "Далее набирайте на клавиатуре текст поисковой строки. Строки формы, содержащие "
             "набираемый текст будут подсвечиваться."_w);
}

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent *e)
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        e->ignore();
        return;
    }
    FormClose(this);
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
    // receiver counts.
    if (e->type() != QEvent::KeyPress || !Hooks.FormKeyDown || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (target == first && target->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(e);
        Hooks.FormKeyDown(VirtualKeyOf(key->key()), key->modifiers());
    }
    return false;
}

int VirtualKeyOf(int qtKey)
{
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
