// The preview control and the controls that follow it, offscreen, on a text
// job laid out for a PDF printer at 300 dpi.
#include "core/Win1251.h"
#include "printing/PrintTexts.h"
#include "printing/TStringsPrintJob.h"
#include "printing/ui/QtJobPrinter.h"
#include "printing/ui/TPreview.h"
#include "printing/ui/TPreviewComboBox.h"
#include "printing/ui/TPreviewStatusBar.h"
#include "printing/ui/TPreviewToolbar.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Builds n lines "Строка 1" to "Строка n" through the _w literal; the fixture's 150 lines fill
// three pages and 10 or 5 lines fill one.
std::vector<std::string> Numbered(int n)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back("Строка "_w + std::to_string(i));
    return lines;
}

// Sends only a key press, with no release, and sendEvent delivers it at once, so the widget has
// reacted before the next line runs; key 0 with a text stands for a typed character.
void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

// Members are set up in declaration order: dir gives the PDF path to printer, and printer must
// exist before job binds *printer. Moving job above printer would bind a null pointer. Being
// declared last, preview is also destroyed first, before the job it shows.
class PreviewFixture : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<QtJobPrinter> printer =
        QtJobPrinter::ForPdfFile(QString::fromStdString((dir.path() / "p.pdf").string()));
    TStringsPrintJob job{*printer};
    TPreview preview;

    // The dialogs are attached before any question can come up. processEvents lets the pending
    // show and resize events run, so the scroll sizes read by the tests are real ones.
    void SetUp() override
    {
        printer->SetDialogs(&dialogs);
        job.SetStrings(Numbered(150)); // three pages
        preview.resize(500, 600);
        preview.show();
        preview.SetPrintJob(&job);
        QApplication::processEvents();
    }
    // The vertical scroll bar's value and maximum tell where the shown page is scrolled: 0 at its
    // top, maximum at its bottom.
    QScrollBar *V() { return preview.ScrollBox()->verticalScrollBar(); }
};

// In the fitted mode a scale is ignored. In vmCustom it is clamped to 10..1000, so 5 gives 10 and
// 5000 gives 1000.
TEST_F(PreviewFixture, ViewScaleIsSetOnlyInCustomModeWithinBounds)
{
    ASSERT_EQ(job.PageCount(), 3);
    const int fitted = preview.ViewScale();
    EXPECT_GT(fitted, 10);
    preview.SetViewScale(500); // whole page: ignored
    EXPECT_EQ(preview.ViewScale(), fitted);
    preview.SetViewMode(vmCustom);
    preview.SetViewScale(5);
    EXPECT_EQ(preview.ViewScale(), 10);
    preview.SetViewScale(5000);
    EXPECT_EQ(preview.ViewScale(), 1000);
}

// ZoomIn from a fitted mode switches to vmCustom and steps from the fitted scale, not from 100. At
// the bounds a step changes nothing: 1000 stays 1000 on ZoomIn, and 10 stays 10 on ZoomOut.
TEST_F(PreviewFixture, ZoomContinuesFromTheFittedScale)
{
    const int fitted = preview.ViewScale();
    preview.ZoomIn();
    EXPECT_EQ(preview.ViewMode(), vmCustom);
    EXPECT_EQ(preview.ViewScale(), NextZoomStep(fitted));
    preview.SetViewMode(vmWholePage);
    preview.ZoomOut();
    EXPECT_EQ(preview.ViewScale(), PreviousZoomStep(fitted));
    preview.SetViewScale(1000);
    preview.ZoomIn();
    EXPECT_EQ(preview.ViewScale(), 1000);
    preview.SetViewScale(10);
    preview.ZoomOut();
    EXPECT_EQ(preview.ViewScale(), 10);
    // 1000 percent: a sheet ten times the page's size on screen, drawn only
    // where it is seen
    preview.SetViewScale(1000);
    const int page = job.GetPageRect().width();
    // The page width is in printer pixels at 300 dpi. For example, 2400 pixels at 10 times on a 96
    // dpi screen gives 2400*10*96/300 = 7680, and with the 10 added the sheet is 7690 wide. The
    // tolerance of 1 absorbs the integer division.
    EXPECT_NEAR(preview.Sheet()->width(), page * 10 * preview.logicalDpiX() / 300 + 10, 1);
    QImage part(300, 300, QImage::Format_RGB32);
    // Renders only a 300 by 300 region of the huge sheet; the test only requires that this
    // completes.
    preview.Sheet()->render(&part, QPoint(), QRegion(400, 400, 300, 300));
}

// SetPageIndex clamps to 1..PageCount, so 0 gives 1 and 99 gives 3. PageChanged fires on every
// call, three times here, including 3 to 3.
TEST_F(PreviewFixture, PageIndexStaysWithinThePages)
{
    int changed = 0;
    QObject::connect(&preview, &TCustomPreview::PageChanged, [&] { ++changed; });
    preview.SetPageIndex(0);
    EXPECT_EQ(preview.PageIndex(), 1);
    preview.SetPageIndex(99);
    EXPECT_EQ(preview.PageIndex(), 3);
    preview.SetPageIndex(3);
    EXPECT_EQ(changed, 3);        // also when nothing changed
    // Ten lines make one page, so the shown page 3 falls back to 1 without any call on the
    // preview.
    job.SetStrings(Numbered(10)); // the job shrinks under the shown page
    EXPECT_EQ(preview.PageIndex(), 1);
    EXPECT_EQ(preview.GetPageText(), "Page 1 of 1");
}

// At 200% a page is taller than the view, so the maximum is above 0. The loop gives up after 100
// presses, so a scroll bar that never reaches its maximum cannot hang the test.
TEST_F(PreviewFixture, PageKeysScrollAndTurnPages)
{
    preview.SetViewMode(vmCustom);
    preview.SetViewScale(200);
    ASSERT_GT(V()->maximum(), 0);
    Key(&preview, Qt::Key_PageUp); // at the top of page 1: nothing before it
    EXPECT_EQ(preview.PageIndex(), 1);
    int presses = 0;
    while (V()->value() < V()->maximum() && presses++ < 100)
        Key(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.PageIndex(), 1);
    // PageDown only turns the page once the view is already at the bottom, and the new page opens
    // at its top, with value 0.
    Key(&preview, Qt::Key_PageDown); // at the bottom: the next page, at its top
    EXPECT_EQ(preview.PageIndex(), 2);
    EXPECT_EQ(V()->value(), 0);
    Key(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.PageIndex(), 1);
    Key(&preview, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(V()->value(), V()->maximum());
    Key(preview.Sheet(), Qt::Key_Home, Qt::ControlModifier); // keys of children go to the preview
    EXPECT_EQ(V()->value(), 0);
}

// The recording shrinks when the job goes from 150 lines to 5, showing that the preview follows
// the job's changes by itself.
TEST_F(PreviewFixture, JobChangesRenderWithoutCallingThePreview)
{
    const std::size_t before = preview.Recording()->OperationCount();
    job.SetStrings(Numbered(5));
    EXPECT_LT(preview.Recording()->OperationCount(), before);
    job.SetOptions(joMargins);
    job.SetMargins({300, 300, 300, 300});
    // After the margins change, the recording is still as wide as the job's current page
    // rectangle.
    EXPECT_EQ(preview.Recording()->Width(), job.GetPageRect().width());
}

// A page size of the user's, unlike the paper: the picture keeps the page's
// own proportions.
TEST_F(PreviewFixture, CustomPageSizeIsNotDistorted)
{
    // A custom page of 100 by 300 millimetres: the recording takes the page's size, and the paper
    // on screen keeps its ratio of 1 to 3.
    job.SetPageMode(pmCustom);
    job.SetPageUnits(unMillimeters);
    job.SetPageWidth(100);
    job.SetPageHeight(300);
    const PxRect page = job.GetPageRect();
    EXPECT_EQ(preview.Recording()->Width(), page.width());
    EXPECT_EQ(preview.Recording()->Height(), page.height());
    const QRect paper = preview.Sheet()->PaperRect();
    EXPECT_NEAR(double(paper.width()) / paper.height(), 1.0 / 3, 0.01);
}

// The window's printer asks the margins question through its dialogs: a
// warning with Yes and No, Yes when unanswered.
TEST_F(PreviewFixture, TheMarginsQuestionIsAWarningWithYesAndNo)
{
    // The scripted answer applies to one question only. The second question is unanswered and
    // yields Yes, and both boxes are recorded in order.
    dialogs.setNextAnswer(BoxAnswer::No);
    EXPECT_FALSE(printer->AskToFixMargins(MarginsQuestionText()));
    EXPECT_TRUE(printer->AskToFixMargins(MarginsQuestionText()));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Warning);
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(dialogs.shown()[0].text, MarginsQuestionText());
}

// A job on NoPrinter and a null job both hide the sheet; with no job the page text is empty.
TEST_F(PreviewFixture, WithoutPrinterNoSheet)
{
    NoPrinter none;
    TStringsPrintJob other(none);
    other.SetStrings(Numbered(5));
    preview.SetPrintJob(&other);
    EXPECT_TRUE(preview.Sheet()->isHidden());
    preview.SetPrintJob(nullptr);
    EXPECT_TRUE(preview.Sheet()->isHidden());
    EXPECT_EQ(preview.GetPageText(), "");
}

TEST_F(PreviewFixture, JobDestroyedFirstLeavesAnEmptyPreview)
{
    {
        // The job is destroyed at the end of this block. PrintJob() returning null shows the
        // preview dropped its pointer, and Update afterwards must not reach the destroyed job.
        TStringsPrintJob shortLived(*printer);
        preview.SetPrintJob(&shortLived);
    }
    EXPECT_EQ(preview.PrintJob(), nullptr);
    preview.Update();
    EXPECT_TRUE(preview.Sheet()->isHidden());
}

// ---- Status bar ------------------------------------------------------------------------

TEST_F(PreviewFixture, StatusBarPanelsShowPageScaleAndUserText)
{
    // The first two panel edges are at 100 and 200, and the last is at the viewport's width.
    // SetPanels(0) leaves only the user text, and pnScale alone leaves the edges 100 and the
    // viewport's width.
    QWidget holder;
    TPreviewStatusBar bar(&holder);
    bar.SetUserText("готово"_w);
    bar.SetPreview(&preview);
    const int client = preview.ScrollBox()->viewport()->width();
    EXPECT_EQ(bar.PanelEdges(), (std::vector<int>{100, 200, client}));
    EXPECT_EQ(bar.PanelTexts(),
              (std::vector<std::string>{"Page 1 of 3", preview.GetScaleText(), "готово"_w}));
    preview.SetPageIndex(2);
    EXPECT_EQ(bar.PanelTexts()[0], "Page 2 of 3");
    bar.SetPanels(0);
    EXPECT_EQ(bar.PanelTexts(), std::vector<std::string>{"готово"_w});
    bar.SetPanels(pnScale);
    EXPECT_EQ(bar.PanelEdges(), (std::vector<int>{100, client}));
}

// ---- Zoom box --------------------------------------------------------------------------------

class ZoomBox : public PreviewFixture {
protected:
    TPreviewComboBox box;
    void SetUp() override
    {
        PreviewFixture::SetUp();
        box.SetPreview(&preview);
    }
    // Clears the box, then sends each character as a key event, so the box's filtering of typed
    // input applies, unlike setEditText.
    void Type(const QString &text)
    {
        box.setEditText({});
        for (QChar c : text)
            Key(&box, 0, Qt::NoModifier, QString(c));
    }
};

TEST_F(ZoomBox, FollowsThePreviewAndSaysNotLinkedWithout)
{
    EXPECT_EQ(QStringToWin(box.currentText()), preview.GetScaleText());
    TPreviewComboBox lonely;
    // A box with no preview shows "not linked" instead of a scale.
    EXPECT_EQ(lonely.currentText(), QStringLiteral("not linked"));
}

// The box shows its longest text whole: a view mode at the largest scale.
TEST_F(ZoomBox, ItsLongestTextFits)
{
    box.show();
    preview.SetViewMode(vmWholePage);
    // "Whole page (1000%)" is taken as the longest text: a view mode joined to the largest scale.
    // Its width in the edit's font must fit inside the line edit.
    box.setEditText(QStringLiteral("Whole page (1000%)"));
    QApplication::processEvents();
    ASSERT_NE(box.lineEdit(), nullptr);
    const int text = box.lineEdit()->fontMetrics().horizontalAdvance(box.currentText());
    EXPECT_GE(box.lineEdit()->width(), text) << box.width();
    EXPECT_GE(box.width(), 125);
}

TEST_F(ZoomBox, TypedNumberAndEnterSetTheScale)
{
    Type(QStringLiteral("150"));
    Key(&box, Qt::Key_Return);
    EXPECT_EQ(preview.ViewMode(), vmCustom);
    EXPECT_EQ(preview.ViewScale(), 150);
    EXPECT_EQ(box.currentText(), QStringLiteral("150%"));

    // Non-digits are not typed, as "2x0!" giving "20" shows below, so "12.5" yields 125 and not 12
    // or 13.
    Type(QStringLiteral("12.5"));
    Key(&box, Qt::Key_Return);
    EXPECT_EQ(preview.ViewScale(), 125);
    Type(QStringLiteral("2x0!"));
    EXPECT_EQ(box.currentText(), QStringLiteral("20")); // letters are not typed
}

TEST_F(ZoomBox, NoNumberOrAPastedLongTextIsRefused)
{
    preview.SetViewMode(vmCustom);
    preview.SetViewScale(200);
    box.setEditText({});
    Key(&box, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Invalid scale value");
    EXPECT_EQ(preview.ViewScale(), 200);

    // setText on the line edit bypasses the typing filter. The 400 nines are refused with a second
    // message, the scale stays 200, and the text returns to "200%".
    box.lineEdit()->setText(QString(400, QLatin1Char('9'))); // pasted, not typed
    Key(&box, Qt::Key_Enter);
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(preview.ViewScale(), 200);
    EXPECT_EQ(box.currentText(), QStringLiteral("200%"));
}

TEST_F(ZoomBox, ChoosingAnItemSetsModeOrScale)
{
    box.RebuildItems();
    // Thirteen items: 0 is whole page, 1 is page width, 7 is 150% and 12 is 1000%.
    ASSERT_EQ(box.count(), 13);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Whole page"));
    EXPECT_EQ(box.itemText(12), QStringLiteral("1000%"));
    emit box.activated(1);
    EXPECT_EQ(preview.ViewMode(), vmPageWidth);
    EXPECT_EQ(QStringToWin(box.currentText()), PageWidthScaleText(preview.ViewScale()));
    emit box.activated(7); // 150%
    EXPECT_EQ(preview.ViewMode(), vmCustom);
    EXPECT_EQ(preview.ViewScale(), 150);

    box.setEditText(QStringLiteral("70"));
    // Escape throws away the edited "70" and shows the current scale again.
    Key(&box, Qt::Key_Escape);
    EXPECT_EQ(box.currentText(), QStringLiteral("150%"));
}

// ---- Tool bar ----------------------------------------------------------------------------------

class Toolbar : public PreviewFixture {
protected:
    QWidget form;
    // The bar is parented to form and is deleted with it.
    TPreviewToolbar *bar = new TPreviewToolbar(&form);
    int Left(TButtonKind k) { return bar->Button(k)->x(); }
};

// Buttons are 24 pixels wide from x 1. btnLastPage, the seventh, starts at 145. The box sits at
// 171, and btnWholePage follows at 169 plus the box width plus 4.
TEST_F(Toolbar, ZoomBoxStandsInFrontOfItsButton)
{
    bar->SetButtons(ButtonRange(btnPrint, btnRefresh));
    bar->SetScaleBoxPos(btnWholePage);
    const int box = bar->ScaleComboBox()->x();
    const int boxWidth = bar->ScaleComboBox()->width();
    EXPECT_EQ(Left(btnPrint), 1);
    EXPECT_EQ(Left(btnLastPage), 24 * 6 + 1);
    EXPECT_EQ(box, 24 * 7 + 3);
    EXPECT_EQ(Left(btnWholePage), 24 * 7 + 1 + boxWidth + 4);
    EXPECT_GT(Left(btnWholePage), box + boxWidth);

    // its button hidden: the box takes that place and covers nothing
    bar->SetButtons(ButtonRange(btnPrint, btnRefresh) & ~ButtonBit(btnWholePage));
    // With its button hidden, the box keeps x 171, and the neighbouring buttons end before it or
    // start after it.
    EXPECT_TRUE(bar->Button(btnWholePage)->isHidden());
    EXPECT_EQ(bar->ScaleComboBox()->x(), 24 * 7 + 3);
    EXPECT_GE(Left(btnPageWidth), bar->ScaleComboBox()->x() + boxWidth);
    EXPECT_LE(Left(btnLastPage) + 24, bar->ScaleComboBox()->x());

    bar->SetScaleBox(false);
    EXPECT_TRUE(bar->ScaleComboBox()->isHidden());
    // Without the box, btnPageWidth moves up to 169, the place the eighth button takes.
    EXPECT_EQ(Left(btnPageWidth), 24 * 7 + 1);
}

// On page 1 the first and previous buttons are disabled. At 1000% zoom in is disabled, and one
// zoom out gives 700.
TEST_F(Toolbar, ButtonStatesFollowPageAndScale)
{
    bar->SetPreview(&preview);
    EXPECT_FALSE(bar->Button(btnFirstPage)->isEnabled());
    EXPECT_FALSE(bar->Button(btnPrevPage)->isEnabled());
    EXPECT_TRUE(bar->Button(btnNextPage)->isEnabled());
    bar->Button(btnLastPage)->click();
    EXPECT_EQ(preview.PageIndex(), 3);
    EXPECT_TRUE(bar->Button(btnPrevPage)->isEnabled());
    EXPECT_FALSE(bar->Button(btnNextPage)->isEnabled());
    preview.SetViewMode(vmCustom);
    preview.SetViewScale(1000);
    EXPECT_FALSE(bar->Button(btnZoomIn)->isEnabled());
    bar->Button(btnZoomOut)->click();
    EXPECT_EQ(preview.ViewScale(), 700);
    EXPECT_TRUE(bar->Button(btnZoomIn)->isEnabled());
}

TEST_F(Toolbar, ClickHandlerCanVetoTheAction)
{
    bar->SetPreview(&preview);
    std::vector<TButtonKind> clicked;
    QObject::connect(bar, &TCustomPreviewToolbar::ButtonClicked,
                     [&](TCustomPreviewToolbar &, TButtonKind k, bool &allow) {
                         clicked.push_back(k);
                         allow = false;
                     });
    bar->Button(btnNextPage)->click();
    EXPECT_EQ(preview.PageIndex(), 1);
    EXPECT_EQ(clicked, std::vector<TButtonKind>{btnNextPage});
    EXPECT_FALSE(bar->Button(btnPrevPage)->isEnabled());

    // Disconnecting every handler ensures the later clicks are not vetoed.
    QObject::disconnect(bar, &TCustomPreviewToolbar::ButtonClicked, nullptr, nullptr);
    int user = 0;
    QObject::connect(bar, &TCustomPreviewToolbar::UserButtonClicked, [&] { ++user; });
    // btnUser only emits UserButtonClicked, and btnClose hides the bar's form.
    bar->DoButtonClick(btnUser);
    EXPECT_EQ(user, 1);
    form.show();
    bar->DoButtonClick(btnClose);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
