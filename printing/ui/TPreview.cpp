/*
 * Shows one page of a print job, scaled on screen, inside a scroll area. TCustomPreview owns a
 * TSpecialScrollBox and a TDrawPanel (the sheet) placed on its viewport. Update sizes the sheet
 * through LayoutSheet, records the current page into a PageRecording with the job's DrawPage, and
 * then updates every linked control. The sheet's paintEvent replays that recording, scaled to its
 * paper, and whites out the area the printer cannot print. Keys reaching the preview, the scroll
 * box, its viewport or the sheet all go to HandleKey, and dragging on the sheet scrolls it.
 */
#include "printing/ui/TPreview.h"

#include "printing/PrintTexts.h"
#include "printing/ui/QtPageCanvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <exception>

namespace qdm {
namespace {

void SetBackground(QWidget *w, const QColor &c)
{
    // Both Window and Base are set, and the background is auto-filled, so the widget is painted in
    // this colour whichever role its style uses.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Sets a flag for the length of a scope.
class FlagScope {
public:
    // The flag is cleared when the scope ends, including when it ends by an exception.
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

// ---- PreviewLinkedControl ------------------------------------------------------------

PreviewLinkedControl::~PreviewLinkedControl()
{
    // Unregisters itself so the preview keeps no pointer to a destroyed control.
    if (m_preview)
        m_preview->RemoveLinkedControl(this);
}

void PreviewLinkedControl::SetPreview(TCustomPreview *preview)
{
    // Registration moves from the old preview to the new one before the control refreshes.
    if (m_preview)
        m_preview->RemoveLinkedControl(this);
    m_preview = preview;
    if (m_preview)
        m_preview->AddLinkedControl(this);
    Update();
}

void PreviewLinkedControl::PreviewDestroyed(TCustomPreview *preview)
{
    // Only forgets the preview; it does not unregister, because the preview's destructor calls
    // this while it is iterating its list.
    if (preview == m_preview)
        m_preview = nullptr;
}

// ---- TDrawPanel -------------------------------------------------------------------

TDrawPanel::TDrawPanel(TCustomPreview *preview, QWidget *parent)
    : QWidget(parent), m_preview(preview)
{
    setObjectName(QStringLiteral("DrawPanel"));
    // A placeholder geometry only; SizeSheet resizes the sheet and the scroll box positions it.
    setGeometry(8, 8, 46, 67);
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills every exposed pixel itself, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TDrawPanel::PaperRect() const
{
    // The shadow strip on the right and bottom is not part of the paper. The result is clamped so
    // a small widget gives an empty rectangle, not a negative one.
    const int shadow = m_preview->ShadowSize();
    return QRect(0, 0, std::max(0, width() - shadow), std::max(0, height() - shadow));
}

void TDrawPanel::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QRect exposed = e->rect();
    p.fillRect(exposed, m_preview->Color());
    if (!m_preview->PrintJob() || !m_preview->Recording() || !m_preview->RecordedJob())
        return;
    const int shadow = m_preview->ShadowSize();
    const QRect paper = PaperRect();
    // The shadow is a paper-sized rectangle offset by `shadow`, and the paper is painted over it.
    // With a width of 200 and a shadow of 4, only columns 196 to 199 remain shadow.
    if (shadow > 0)
        p.fillRect(QRect(shadow, shadow, width() - shadow, height() - shadow),
                   m_preview->ShadowColor());
    p.fillRect(paper, Qt::white);
    // The page is drawn one pixel inside the paper, leaving room for the frame.
    PaintPage(p, exposed, paper.adjusted(1, 1, -1, -1));
    PaintPrintableFrame(p, paper);
}

// The recorded page stretched onto `inner`; only the operations that meet
// the exposed part are replayed.
void TDrawPanel::PaintPage(QPainter &p, const QRect &exposed, const QRect &inner)
{
    const PageRecording &rec = *m_preview->Recording();
    const QRect area = inner & exposed;
    if (area.isEmpty() || rec.Width() <= 0 || rec.Height() <= 0)
        return;
    // Widget pixels per page pixel. A 400-pixel inner width for a 4800-pixel page gives 1/12.
    const double sx = inner.width() / static_cast<double>(rec.Width());
    const double sy = inner.height() / static_cast<double>(rec.Height());
    // The exposed area in page pixels, padded by one on each side against rounding. An area
    // starting 120 pixels into `inner` at sx 1/12 gives a left of 1439.
    const PxRect visible{static_cast<int>(std::floor((area.left() - inner.left()) / sx)) - 1,
                         static_cast<int>(std::floor((area.top() - inner.top()) / sy)) - 1,
                         static_cast<int>(std::ceil((area.right() + 1 - inner.left()) / sx)) + 1,
                         static_cast<int>(std::ceil((area.bottom() + 1 - inner.top()) / sy)) + 1};
    p.save();
    p.setClipRect(area);
    p.translate(inner.topLeft());
    p.scale(sx, sy);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The recorded job's measurer is used so text is placed with the metrics used when recording.
    // The canvas clips in page pixels to `visible`, after the transform.
    QPainterCanvas canvas(p, m_preview->RecordedJob()->Printer().Measurer(),
                          QRectF(visible.left, visible.top, visible.width(), visible.height()));
    rec.Play(canvas, visible);
    p.restore();
}

// The black frame of the paper, and white over what lies outside the
// printer's printable area.
void TDrawPanel::PaintPrintableFrame(QPainter &p, const QRect &paper)
{
    const PageRecording &rec = *m_preview->Recording();
    const PrinterFacts f = m_preview->RecordedJob()->Facts();
    const std::int64_t w = paper.width();
    const std::int64_t h = paper.height();
    // At least 1 prevents a division by zero. The 64-bit products do not overflow for large device
    // resolutions.
    const std::int64_t pw = std::max(1, rec.Width());
    const std::int64_t ph = std::max(1, rec.Height());
    // Printer offsets scaled to the paper. OffsetX 100 on a 4800-pixel page and 400-pixel paper
    // gives 8 pixels past the frame.
    const int left = paper.left() + 1 + static_cast<int>(f.OffsetX * w / pw);
    const int top = paper.top() + 1 + static_cast<int>(f.OffsetY * h / ph);
    const int right = left + static_cast<int>(f.HorzRes * w / pw);
    const int bottom = top + static_cast<int>(f.VertRes * h / ph);
    // Never over the frame itself, even where the device prints to the edge.
    const QRect printable =
        QRect(left, top, right - left, bottom - top) & paper.adjusted(1, 1, -1, -1);
    p.save();
    // Clipping to the paper minus the printable area means the white brush covers only the margin
    // the device cannot print, plus the frame line.
    p.setClipRegion(QRegion(paper).subtracted(QRegion(printable)));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    // Shrunk by one because a rectangle drawn with a pen covers one more pixel in width and
    // height.
    p.drawRect(paper.adjusted(0, 0, -1, -1));
    p.restore();
}

void TDrawPanel::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    // Focus moves to the preview, so later keys reach HandleKey.
    m_preview->setFocus(Qt::MouseFocusReason);
    if (m_preview->DragScroll() && e->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragFrom = e->position().toPoint();
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
    }
}

void TDrawPanel::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    if (!m_dragging)
        return;
    QScrollBar *h = m_preview->ScrollBox()->horizontalScrollBar();
    QScrollBar *v = m_preview->ScrollBox()->verticalScrollBar();
    const QPoint at = e->position().toPoint();
    // Events are in sheet coordinates and the sheet moves with the scroll. Dragging 10 pixels
    // right lowers the value by 10, which moves the sheet 10 right under the cursor, so m_dragFrom
    // stays a valid anchor.
    h->setValue(h->value() - at.x() + m_dragFrom.x());
    v->setValue(v->value() - at.y() + m_dragFrom.y());
}

void TDrawPanel::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_dragging) {
        m_dragging = false;
        // Restored only when a drag set it, keeping the override cursors paired.
        QApplication::restoreOverrideCursor();
    }
    QWidget::mouseReleaseEvent(e);
}

// ---- TSpecialScrollBox -----------------------------------------------------------------

TSpecialScrollBox::TSpecialScrollBox(TCustomPreview *preview)
    : QAbstractScrollArea(preview), m_preview(preview)
{
    setObjectName(QStringLiteral("SpecialScrollBox"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // Neither the scroll box nor its viewport takes focus, so the keyboard stays with the preview.
    viewport()->setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);
}

void TSpecialScrollBox::SetRanges(int horz, int vert)
{
    // The ranges are content sizes. The scroll maximum is the range minus the viewport, so a
    // 1000-pixel range in a 600-pixel viewport scrolls to 400.
    m_horzRange = std::max(0, horz);
    m_vertRange = std::max(0, vert);
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setPageStep(std::max(1, vp.width()));
    verticalScrollBar()->setPageStep(std::max(1, vp.height()));
    horizontalScrollBar()->setRange(0, std::max(0, m_horzRange - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_vertRange - vp.height()));
}

void TSpecialScrollBox::PlaceSheet(QWidget *sheet, int left, int top)
{
    m_sheet = sheet;
    m_sheetLeft = left;
    m_sheetTop = top;
    Reposition();
}

void TSpecialScrollBox::Reposition()
{
    // The sheet is moved by hand against the scroll values instead of scrolling viewport contents.
    if (m_sheet)
        m_sheet->move(m_sheetLeft - horizontalScrollBar()->value(),
                      m_sheetTop - verticalScrollBar()->value());
}

void TSpecialScrollBox::scrollContentsBy(int, int)
{
    // The deltas are ignored, because Reposition places the sheet from absolute values.
    Reposition();
}

void TSpecialScrollBox::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    SetRanges(m_horzRange, m_vertRange);
}

bool TSpecialScrollBox::viewportEvent(QEvent *e)
{
    const bool r = QAbstractScrollArea::viewportEvent(e);
    // A viewport resize (scroll bars coming or going) changes the maximum values, and the preview
    // may need to lay the sheet out again.
    if (e->type() == QEvent::Resize) {
        SetRanges(m_horzRange, m_vertRange);
        m_preview->ViewportResized();
    }
    return r;
}

// ---- TCustomPreview ---------------------------------------------------------------------

TCustomPreview::TCustomPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Preview"));
    setFocusPolicy(Qt::StrongFocus);
    resize(100, 150);
    m_scrollBox = new TSpecialScrollBox(this);
    // As a child of the viewport, the sheet is clipped to it. Qt parents own both widgets.
    m_sheet = new TDrawPanel(this, m_scrollBox->viewport());
    m_sheet->hide();
    // Key presses sent to these children also reach HandleKey through eventFilter.
    for (QObject *o :
         {static_cast<QObject *>(m_scrollBox), static_cast<QObject *>(m_scrollBox->viewport()),
          static_cast<QObject *>(m_sheet)})
        o->installEventFilter(this);
    SetColor(m_color);
    Update();
}

TCustomPreview::~TCustomPreview()
{
    if (m_job)
        m_job->RemovePreview(this);
    // Iterates over a copy, so the loop does not depend on m_linked being unchanged by the calls.
    const std::vector<PreviewLinkedControl *> linked = m_linked;
    for (PreviewLinkedControl *c : linked)
        c->PreviewDestroyed(this);
}

void TCustomPreview::SetPrintJob(TCustomPrintJob *job)
{
    if (job == m_job)
        return;
    if (m_job)
        m_job->RemovePreview(this);
    m_job = job;
    // The old job's recording and its recorded job are dropped together, so PaintPage never
    // replays a page from the wrong job.
    m_recording.reset();
    m_recordedJob = nullptr;
    if (m_job)
        m_job->AddPreview(this);
    // A new job starts at page 1. PageChanged is emitted even when the job is null.
    m_pageIndex = 1;
    emit PageChanged();
    m_sheet->setVisible(m_job != nullptr);
    Update();
}

void TCustomPreview::SetColor(const QColor &c)
{
    m_color = c;
    SetBackground(m_scrollBox->viewport(), c);
    m_sheet->update();
}

void TCustomPreview::SetShadowColor(const QColor &c)
{
    m_shadowColor = c;
    m_sheet->update();
}

void TCustomPreview::SetShadowSize(int v)
{
    // Clamped to 0–100, and an unchanged size does not trigger a relayout.
    v = std::clamp(v, 0, 100);
    if (v == m_shadowSize)
        return;
    m_shadowSize = v;
    Update();
}

void TCustomPreview::SetViewMode(TViewMode v)
{
    if (v == m_viewMode)
        return;
    m_viewMode = v;
    // SetViewScale acts only in vmCustom, so switching to custom re-checks the current scale
    // against ClampViewScale.
    SetViewScale(m_viewScale);
    Update();
}

void TCustomPreview::SetViewScale(int v)
{
    // In other modes LayoutSheet sets the scale, and SizeSheet stores it.
    if (m_viewMode != vmCustom)
        return;
    v = ClampViewScale(v);
    if (v == m_viewScale)
        return;
    m_viewScale = v;
    Update();
}

void TCustomPreview::SetPageIndex(int v)
{
    const int count = m_job ? m_job->PageCount() : 1;
    // The index is clamped to the job's pages. With 5 pages, 9 becomes 5; with no job, any value
    // becomes 1. PageChanged is emitted even when the index is unchanged.
    v = std::clamp(v, 1, std::max(1, count));
    if (v != m_pageIndex) {
        m_pageIndex = v;
        // A new page is shown from its top-left corner.
        m_scrollBox->horizontalScrollBar()->setValue(0);
        m_scrollBox->verticalScrollBar()->setValue(0);
        Update();
    }
    emit PageChanged();
}

void TCustomPreview::SetScrollTracking(bool v)
{
    m_scrollTracking = v;
    m_scrollBox->horizontalScrollBar()->setTracking(v);
    m_scrollBox->verticalScrollBar()->setTracking(v);
}

void TCustomPreview::SetSheetCursor(const QCursor &c)
{
    m_sheet->setCursor(c);
}

void TCustomPreview::ZoomIn()
{
    // Switches mode first, otherwise SetViewScale would ignore the new step.
    SetViewMode(vmCustom);
    SetViewScale(NextZoomStep(m_viewScale));
}

void TCustomPreview::ZoomOut()
{
    SetViewMode(vmCustom);
    SetViewScale(PreviousZoomStep(m_viewScale));
}

std::string TCustomPreview::GetScaleText() const
{
    return ScaleText(m_viewMode, m_viewScale);
}

std::string TCustomPreview::GetPageText() const
{
    return m_job ? PageOfText(m_pageIndex, m_job->PageCount()) : std::string();
}

void TCustomPreview::AddLinkedControl(PreviewLinkedControl *c)
{
    // Null pointers and duplicates are not added.
    if (c && std::find(m_linked.begin(), m_linked.end(), c) == m_linked.end())
        m_linked.push_back(c);
}

void TCustomPreview::RemoveLinkedControl(PreviewLinkedControl *c)
{
    m_linked.erase(std::remove(m_linked.begin(), m_linked.end(), c), m_linked.end());
}

void TCustomPreview::JobDestroyed(TCustomPrintJob *job)
{
    if (job != m_job)
        return;
    // The job is already being destroyed, so RemovePreview is not called on it.
    m_job = nullptr;
    m_recording.reset();
    m_recordedJob = nullptr;
    m_sheet->hide();
}

void TCustomPreview::SizeSheet(TCustomPrintJob &job)
{
    const PrinterFacts facts = job.Facts();
    const PxRect page = job.GetPageRect();
    SheetInput in;
    in.Mode = m_viewMode;
    in.ViewScale = m_viewScale;
    in.Shadow = m_shadowSize;
    in.ClientWidth = m_scrollBox->viewport()->width();
    in.ClientHeight = m_scrollBox->viewport()->height();
    in.OuterWidth = m_scrollBox->width();
    // The scroll bar width lets LayoutSheet allow for bars that may appear.
    in.ScrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    in.PageWidth = page.width();
    in.PageHeight = page.height();
    in.ScreenDpi = logicalDpiX();
    in.PrinterDpi = facts.DpiX;
    const SheetLayout s = LayoutSheet(in);
    m_sheet->resize(s.Width, s.Height);
    m_scrollBox->SetRanges(s.HorzRange, s.VertRange);
    // LayoutSheet decides when a scroll position no longer applies to the new layout.
    if (s.ResetHorz)
        m_scrollBox->horizontalScrollBar()->setValue(0);
    if (s.ResetVert)
        m_scrollBox->verticalScrollBar()->setValue(0);
    m_scrollBox->PlaceSheet(m_sheet, s.Left, s.Top);
    // In fit modes the scale LayoutSheet chose is kept, so the scale text and ZoomIn/ZoomOut start
    // from it.
    if (m_viewMode != vmCustom)
        m_viewScale = s.Scale;
}

void TCustomPreview::Render(TCustomPrintJob &job)
{
    // The page size is refreshed before the page rectangle is read.
    job.UpdatePageSize();
    const PxRect page = job.GetPageRect();
    // A fresh recording each time, sized to the page and measured with the page job's printer.
    m_recording = std::make_unique<PageRecording>(job.Printer().Measurer());
    m_recording->Clear(page.width(), page.height());
    m_recordedJob = &job;
    // The page is drawn through the previewed job. `job` (from GetPageJob) supplies the size, and
    // its facts and measurer are used later by the paint.
    m_job->DrawPage(*m_recording, m_pageIndex, kTargetPreview);
    m_sheet->update();
    m_sheet->show();
}

void TCustomPreview::UpdateLinked()
{
    const std::vector<PreviewLinkedControl *> linked = m_linked;
    for (PreviewLinkedControl *c : linked) {
        try {
            c->Update();
        } catch (...) {
            // One control failing leaves the others up to date.
        }
    }
}

void TCustomPreview::Update()
{
    // With no job or no available printer, the sheet is hidden and nothing else changes.
    if (!m_job || !m_job->PrinterAvailable()) {
        m_sheet->hide();
        return;
    }
    // The page count may have shrunk since the index was set.
    if (m_pageIndex > m_job->PageCount())
        m_pageIndex = std::max(1, m_job->PageCount());
    // Prevents the viewport resizes caused by SizeSheet from re-entering Update through
    // ViewportResized.
    FlagScope updating(m_inUpdate);
    SetBackground(m_sheet, m_color);
    TCustomPrintJob &job = *m_job->GetPageJob(m_pageIndex);
    std::exception_ptr failure;
    try {
        // Scroll bars coming or going change the client area: size again
        // until it stays.
        for (int pass = 0; pass < 3; ++pass) {
            // At most three passes, in case scroll bars keep toggling.
            const QSize before = m_scrollBox->viewport()->size();
            SizeSheet(job);
            if (m_scrollBox->viewport()->size() == before)
                break;
        }
    } catch (...) {
        // A sizing failure is held back so the page is still rendered; it is then rethrown, which
        // skips the linked controls and Updated.
        failure = std::current_exception();
    }
    Render(job);
    if (failure)
        std::rethrow_exception(failure);
    UpdateLinked();
    emit Updated();
}

void TCustomPreview::ViewportResized()
{
    // Ignored during Update and while the sheet is hidden.
    if (!m_inUpdate && m_job && !m_sheet->isHidden())
        Update();
}

void TCustomPreview::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The scroll box always fills the preview.
    m_scrollBox->setGeometry(rect());
    Update();
}

bool TCustomPreview::HandleKey(QKeyEvent *e)
{
    QScrollBar *v = m_scrollBox->verticalScrollBar();
    QScrollBar *h = m_scrollBox->horizontalScrollBar();
    // The vertical single step (8) is used for both directions, and as the overlap kept by
    // screen-sized moves.
    const int step = v->singleStep();
    const int clientW = m_scrollBox->viewport()->width();
    const int clientH = m_scrollBox->viewport()->height();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageUp:
        // Ctrl jumps to the top. At the top, the previous page is shown; otherwise the view moves
        // up a screen minus one step, which is 592 for a 600-pixel viewport.
        if (ctrl)
            v->setValue(0);
        else if (v->value() <= 0)
            SetPageIndex(m_pageIndex - 1);
        else
            v->setValue(v->value() - clientH + step);
        return true;
    case Qt::Key_PageDown:
        if (ctrl)
            v->setValue(v->maximum());
        else if (v->maximum() <= v->value())
            SetPageIndex(m_pageIndex + 1);
        else
            v->setValue(v->value() + clientH - step);
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - step);
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + step);
        return true;
    case Qt::Key_Left:
        // With Ctrl the view moves a screen width minus one step; without it, one step.
        h->setValue(h->value() - (ctrl ? clientW - step : step));
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + (ctrl ? clientW - step : step));
        return true;
    case Qt::Key_Home:
        h->setValue(0);
        if (ctrl)
            v->setValue(0);
        return true;
    case Qt::Key_End:
        h->setValue(h->maximum());
        if (ctrl)
            v->setValue(v->maximum());
        return true;
    default:
        // Unhandled keys go on to the base handler or, from eventFilter, to normal delivery.
        return false;
    }
}

void TCustomPreview::keyPressEvent(QKeyEvent *e)
{
    if (!HandleKey(e))
        QWidget::keyPressEvent(e);
}

bool TCustomPreview::eventFilter(QObject *watched, QEvent *e)
{
    // Handled keys are consumed so the child widget does not also act on them.
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(watched, e);
}

} // namespace qdm
