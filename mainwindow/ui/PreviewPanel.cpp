#include "mainwindow/ui/PreviewPanel.h"

#include "core/Win1251.h"
#include "mainwindow/PreviewLocation.h"
#include "mainwindow/SoftCommands.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/PreviewBrowser.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlSetters.h"
#include "widgets/ControlTag.h"
#include "widgets/TMyListBox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace qdm {
namespace {

constexpr char kRowName[] = "PreviewRow";
constexpr int kSplitterWidth = 10;
constexpr int kShrunkWidth = 100;
constexpr int kEdgeZone = 25;

void SetWidth(QWidget *Panel, int Width)
{
    if (Panel)
        Panel->setFixedWidth(std::max(1, Width));
}

// The bar between the page's content and the panel: dragging it to the left
// widens the panel.
class PreviewSplitter : public QWidget {
public:
    // BeforeShow: called before the drag shows the panel.
    PreviewSplitter(QWidget *Page, QWidget *Panel, std::function<void()> BeforeShow)
        : QWidget(Page), m_panel(Panel), m_beforeShow(std::move(BeforeShow))
    {
        setObjectName(QStringLiteral("PreviewPanelSplitter"));
        setFixedWidth(kSplitterWidth);
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        m_startX = e->globalPosition().toPoint().x();
        m_startWidth = m_panel->width();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const int page = parentWidget() ? parentWidget()->width() : 0;
        const int width = m_startWidth - (e->globalPosition().toPoint().x() - m_startX);
        SetWidth(m_panel, std::min(width, std::max(1, page - 50)));
        if (m_panel->isHidden())
            m_beforeShow();
        m_panel->show();
    }

private:
    QWidget *m_panel;
    std::function<void()> m_beforeShow;
    int m_startX = 0;
    int m_startWidth = 0;
};

QToolButton *ToolButton(QToolBar *Bar, const char *Name, QStyle::StandardPixmap Icon,
                        const std::string &Hint, bool Checkable)
{
    auto *b = new QToolButton(Bar);
    if (Name)
        b->setObjectName(QString::fromLatin1(Name));
    b->setIcon(Bar->style()->standardIcon(Icon));
    b->setToolTip(WinToQString(Hint));
    b->setCheckable(Checkable);
    QAction *a = Bar->addWidget(b);
    if (Name)
        a->setObjectName(QString::fromLatin1(Name));
    return b;
}

} // namespace

PreviewPanel::PreviewPanel(TForm1 &Form, DesktopServices &Desktop, QObject *parent)
    : QObject(parent), m_form(Form), m_desktop(Desktop)
{
}

void PreviewPanel::CreatePreviewPanel(TMyTabSheet *Page)
{
    CreatePreviewPanel(static_cast<QWidget *>(Page));
}

void PreviewPanel::CreatePreviewPanel(QWidget *Page)
{
    if (!Page)
        return;
    auto *column = qobject_cast<QVBoxLayout *>(Page->layout());
    if (!column) {
        column = new QVBoxLayout(Page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    auto *panel = new QWidget(Page);
    panel->setObjectName(QStringLiteral("PreviewPanel"));
    auto *inside = new QVBoxLayout(panel);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    panel->setMouseTracking(true);
    panel->installEventFilter(this);
    SetWidth(panel, 1);
    panel->hide();

    auto *row = new QHBoxLayout;
    row->setObjectName(QString::fromLatin1(kRowName));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new PreviewSplitter(Page, panel, [this, panel] { Inside(panel); }));
    row->addWidget(panel);
    column->addLayout(row, 1);
}

PreviewBrowser *PreviewPanel::Inside(QWidget *Panel)
{
    if (!Panel)
        return nullptr;
    if (auto *made = FindControlByClassAndName<PreviewBrowser>(Panel, "PreviewBrowser"))
        return made;
    auto *bar = new QToolBar(Panel);
    bar->setObjectName(QStringLiteral("PreviewPanelToolBar"));
    QToolButton *shrink =
        ToolButton(bar, nullptr, QStyle::SP_ArrowRight, "Свернуть панель ->"_w, true);
    QToolButton *star = ToolButton(bar, "PreviewPanelStatusBarButtonStar",
                                   QStyle::SP_DialogSaveButton, "Копировать путь в буфер"_w, true);
    QToolButton *home = ToolButton(bar, nullptr, QStyle::SP_DirHomeIcon, "", false);
    connect(shrink, &QToolButton::clicked, this,
            [this] { PreviewPanelStatusBarButtonRightClick(); });
    connect(star, &QToolButton::clicked, this, [this] { PreviewPanelStatusBarButtonStarClick(); });
    connect(home, &QToolButton::clicked, this, [this] { PreviewPanelToolBarButtonHomeClick(); });
    auto *browser = new PreviewBrowser(m_desktop, Panel);
    browser->setObjectName(QStringLiteral("PreviewBrowser"));
    connect(browser, &PreviewBrowser::LocationShown, this,
            [this, browser](const QString &url) { PreviewBrowserNavigateComplete(browser, url); });
    auto *status = new QStatusBar(Panel);
    status->setObjectName(QStringLiteral("PreviewPanelStatusBar"));
    status->setSizeGripEnabled(false);
    auto *inside = qobject_cast<QVBoxLayout *>(Panel->layout());
    inside->addWidget(bar);
    inside->addWidget(browser, 1);
    inside->addWidget(status);
    bar->setMouseTracking(true);
    bar->installEventFilter(this);
    return browser;
}

void PreviewPanel::AttachContent(QWidget *Page, QWidget *Content)
{
    auto *column = Page ? qobject_cast<QVBoxLayout *>(Page->layout()) : nullptr;
    auto *row = column ? column->findChild<QHBoxLayout *>(QString::fromLatin1(kRowName)) : nullptr;
    if (!row || !Content)
        return;
    column->removeWidget(Content);
    row->insertWidget(0, Content, 1);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(Content)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

PreviewBrowser *PreviewPanel::Browser(QWidget *Page)
{
    return Inside(FindChildByName(Page, "PreviewPanel"));
}

QWidget *PreviewPanel::ActivePanel() const
{
    return FindChildByName(m_form.Pages().ActivePage(), "PreviewPanel");
}

int PreviewPanel::QuarterOfActivePage() const
{
    const QWidget *page = m_form.Pages().ActivePage();
    return page ? page->contentsRect().width() / 4 : 0;
}

void PreviewPanel::ShowDirectory(const std::string &Path)
{
    QWidget *page = m_form.Pages().ActivePage();
    QWidget *panel = ActivePanel();
    if (!panel)
        return;
    QWidget *splitter = FindChildByName(page, "PreviewPanelSplitter");
    if (splitter)
        splitter->show();
    if (!QFileInfo(WinToQString(Path)).isDir()) {
        SetWidth(panel, 1);
        panel->hide();
        return;
    }
    PreviewBrowser *browser = Inside(panel);
    if (panel->width() < kShrunkWidth)
        SetWidth(panel, kShrunkWidth);
    browser->Navigate(Path);
    SetToolButtonHint(FindControlByClassAndName<QToolBar>(panel, "PreviewPanelToolBar"),
                      "PreviewPanelStatusBarButtonStar", "Copy to clipboard " + Path);
    SetHint(browser, Path);
    browser->setToolTip(WinToQString(Path));
    panel->show();
}

void PreviewPanel::ShowTarget(const std::string &Target, TargetWidth Width)
{
    QWidget *page = m_form.Pages().ActivePage();
    if (!page)
        return;
    if (!ActivePanel()) {
        CreatePreviewPanel(page);
        // A form's list or text, or the journal's grid.
        for (QWidget *w : ChildWidgets(page))
            if (qobject_cast<QListWidget *>(w) || qobject_cast<QTextEdit *>(w) ||
                qobject_cast<QTableView *>(w))
                AttachContent(page, w);
    }
    QWidget *panel = ActivePanel();
    PreviewBrowser *browser = Inside(panel);
    if (!browser)
        return;
    const PreviewBrowser::Shown shown = browser->Navigate(Target);
    if (shown == PreviewBrowser::Shown::InDesktopBrowser)
        return;
    auto *status = FindControlByClassAndName<QStatusBar>(panel, "PreviewPanelStatusBar");
    if (shown == PreviewBrowser::Shown::NotFound && status)
        status->showMessage(
            WinToQString(ShellFailureMessage(ShellOutcome::FileNotFound, false, Target)));
    if (shown == PreviewBrowser::Shown::TooLarge && status)
        status->showMessage(
            WinToQString("Файл велик для боковой панели и не показан: "_w + Target));
    if (Width == TargetWidth::QuarterOfPage)
        SetWidth(panel, QuarterOfActivePage());
    else if (panel->width() < kShrunkWidth)
        SetWidth(panel, kShrunkWidth);
    panel->show();
    if (QWidget *splitter = FindChildByName(page, "PreviewPanelSplitter")) {
        splitter->setFixedWidth(kSplitterWidth);
        splitter->show();
    }
}

void PreviewPanel::PreviewPanelMouseMove()
{
    QWidget *panel = ActivePanel();
    if (panel && panel->width() <= kShrunkWidth)
        SetWidth(panel, QuarterOfActivePage());
}

void PreviewPanel::PreviewPanelStatusBarButtonRightClick()
{
    SetWidth(ActivePanel(), kShrunkWidth);
}

void PreviewPanel::PreviewPanelToolBarButtonHomeClick()
{
    QWidget *panel = ActivePanel();
    auto *browser =
        panel ? FindControlByClassAndName<PreviewBrowser>(panel, "PreviewBrowser") : nullptr;
    // Before a directory was shown there is nowhere to go back to.
    if (!browser || HintOf(browser).empty())
        return;
    browser->Navigate(HintOf(browser));
    SetToolButtonHint(FindControlByClassAndName<QToolBar>(panel, "PreviewPanelToolBar"),
                      "PreviewPanelStatusBarButtonStar", "Copy to clipboard " + HintOf(browser));
}

void PreviewPanel::PreviewPanelStatusBarButtonStarClick()
{
    QWidget *panel = ActivePanel();
    auto *browser =
        panel ? FindControlByClassAndName<PreviewBrowser>(panel, "PreviewBrowser") : nullptr;
    if (!browser)
        return;
    const QUrl location = browser->Location();
    QString path;
    if (location.isLocalFile() && QDir::separator() == QLatin1Char('/')) {
        // A local location is copied as this system writes paths.
        path = location.toLocalFile();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
    } else {
        path = WinToQString(ClipboardPathOfLocation(QStringToWin(location.toString())));
    }
    QApplication::clipboard()->setText(path);
}

void PreviewPanel::PreviewBrowserNavigateComplete(QWidget *Browser, const QString &Url)
{
    QWidget *panel = Browser ? Browser->parentWidget() : nullptr;
    if (!panel)
        return;
    SetToolButtonHint(FindControlByClassAndName<QToolBar>(panel, "PreviewPanelToolBar"),
                      "PreviewPanelStatusBarButtonStar", QStringToWin(Url));
    if (auto *status = FindControlByClassAndName<QStatusBar>(panel, "PreviewPanelStatusBar"))
        status->showMessage(
            QString(Url).replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive));
}

void PreviewPanel::WidenNearRightEdge(QWidget *Content, int X)
{
    QWidget *panel = ActivePanel();
    if (!panel || !FindChildByName(m_form.Pages().ActivePage(), "PreviewPanelSplitter"))
        return;
    const int quarter = QuarterOfActivePage();
    if (X >= Content->width() - kEdgeZone && quarter > panel->width())
        SetWidth(panel, quarter);
}

bool PreviewPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *w = qobject_cast<QWidget *>(Watched);
    if (!w || (Event->type() != QEvent::MouseMove && Event->type() != QEvent::Enter))
        return false;
    if (w->objectName() == QLatin1String("PreviewPanel") ||
        w->objectName() == QLatin1String("PreviewPanelToolBar")) {
        // Entering counts too: the browser and the buttons cover most of
        // the panel and its tool bar.
        PreviewPanelMouseMove();
    } else if (QWidget *content = w->parentWidget();
               content && Event->type() == QEvent::MouseMove) {
        // A list's or a text page's view, near its right edge.
        WidenNearRightEdge(content, static_cast<QMouseEvent *>(Event)->position().toPoint().x());
    }
    return false;
}

} // namespace qdm
