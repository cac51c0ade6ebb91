/*
 * Builds a fixed-height strip of 24-pixel tool buttons, one per button kind, plus a zoom combo
 * box, and shows or places them from the visible-button mask. Every click goes through
 * DoButtonClick: ButtonClicked listeners may veto it, and otherwise it closes the window, signals
 * the user button, or runs the action on the linked preview and its print job. ArrangeButtons must
 * follow any change to the mask or to the box's presence or position. UpdateButtonStates
 * re-derives the enabled states from the preview's page, page count and scale after each layout,
 * click or Update.
 */
#include "printing/ui/TPreviewToolbar.h"

#include "core/Win1251.h"
#include "printing/ui/PreviewGlyphs.h"
#include "printing/ui/TPreviewComboBox.h"

#include <QToolButton>

namespace qdm {
namespace {

// Tooltips are indexed by button kind, so their order must follow the kind enumeration; the empty
// last entry leaves that button without a tooltip.
const char *const kHints[kButtonKinds] = {"Print",
                                          "Print dialog",
                                          "Printer setup dialog",
                                          "First page",
                                          "Previous page",
                                          "Next page",
                                          "Last page",
                                          "Whole page",
                                          "Page width",
                                          "Zoom out",
                                          "Zoom in",
                                          "Refresh",
                                          "Close",
                                          ""};

} // namespace

TCustomPreviewToolbar::TCustomPreviewToolbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewToolbar"));
    setFixedHeight(26);
    // The default mask holds print, printer setup, the navigation buttons from first to last page,
    // and the two zoom buttons; the other buttons are still built but stay hidden.
    m_buttons = ButtonBit(btnPrint) | ButtonBit(btnPrinterSetupDialog) |
                ButtonRange(btnFirstPage, btnLastPage) | ButtonBit(btnZoomOut) |
                ButtonBit(btnZoomIn);
    for (int k = 0; k < kButtonKinds; ++k) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(k));
        b->setFixedSize(24, 24);
        b->move(1, 1);
        b->setIcon(PreviewButtonGlyph(k));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QString::fromLatin1(kHints[k]));
        b->setAutoRaise(m_flat);
        b->setFocusPolicy(Qt::NoFocus);
        const auto kind = static_cast<TButtonKind>(k);
        // The kind is captured by value, so each button reports its own kind rather than the loop
        // counter.
        connect(b, &QToolButton::clicked, this, [this, kind] { DoButtonClick(kind); });
        m_buttonWidgets[k] = b;
    }
    m_combo = new TPreviewComboBox(this);
    m_combo->setToolTip(QStringLiteral("View mode and scale"));
    ArrangeButtons();
}

void TCustomPreviewToolbar::SetPreview(TCustomPreview *preview)
{
    m_combo->SetPreview(preview);
    PreviewLinkedControl::SetPreview(preview);
}

void TCustomPreviewToolbar::SetButtons(TButtons v)
{
    m_buttons = v;
    ArrangeButtons();
}

void TCustomPreviewToolbar::SetFlat(bool v)
{
    m_flat = v;
    for (QToolButton *b : m_buttonWidgets)
        b->setAutoRaise(v);
}

void TCustomPreviewToolbar::SetScaleBox(bool v)
{
    m_scaleBox = v;
    ArrangeButtons();
}

void TCustomPreviewToolbar::SetScaleBoxPos(TButtonKind v)
{
    m_scaleBoxPos = v;
    ArrangeButtons();
}

void TCustomPreviewToolbar::SetUserButtonEnabled(bool v)
{
    m_buttonWidgets[btnUser]->setEnabled(v);
}

void TCustomPreviewToolbar::SetUserButtonGlyph(const QPixmap &glyph)
{
    m_userGlyph = glyph;
    // The glyph is kept so that ArrangeButtons can apply it again after any relayout.
    m_buttonWidgets[btnUser]->setIcon(m_userGlyph);
}

void TCustomPreviewToolbar::SetUserButtonHint(const std::string &hint)
{
    m_buttonWidgets[btnUser]->setToolTip(WinToQString(hint));
}

void TCustomPreviewToolbar::ArrangeButtons()
{
    m_combo->setVisible(m_scaleBox);
    int placed = 0;
    int beforeBox = 0;
    for (int k = 0; k < kButtonKinds; ++k) {
        QToolButton *b = m_buttonWidgets[k];
        const bool visible = m_buttons & ButtonBit(static_cast<TButtonKind>(k));
        b->setVisible(visible);
        if (!visible)
            continue;
        // Buttons sit 24 px apart in visible order, and those whose kind is at or after the box's
        // position move right by the combo's width plus 4. Example: with four visible buttons
        // before that position and an 80 px combo, the fifth goes to 24*4+1+84 = 181 and the combo
        // to 24*4+3 = 99.
        int left = 24 * placed + 1;
        // The test compares kind order, so the box stands before the first visible button at or
        // after m_scaleBoxPos, even when that kind itself is hidden.
        if (m_scaleBox && k >= m_scaleBoxPos)
            left += m_combo->width() + 4;
        else
            ++beforeBox;
        b->move(left, 1);
        ++placed;
    }
    if (m_scaleBox)
        m_combo->move(24 * beforeBox + 3, (height() - m_combo->height()) / 2);
    if (!m_userGlyph.isNull())
        m_buttonWidgets[btnUser]->setIcon(m_userGlyph);
    UpdateButtonStates();
}

void TCustomPreviewToolbar::UpdateButtonStates()
{
    const TCustomPreview *preview = Preview();
    // Without a preview, a job or an available printer, the enabled states are left as they were.
    if (!preview || !preview->PrintJob() || !preview->PrintJob()->PrinterAvailable())
        return;
    const int page = preview->PageIndex();
    const int count = preview->PrintJob()->PageCount();
    // Pages count from 1, so first and previous need a page above 1, and next and last need a page
    // below the count.
    m_buttonWidgets[btnFirstPage]->setEnabled(page > 1);
    m_buttonWidgets[btnPrevPage]->setEnabled(page > 1);
    m_buttonWidgets[btnNextPage]->setEnabled(page < count);
    m_buttonWidgets[btnLastPage]->setEnabled(page < count);
    m_buttonWidgets[btnZoomOut]->setEnabled(preview->ViewScale() > kMinViewScale);
    m_buttonWidgets[btnZoomIn]->setEnabled(preview->ViewScale() < kMaxViewScale);
    m_combo->setEnabled(true);
}

void TCustomPreviewToolbar::Update()
{
    UpdateButtonStates();
    emit Updated();
}

void TCustomPreviewToolbar::RunAction(TButtonKind button)
{
    // This expects a preview with a print job, which DoButtonClick checks before calling it.
    TCustomPreview &p = *Preview();
    TCustomPrintJob &job = *p.PrintJob();
    switch (button) {
    case btnPrint:
        job.Print();
        break;
    case btnPrintDialog:
        job.PrintDialog();
        break;
    case btnPrinterSetupDialog:
        job.PrinterSetupDialog();
        break;
    case btnFirstPage:
        p.SetPageIndex(1);
        break;
    case btnPrevPage:
        p.SetPageIndex(p.PageIndex() - 1);
        break;
    case btnNextPage:
        p.SetPageIndex(p.PageIndex() + 1);
        break;
    case btnLastPage:
        p.SetPageIndex(job.PageCount());
        break;
    case btnWholePage:
        p.SetViewMode(vmWholePage);
        break;
    case btnPageWidth:
        p.SetViewMode(vmPageWidth);
        break;
    case btnZoomOut:
        p.ZoomOut();
        break;
    case btnZoomIn:
        p.ZoomIn();
        break;
    case btnRefresh:
        job.Refresh();
        break;
    default:
        break;
    }
}

void TCustomPreviewToolbar::DoButtonClick(TButtonKind button)
{
    // The signal goes out with allow already true, so with no listener every click runs its
    // action.
    bool allow = true;
    emit ButtonClicked(*this, button, allow);
    if (allow) {
        if (button == btnClose) {
            // The top-level window is closed only when the toolbar sits inside another window; a
            // standalone toolbar stays open.
            if (QWidget *form = window(); form != this)
                form->close();
        } else if (button == btnUser) {
            emit UserButtonClicked();
        } else if (Preview() && Preview()->PrintJob()) {
            RunAction(button);
        }
    }
    // States are refreshed even after a veto or a click that found no preview.
    UpdateButtonStates();
}

} // namespace qdm
