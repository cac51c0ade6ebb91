// The preview control: one page of a print job shown as a sheet of paper
// with a drop shadow in a scrolling area, at a whole-page fit, a page-width
// fit or a zoom percentage.
//
// The page is drawn by the job only in `Update` (a change of job, page, view
// mode, scale, shadow, size, or the job's own update cycle), into a
// recording in printer pixels. Painting, scrolling and dragging replay just
// the part of the recording that is visible, scaled to the sheet, so a
// 1000 percent view costs no more memory than a small one.
//
// The status bar, zoom box and tool bar (TPreviewStatusBar.h,
// TPreviewComboBox.h, TPreviewToolbar.h) link themselves to a preview and
// are updated after every rendering.
#pragma once

#include "printing/PageRecording.h"
#include "printing/PreviewSizing.h"
#include "printing/TCustomPrintJob.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qdm {

class TCustomPreview;

// A control that follows a preview: it links itself to its preview, which
// calls its `Update` after every rendering.
class PreviewLinkedControl {
public:
    virtual ~PreviewLinkedControl();
    TCustomPreview *Preview() const { return m_preview; }
    // Unlinks from the old preview, links to `preview`, then `Update`.
    void SetPreview(TCustomPreview *preview);
    // Re-read the preview after it rendered.
    virtual void Update() = 0;
    // The preview is being destroyed: forget it.
    void PreviewDestroyed(TCustomPreview *preview);

private:
    TCustomPreview *m_preview = nullptr;
};

// The sheet: paper, shadow and the page picture.
class TDrawPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDrawPanel(TCustomPreview *preview, QWidget *parent);
    // The paper's rectangle inside the sheet (the sheet less its shadow).
    QRect PaperRect() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void PaintPage(QPainter &p, const QRect &exposed, const QRect &inner);
    void PaintPrintableFrame(QPainter &p, const QRect &paper);

    TCustomPreview *m_preview;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

// The scrolling area: scroll ranges are set by the preview, and the sheet
// follows the scroll positions.
class TSpecialScrollBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TSpecialScrollBox(TCustomPreview *preview);
    // The content size (sheet plus margins) in each direction; 0 for none.
    void SetRanges(int horz, int vert);
    int HorzRange() const { return m_horzRange; }
    int VertRange() const { return m_vertRange; }
    void PlaceSheet(QWidget *sheet, int left, int top);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    void Reposition();

    TCustomPreview *m_preview;
    QWidget *m_sheet = nullptr;
    int m_sheetLeft = 0;
    int m_sheetTop = 0;
    int m_horzRange = 0;
    int m_vertRange = 0;
};

class TCustomPreview : public QWidget, public PreviewLink {
    Q_OBJECT
public:
    explicit TCustomPreview(QWidget *parent = nullptr);
    ~TCustomPreview() override;

    TCustomPrintJob *PrintJob() const { return m_job; }
    // Links the preview to `job`, back to page 1.
    void SetPrintJob(TCustomPrintJob *job);

    // Background of the scrolling area and of the sheet's corners.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &c);
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor &c);
    // Shadow offset, 0 to 100 screen pixels.
    int ShadowSize() const { return m_shadowSize; }
    void SetShadowSize(int v);
    TViewMode ViewMode() const { return m_viewMode; }
    void SetViewMode(TViewMode v);
    // Zoom in percent: set by the user only in `vmCustom`; the fit modes
    // store the scale they reach.
    int ViewScale() const { return m_viewScale; }
    void SetViewScale(int v);
    // Page shown, 1 to the job's page count.
    int PageIndex() const { return m_pageIndex; }
    void SetPageIndex(int v);
    bool ScrollTracking() const { return m_scrollTracking; }
    void SetScrollTracking(bool v);
    // Dragging the sheet with the mouse scrolls the view.
    bool DragScroll() const { return m_dragScroll; }
    void SetDragScroll(bool v) { m_dragScroll = v; }
    void SetSheetCursor(const QCursor &c);

signals:
    // After each rendering.
    void Updated();
    // After every assignment of `PageIndex`.
    void PageChanged();

public:
    // Sizes the sheet for the view mode, renders the page, updates the
    // linked controls. Without a job or a printer the sheet is hidden.
    void Update() override;
    void JobDestroyed(TCustomPrintJob *job) override;
    void ZoomIn();
    void ZoomOut();
    std::string GetScaleText() const;
    std::string GetPageText() const;

    void AddLinkedControl(PreviewLinkedControl *c);
    void RemoveLinkedControl(PreviewLinkedControl *c);

    TSpecialScrollBox *ScrollBox() const { return m_scrollBox; }
    TDrawPanel *Sheet() const { return m_sheet; }
    // The page as last rendered (page pixels), or nullptr.
    const PageRecording *Recording() const { return m_recording.get(); }
    // The job that drew the recording.
    TCustomPrintJob *RecordedJob() const { return m_recordedJob; }

    // Scrolling area resized: place the sheet again.
    void ViewportResized();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool HandleKey(QKeyEvent *e);
    void SizeSheet(TCustomPrintJob &job);
    void Render(TCustomPrintJob &job);
    void UpdateLinked();

    TCustomPrintJob *m_job = nullptr;
    QColor m_color{0x80, 0x80, 0x80};
    QColor m_shadowColor{0x40, 0x40, 0x40};
    int m_shadowSize = 8;
    TViewMode m_viewMode = vmWholePage;
    int m_viewScale = 0;
    int m_pageIndex = 1;
    bool m_scrollTracking = false;
    bool m_dragScroll = false;
    bool m_inUpdate = false;
    TSpecialScrollBox *m_scrollBox;
    TDrawPanel *m_sheet;
    std::unique_ptr<PageRecording> m_recording;
    TCustomPrintJob *m_recordedJob = nullptr;
    std::vector<PreviewLinkedControl *> m_linked;
};

class TPreview : public TCustomPreview {
    Q_OBJECT
public:
    using TCustomPreview::TCustomPreview;
};

} // namespace qdm
