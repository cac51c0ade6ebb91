/*
 * Implements the zoom box: its text follows the linked preview's scale text, its list is rebuilt
 * each time it opens, and a chosen item or a typed number becomes a view mode and scale on the
 * preview. Every path that changes the preview ends in `Update`, so afterwards the box shows the
 * preview's own scale text rather than what was typed. Keys are filtered so that only digits, the
 * point and editing keys reach the line edit.
 */
#include "printing/ui/TPreviewComboBox.h"

#include "core/UserDialogs.h"
#include "core/UserMessage.h"
#include "core/Win1251.h"
#include "printing/PreviewSizing.h"
#include "printing/PrintTexts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace qdm {

int LongestScaleTextWidth(const QFont &Font)
{
    const QFontMetrics fm(Font);
    // A fit mode's text carries the scale it reached, so both fit texts are measured at the
    // largest scale and the wider one is kept.
    return std::max(fm.horizontalAdvance(WinToQString(WholePageScaleText(kMaxViewScale))),
                    fm.horizontalAdvance(WinToQString(PageWidthScaleText(kMaxViewScale))));
}

TPreviewComboBox::TPreviewComboBox(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("PreviewComboBox"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // 125 pixels at least, and wide enough for the longest text it shows in
    // the font it has (a view mode at the largest scale).
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style adds its frame, arrow and padding to the bare text size.
    const QSize needed = style()->sizeFromContents(
        QStyle::CT_ComboBox, &option,
        QSize(LongestScaleTextWidth(font()), QFontMetrics(font()).height()), this);
    resize(std::max(125, needed.width()), 21);
    // Until a preview is linked, the box shows the not-linked text.
    setEditText(WinToQString(NotLinkedText()));
    connect(this, &QComboBox::activated, this, &TPreviewComboBox::ItemChosen);
}

void TPreviewComboBox::Update()
{
    setEditText(WinToQString(Preview() ? Preview()->GetScaleText() : NotLinkedText()));
    // Puts the cursor at the start so that a text longer than the box shows its beginning.
    if (lineEdit())
        lineEdit()->setCursorPosition(0);
    emit Updated();
}

void TPreviewComboBox::RebuildItems()
{
    const QString text = currentText();
    // Clearing and refilling the list would otherwise emit change signals for each step.
    blockSignals(true);
    clear();
    addItem(QStringLiteral("Whole page"));
    addItem(QStringLiteral("Page width"));
    for (int step : kZoomSteps)
        addItem(WinToQString(CustomScaleText(step)));
    setMaxVisibleItems(count());
    // No item is selected, so the restored edit text is not replaced by an item's text.
    setCurrentIndex(-1);
    setEditText(text);
    blockSignals(false);
}

void TPreviewComboBox::showPopup()
{
    RebuildItems();
    QComboBox::showPopup();
}

void TPreviewComboBox::ItemChosen(int index)
{
    if (!Preview() || index < 0)
        return;
    if (index == 0) {
        Preview()->SetViewMode(vmWholePage);
    } else if (index == 1) {
        Preview()->SetViewMode(vmPageWidth);
    } else if (const auto scale = ParseScaleText(QStringToWin(itemText(index)))) {
        Preview()->SetViewMode(vmCustom);
        Preview()->SetViewScale(*scale);
    }
    Update();
}

void TPreviewComboBox::ApplyText()
{
    if (!Preview())
        return;
    const std::optional<int> scale = ParseScaleText(QStringToWin(currentText()));
    // The mode becomes custom even when the text is refused. The error then goes through the job's
    // printer if there is a job, and to the stderr dialogs if not.
    Preview()->SetViewMode(vmCustom);
    if (scale)
        Preview()->SetViewScale(*scale);
    else if (TCustomPrintJob *job = Preview()->PrintJob())
        job->Printer().ShowJobMessage(ErrorBoxMessage(InvalidScaleText()));
    else
        StderrDialogs().ShowErrorBox(InvalidScaleText());
    Preview()->setFocus(Qt::OtherFocusReason);
    // Replaces the typed text with the preview's scale text.
    Update();
}

void TPreviewComboBox::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ApplyText();
        return;
    case Qt::Key_Escape:
        if (Preview())
            Preview()->setFocus(Qt::OtherFocusReason);
        Update();
        return;
    case Qt::Key_Backspace:
        break;
    default: {
        // Only digits and the point are typed into the box.
        const QString t = e->text();
        // Printable characters other than digits and "." are swallowed. Keys with empty or
        // non-printable text, such as arrows and Delete, still pass.
        if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() && t != QLatin1String("."))
            return;
    }
    }
    QComboBox::keyPressEvent(e);
}

void TPreviewComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    // Leaving the box drops any typing that was not applied with Enter.
    Update();
}

} // namespace qdm
