/*
 * Builds and drives a side preview for each form page and for the journal page: a row in the
 * page's column that holds the page's content, a draggable splitter bar and a panel that starts
 * hidden. `CreatePreviewPanel` makes the row with a one-pixel hidden panel, and `AttachContent`
 * moves the content into that row. `Inside` fills the panel with its tool bar, browser and status
 * bar only the first time they are needed. `ShowDirectory` and `ShowTarget` navigate the browser
 * and size the panel, while the event filter and the button handlers act on whichever panel
 * `ActivePanel` picks. Form pages keep their panel and splitter in their `Parts`, and the journal
 * page's are kept in this object.
 */
#include "mainwindow/ui/PreviewPanel.h"

#include "core/Win1251.h"
#include "mainwindow/PreviewLocation.h"
#include "mainwindow/SoftCommands.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/PreviewBrowser.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/OpenPages.h"
#include "widgets/ControlProperties.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace qdm {
namespace {

// Fixed width of the splitter bar; `ShowTarget` restores it each time it shows a panel.
constexpr int kSplitterWidth = 10;
// Width of a shrunk but visible panel: a panel at or below it widens to a quarter of the page when
// the mouse reaches it, and a shown panel is raised to at least this width.
constexpr int kShrunkWidth = 100;
// How many pixels from the content's right edge a mouse move must be to widen the panel.
constexpr int kEdgeZone = 25;

// Clamps to at least 1, so a panel never gets zero or negative width; a null panel (no active
// page) is ignored.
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
        // Global coordinates keep the reference point fixed while the splitter itself moves as the
        // panel resizes.
        m_startX = e->globalPosition().toPoint().x();
        m_startWidth = m_panel->width();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // Only a drag with the left button resizes; plain hovering does nothing.
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const int page = parentWidget() ? parentWidget()->width() : 0;
        // Moving left widens: a start width of 200 at x 800, moved to x 750, gives 250.
        const int width = m_startWidth - (e->globalPosition().toPoint().x() - m_startX);
        // Capped at the page's width minus 50, so the content keeps some room; a page of 600
        // allows at most 550, and a page under 51 allows 1.
        SetWidth(m_panel, std::min(width, std::max(1, page - 50)));
        // The callback runs only while the panel is hidden, so its tool bar and browser exist
        // before it first becomes visible.
        if (m_panel->isHidden())
            m_beforeShow();
        m_panel->show();
    }

private:
    // The panel this bar resizes; both are children of the same page.
    QWidget *m_panel;
    std::function<void()> m_beforeShow;
    int m_startX = 0;
    int m_startWidth = 0;
};

// The panel and what is made inside it when it is first shown; the row that
// holds the page's content, the splitter and the panel.
class SidePanel : public QWidget {
public:
    // Row is the layout that holds the content, the splitter and the panel; `Attach` puts the
    // content at its front.
    SidePanel(QWidget *Page, QHBoxLayout *Row) : QWidget(Page), Row(Row)
    {
        setObjectName(QStringLiteral("PreviewPanel"));
    }

    QHBoxLayout *Row;
    // These stay null until `Inside` builds them; a non-null Browser marks a filled panel.
    QPointer<QToolBar> ToolBar;
    QPointer<PreviewBrowser> Browser;
    QPointer<QStatusBar> StatusBar;
};

SidePanel *PanelOf(const TMyTabSheet *Page)
{
    // Gives nullptr for a null page, or when the page's preview panel is null or not a SidePanel.
    return Page ? dynamic_cast<SidePanel *>(Page->Parts().PreviewPanel.data()) : nullptr;
}

// The tool button that copies the location shows it as its hint.
void ShowLocationHint(SidePanel *Panel, const std::string &Text)
{
    // The button is found by the object name that `Inside` gave it.
    SetToolButtonHint(Panel->ToolBar, "PreviewPanelStatusBarButtonStar", Text);
}

// Adds a tool button to the bar through an action; with a Name, both the button and its action
// carry that name.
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

PreviewPanel::PreviewPanel(FormPages &Pages, DesktopServices &Desktop, QObject *parent)
    : QObject(parent), m_pages(Pages), m_desktop(Desktop)
{
    // Registers this object with the pages' factory as its preview panel part.
    Pages.Factory().SetPreviewPanel(this);
}

void PreviewPanel::CreatePreviewPanel(TMyTabSheet *Page)
{
    if (Page)
        MakePanel(
            {Page, Page->Content(), Page->Parts().PreviewPanel, Page->Parts().PreviewSplitter});
}

// The page's column gets a row below what it holds, with the splitter and
// the panel; the content joins the row when it is attached.
void PreviewPanel::MakePanel(const Place &Where)
{
    // Without a vertical column layout no panel is made, and the stored panel pointer stays as it
    // was.
    auto *column = qobject_cast<QVBoxLayout *>(Where.Page->layout());
    if (!column)
        return;
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *panel = new SidePanel(Where.Page, row);
    auto *inside = new QVBoxLayout(panel);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    panel->setMouseTracking(true);
    panel->installEventFilter(this);
    // Starts one pixel wide and hidden; `SetWidth` never allows zero.
    SetWidth(panel, 1);
    panel->hide();
    // The drag fills the panel through `Inside` before it first shows it.
    auto *splitter = new PreviewSplitter(Where.Page, panel, [this, panel] { Inside(panel); });
    row->addWidget(splitter);
    row->addWidget(panel);
    // Stretch 1 lets the row take the column's remaining height.
    column->addLayout(row, 1);
    // Panel and Splitter refer to the pointers kept in the page's `Parts` or in
    // `m_journalPanel`/`m_journalSplitter`, so these assignments store the new widgets there.
    Where.Panel = panel;
    Where.Splitter = splitter;
}

PreviewBrowser *PreviewPanel::Inside(QWidget *Panel)
{
    // A null or foreign panel gives nullptr, which is how `Browser` reports a page without a
    // panel.
    auto *side = dynamic_cast<SidePanel *>(Panel);
    if (!side)
        return nullptr;
    // Built once; later calls return the existing browser.
    if (side->Browser)
        return side->Browser;
    auto *bar = new QToolBar(side);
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
    auto *browser = new PreviewBrowser(m_desktop, side);
    browser->setObjectName(QStringLiteral("PreviewBrowser"));
    // Each completed navigation updates the hint and the status bar of this browser's own panel.
    connect(browser, &PreviewBrowser::LocationShown, this,
            [this, browser](const QString &url) { PreviewBrowserNavigateComplete(browser, url); });
    auto *status = new QStatusBar(side);
    status->setObjectName(QStringLiteral("PreviewPanelStatusBar"));
    status->setSizeGripEnabled(false);
    // Relies on the vertical layout that `MakePanel` set on the panel.
    auto *inside = qobject_cast<QVBoxLayout *>(side->layout());
    inside->addWidget(bar);
    inside->addWidget(browser, 1);
    inside->addWidget(status);
    // The tool bar is watched so that the mouse over it widens a shrunk panel, as the panel's own
    // filter does.
    bar->setMouseTracking(true);
    bar->installEventFilter(this);
    side->ToolBar = bar;
    side->Browser = browser;
    side->StatusBar = status;
    return browser;
}

void PreviewPanel::AttachContent(TMyTabSheet *Page)
{
    if (Page)
        Attach({Page, Page->Content(), Page->Parts().PreviewPanel, Page->Parts().PreviewSplitter});
}

void PreviewPanel::Attach(const Place &Where)
{
    auto *panel = dynamic_cast<SidePanel *>(Where.Panel.data());
    auto *column = qobject_cast<QVBoxLayout *>(Where.Page->layout());
    // A page without a panel, content or column layout is left unchanged.
    if (!panel || !Where.Content || !column)
        return;
    // The content leaves the column and goes to index 0 of the row, left of the splitter, with
    // stretch 1 so it takes the width the panel does not.
    column->removeWidget(Where.Content);
    panel->Row->insertWidget(0, Where.Content, 1);
    // For a scroll area the viewport receives the mouse moves, so it is tracked and filtered for
    // near-edge widening; other content gets no filter.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(Where.Content)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

PreviewBrowser *PreviewPanel::Browser(TMyTabSheet *Page)
{
    return Inside(PanelOf(Page));
}

std::optional<PreviewPanel::Place> PreviewPanel::ActivePlace()
{
    // The active form sheet comes first; otherwise the journal page, and only while the model
    // reports the journal as active.
    if (TMyTabSheet *sheet = m_pages.ActiveSheet())
        return Place{sheet, sheet->Content(), sheet->Parts().PreviewPanel,
                     sheet->Parts().PreviewSplitter};
    QWidget *journal = m_pages.Model().JournalActive() ? m_pages.JournalPage() : nullptr;
    if (!journal || !journal->layout())
        return std::nullopt;
    // The journal's grid, as long as it is the page's only content.
    QLayoutItem *first = journal->layout()->itemAt(0);
    // The content is looked up only while the journal has no panel, because `ShowTarget` attaches
    // it only then.
    QWidget *content = m_journalPanel || !first ? nullptr : first->widget();
    return Place{journal, content, m_journalPanel, m_journalSplitter};
}

QWidget *PreviewPanel::ActivePanel() const
{
    if (const TMyTabSheet *sheet = m_pages.ActiveSheet())
        return PanelOf(sheet);
    // With no form sheet active, the journal's panel counts only while the journal is active.
    return m_pages.Model().JournalActive() ? m_journalPanel.data() : nullptr;
}

int PreviewPanel::QuarterOfActivePage() const
{
    const QWidget *panel = ActivePanel();
    const QWidget *page = panel ? panel->parentWidget() : nullptr;
    // A quarter of the page's contents width, so 1000 gives 250; without a panel it gives 0, which
    // `SetWidth` raises to 1.
    return page ? page->contentsRect().width() / 4 : 0;
}

void PreviewPanel::ShowDirectory(const std::string &Path)
{
    TMyTabSheet *page = m_pages.ActiveSheet();
    SidePanel *panel = PanelOf(page);
    if (!panel)
        return;
    // The splitter is shown even for a path that is not a directory, so the panel can still be
    // dragged open.
    if (QWidget *splitter = page->Parts().PreviewSplitter)
        splitter->show();
    // A missing path or a file collapses the panel to one hidden pixel.
    if (!QFileInfo(WinToQString(Path)).isDir()) {
        SetWidth(panel, 1);
        panel->hide();
        return;
    }
    PreviewBrowser *browser = Inside(panel);
    // A panel narrower than 100, the hidden one-pixel panel included, becomes 100 wide; a wider
    // one keeps its width.
    if (panel->width() < kShrunkWidth)
        SetWidth(panel, kShrunkWidth);
    browser->Navigate(Path);
    ShowLocationHint(panel, "Copy to clipboard " + Path);
    // Remembered so that the home button returns here.
    browser->SetHome(Path);
    browser->setToolTip(WinToQString(Path));
    panel->show();
}

void PreviewPanel::ShowTarget(const std::string &Target, TargetWidth Width)
{
    const std::optional<Place> place = ActivePlace();
    if (!place)
        return;
    // Place holds references, so after `MakePanel` the `place->Panel` pointer is the new panel.
    if (!place->Panel) {
        MakePanel(*place);
        Attach(*place);
    }
    auto *panel = dynamic_cast<SidePanel *>(place->Panel.data());
    PreviewBrowser *browser = Inside(panel);
    // Null when no panel could be made, for example on a page without a column layout.
    if (!browser)
        return;
    const PreviewBrowser::Shown shown = browser->Navigate(Target);
    // A target opened outside leaves the panel as it was.
    if (shown == PreviewBrowser::Shown::InDesktopBrowser)
        return;
    // The not-found and too-large cases still show the panel, with the message in its status bar.
    if (shown == PreviewBrowser::Shown::NotFound && panel->StatusBar)
        panel->StatusBar->showMessage(
            WinToQString(ShellFailureMessage(ShellOutcome::FileNotFound, false, Target)));
    if (shown == PreviewBrowser::Shown::TooLarge && panel->StatusBar)
        panel->StatusBar->showMessage(
            WinToQString("Файл велик для боковой панели и не показан: "_w + Target));
    // QuarterOfPage always sets the width, even when that is narrower than the current one.
    if (Width == TargetWidth::QuarterOfPage)
        SetWidth(panel, QuarterOfActivePage());
    else if (panel->width() < kShrunkWidth)
        SetWidth(panel, kShrunkWidth);
    panel->show();
    if (QWidget *splitter = place->Splitter) {
        splitter->setFixedWidth(kSplitterWidth);
        splitter->show();
    }
}

void PreviewPanel::PreviewPanelMouseMove()
{
    QWidget *panel = ActivePanel();
    // "At most" includes the one-pixel panel: on a page 800 wide, a panel of 100 becomes 200.
    if (panel && panel->width() <= kShrunkWidth)
        SetWidth(panel, QuarterOfActivePage());
}

void PreviewPanel::PreviewPanelStatusBarButtonRightClick()
{
    // Nothing happens without an active panel, because `SetWidth` ignores null.
    SetWidth(ActivePanel(), kShrunkWidth);
}

void PreviewPanel::PreviewPanelToolBarButtonHomeClick()
{
    auto *panel = dynamic_cast<SidePanel *>(ActivePanel());
    // Before a directory was shown there is nowhere to go back to.
    if (!panel || !panel->Browser || panel->Browser->Home().empty())
        return;
    panel->Browser->Navigate(panel->Browser->Home());
    ShowLocationHint(panel, "Copy to clipboard " + panel->Browser->Home());
}

void PreviewPanel::PreviewPanelStatusBarButtonStarClick()
{
    auto *panel = dynamic_cast<SidePanel *>(ActivePanel());
    PreviewBrowser *browser = panel ? panel->Browser.data() : nullptr;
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
    // `Inside` creates the browser with the SidePanel as its parent, which is how the panel is
    // found.
    auto *panel = dynamic_cast<SidePanel *>(Browser ? Browser->parentWidget() : nullptr);
    if (!panel)
        return;
    ShowLocationHint(panel, QStringToWin(Url));
    // The status bar shows "%20" as spaces, while the hint keeps the URL as it came.
    if (panel->StatusBar)
        panel->StatusBar->showMessage(
            QString(Url).replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive));
}

void PreviewPanel::WidenNearRightEdge(QWidget *Content, int X)
{
    QWidget *panel = ActivePanel();
    if (!panel)
        return;
    const int quarter = QuarterOfActivePage();
    // On content 800 wide, x must be at least 775; the panel only ever widens here, never narrows.
    if (X >= Content->width() - kEdgeZone && quarter > panel->width())
        SetWidth(panel, quarter);
}

bool PreviewPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *w = qobject_cast<QWidget *>(Watched);
    // Only mouse moves and entering are handled, and the filter never consumes an event.
    if (!w || (Event->type() != QEvent::MouseMove && Event->type() != QEvent::Enter))
        return false;
    const auto *panel = dynamic_cast<SidePanel *>(w);
    const auto *ofBar = dynamic_cast<SidePanel *>(w->parentWidget());
    // The panel itself, or the tool bar of a panel; every other watched widget is a scroll area's
    // viewport.
    if (panel || (ofBar && ofBar->ToolBar == w)) {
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
