// The side preview of a form page: a panel along the page's right edge with
// a tool bar, a browser (mainwindow/ui/PreviewBrowser.h) and a status bar,
// and a splitter bar the user drags to widen it. Made hidden and one pixel
// wide with every page (`CreatePreviewPanel`), its tool bar, browser and
// status bar the first time it is shown (most pages never show it); shown
// for the directory of a clicked line (`ShowDirectory`), for a side-panel
// program of a soft command or an exported document (`ShowTarget`) and by a
// drag of the splitter.
//
// Controls, named as their components: "PreviewPanel", "PreviewPanelToolBar"
// (with "PreviewPanelStatusBarButtonStar"), "PreviewPanelStatusBar",
// "PreviewBrowser", "PreviewPanelSplitter". The page keeps the panel and the
// splitter among its controls (`TMyTabSheet::Parts`); the panel keeps what
// is inside it.
#pragma once

#include "mainwindow/ui/FormPagePanelParts.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <string>

class QWidget;

namespace qdm {

class DesktopServices;
class FormPages;
class PreviewBrowser;

class PreviewPanel : public QObject, public PreviewPanelPart {
    Q_OBJECT
public:
    // Joins the side preview's part to the pages' factory.
    PreviewPanel(FormPages &Pages, DesktopServices &Desktop, QObject *parent = nullptr);

    void CreatePreviewPanel(TMyTabSheet *Page) override;
    // The browser of the page's panel, its tool bar, browser and status bar
    // made when they are not yet; nullptr for a page without a panel.
    PreviewBrowser *Browser(TMyTabSheet *Page);
    // The page's content goes to the left of the splitter; moving the mouse
    // near its right edge widens the panel.
    void AttachContent(TMyTabSheet *Page);

    // On the active page: an existing directory in the panel (at least 100
    // pixels wide); anything else hides the panel.
    void ShowDirectory(const std::string &Path);
    // How wide `ShowTarget` makes the panel: a quarter of the page, or at
    // least 100 pixels (a wider panel keeps its width: an exported document).
    enum class TargetWidth { QuarterOfPage, AtLeastShrunk };
    // On the active page, form or journal (a panel made when it has none;
    // the journal page's is kept here):
    // Target in the panel, as wide as Width says.
    void ShowTarget(const std::string &Target, TargetWidth Width = TargetWidth::QuarterOfPage);

    // The handlers, each on the panel of the active page.
    // The mouse over the panel or its tool bar: a panel of at most 100
    // pixels gets a quarter of the page's width.
    void PreviewPanelMouseMove();
    void PreviewPanelStatusBarButtonRightClick(); // shrink to 100 pixels
    void PreviewPanelToolBarButtonHomeClick();    // back to the last directory
    void PreviewPanelStatusBarButtonStarClick();  // the location to the clipboard
    void PreviewBrowserNavigateComplete(QWidget *Browser, const QString &Url);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // A page that holds a side preview: the page, what it shows, and where
    // its panel and splitter are kept.
    struct Place {
        QWidget *Page;
        QWidget *Content;
        QPointer<QWidget> &Panel;
        QPointer<QWidget> &Splitter;
    };
    void MakePanel(const Place &Where);
    void Attach(const Place &Where);
    std::optional<Place> ActivePlace();
    QWidget *ActivePanel() const;
    PreviewBrowser *Inside(QWidget *Panel);
    int QuarterOfActivePage() const;
    void WidenNearRightEdge(QWidget *Content, int X);

    FormPages &m_pages;
    DesktopServices &m_desktop;
    QPointer<QWidget> m_journalPanel;
    QPointer<QWidget> m_journalSplitter;
};

} // namespace qdm
