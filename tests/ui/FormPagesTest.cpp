#include "mainwindow/ui/FormPages.h"

#include "MainWindowParts.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/FormPageTools.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "pages/PagePins.h"
#include "platform/ProfileFile.h"
#include "settings/UserSettingsFile.h"
#include "support/FakeLink.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QPixmap>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// PageControl1 with the journal page and three form pages A, B, C, whose
// requests are "·R A" ... A refresh of a page sends its request.
class FormPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc.Images.clear();
        for (const QColor colour :
             {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow}) {
            QPixmap image(8, 8);
            image.fill(colour);
            pc.Images.push_back(QIcon(image));
        }
        for (const char *name : {"A", "B", "C"}) {
            const int i = model.Add(std::string("Form ") + name, name);
            model.SetRequest(i, "·R "_w + name);
            sheets.push_back(main.pages.SheetOf(i));
        }
        S.DataStamp = "S1";
    }
    // The pages asked for again since the last look, by their form's name.
    std::vector<std::string> Refreshed()
    {
        std::vector<std::string> out;
        for (const auto &s : link.sent)
            out.push_back(s.request.substr(s.request.size() - 1));
        link.sent.clear();
        return out;
    }
    Session S;
    test::FakeLink link{S, [](const LinkRequest &) { return test::FakeReply("line"); }};
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    PageTabs &pc = main.form.PageControl1();
    QAction &pin = *commands[Command::PinButton];
    OpenPages &model = main.pageModel;
    FormPages &pages = main.pages;
    std::vector<TMyTabSheet *> sheets;
};

} // namespace

TEST_F(FormPagesTest, CloseReturnsToTheCallerAndKeepsThePageForReuse)
{
    FormPageTools interaction{main.form, main.dispatcher, pages}; // the questions' window
    TMyTabSheet *a = sheets[0], *b = sheets[1];
    b->SetHelpKeyword("form a");
    pc.setCurrentWidget(b);
    QWidget *questions = b->Parts().QuestionsPanel;
    new QToolButton(questions);

    model.ClosePage(b->Index());
    EXPECT_EQ(pc.currentWidget(), a);
    EXPECT_FALSE(b->TabVisible());
    EXPECT_EQ(b->Request(), "·R B·"_w);
    EXPECT_EQ(b->Hint(), "·R B·"_w);
    EXPECT_TRUE(ChildWidgets(questions).empty());
    EXPECT_EQ(pc.indexOf(b), 2); // hidden, not freed

    // A caller that is itself closed sends the user to the journal.
    a->SetHelpKeyword("Form B");
    pc.setCurrentWidget(a);
    model.ClosePage(a->Index());
    EXPECT_EQ(pc.currentIndex(), 0);

    // A page that is not active is hidden without changing the active page.
    pc.setCurrentIndex(0);
    model.ClosePage(sheets[2]->Index());
    EXPECT_EQ(pc.currentIndex(), 0);
    EXPECT_FALSE(sheets[2]->TabVisible());
}

TEST_F(FormPagesTest, ReturnAndActivateByCaption)
{
    sheets[2]->SetHelpKeyword("form a");
    model.ActivateByCaption(sheets[2]->HelpKeyword()); // back to the caller
    EXPECT_EQ(pc.currentWidget(), sheets[0]);
    model.ActivateByCaption(" FORM C ");
    EXPECT_EQ(pc.currentWidget(), sheets[2]);
    model.ActivateByCaption("nothing");
    EXPECT_EQ(pc.currentWidget(), sheets[2]);
    model.ActivateByCaption(JournalPageCaption());
    EXPECT_EQ(pc.currentIndex(), 0);
}

TEST_F(FormPagesTest, RefreshFormsMarksStalePagesAndNeverReopensClosedOnes)
{
    sheets[0]->SetPageStamp("S1");
    sheets[1]->SetPageStamp("S0");
    sheets[2]->SetPageStamp("S0");
    for (auto *s : sheets)
        s->SetImageIndex(3);
    sheets[2]->SetTabVisible(false); // closed by the user

    main.dispatcher.RefreshForms(); // no switch chosen: only marking
    EXPECT_TRUE(Refreshed().empty());
    EXPECT_EQ(sheets[0]->ImageIndex(), 3);
    EXPECT_EQ(sheets[1]->ImageIndex(), 0);
    EXPECT_EQ(sheets[2]->ImageIndex(), 0);

    // Every shown page is asked for again (a current one sends nothing).
    S.Regimes.AutoRefreshAll = true;
    sheets[0]->SetImageIndex(3);
    main.dispatcher.RefreshForms();
    EXPECT_EQ(Refreshed(), std::vector<std::string>{"B"});
    EXPECT_EQ(sheets[0]->ImageIndex(), 3);
    EXPECT_FALSE(sheets[2]->TabVisible());
    EXPECT_EQ(sheets[2]->PageStamp(), "0");

    S.Regimes.AutoRefreshAll = false;
    S.Regimes.AutoRefreshActiveForm = true;
    sheets[1]->SetPageStamp("S0");
    pc.setCurrentWidget(sheets[1]);
    main.dispatcher.RefreshForms();
    EXPECT_EQ(Refreshed(), std::vector<std::string>{"B"});
}

// The pin button is the active page's: it follows every change of the
// active page, and a page found or refreshed in the background leaves it
// alone (a press stores the pin of the active page's form).
TEST_F(FormPagesTest, PinButtonShowsTheActivePagesFormFromTheUserFile)
{
    test::TempHome home;
    InitExeDir();
    S.UserName = "IVAN";
    ProfileFile(UserIniPath(S)).WriteBool("B", "Pin", true);

    pc.setCurrentWidget(sheets[1]);
    EXPECT_TRUE(pin.isChecked());
    main.dispatcher.PrepareFormPage("A", "Form A", PageContent::List,
                                    "·R A"_w); // in the background
    EXPECT_TRUE(pin.isChecked());
    pc.setCurrentWidget(sheets[0]);
    EXPECT_FALSE(pin.isChecked());
    pc.setCurrentIndex(0); // the journal
    EXPECT_FALSE(pin.isChecked());
    // The page of free commands is never pinned, whatever the file holds.
    ProfileFile(UserIniPath(S)).WriteBool(kFreeCommandsForm, "Pin", true);
    sheets[0]->SetFormName(kFreeCommandsForm);
    pc.setCurrentWidget(sheets[0]);
    pin.setChecked(true);
    pages.RefreshPinButton();
    EXPECT_FALSE(pin.isChecked());
    pc.setCurrentIndex(0);
    pin.setChecked(true);
    pages.RefreshPinButton();
    EXPECT_FALSE(pin.isChecked());
}

TEST_F(FormPagesTest, FindingTheActivePageByCaptionSetsThePinButton)
{
    test::TempHome home;
    InitExeDir();
    S.UserName = "IVAN";
    ProfileFile(UserIniPath(S)).WriteBool("C", "Pin", true);
    pc.setCurrentWidget(sheets[2]);
    pin.setChecked(false);
    EXPECT_EQ(main.dispatcher.PrepareFormPage("C", " form c ", PageContent::List, "·R C"_w),
              sheets[2]->Index());
    EXPECT_TRUE(pin.isChecked());
    // In the background.
    EXPECT_EQ(main.dispatcher.PrepareFormPage("A", "Form A", PageContent::List, "·R A"_w),
              sheets[0]->Index());
    EXPECT_TRUE(pin.isChecked());
    EXPECT_EQ(model.IndexOf("nothing"), -1);
}

// The tabs draw the pages: what happens to a page in the model (opened,
// renamed, marked, closed, made current) shows on its tab, and a tab the
// user picks makes its page the current one.
TEST_F(FormPagesTest, TheTabsFollowWhatHappensToThePages)
{
    const auto image = [this](int tab) { return pc.tabIcon(tab).cacheKey(); };
    EXPECT_TRUE(pc.tabIcon(1).isNull()); // never marked: no image

    model.SetFreshness(0, "S1", PageFreshness::Current);
    EXPECT_EQ(image(1), pc.Images[3].cacheKey());
    model.SetFreshness(0, "S1", PageFreshness::Marked);
    EXPECT_EQ(image(1), pc.Images[5].cacheKey());
    model.SetFreshness(0, "0", PageFreshness::Stale);
    EXPECT_EQ(image(1), pc.Images[0].cacheKey());

    model.SetCaption(1, "Form Bee");
    EXPECT_EQ(pc.tabText(2), QStringLiteral("Form Bee"));
    EXPECT_EQ(pages.SheetOf(model.IndexOf("form bee")), sheets[1]);

    model.Close(2);
    EXPECT_FALSE(pc.isTabVisible(3));
    EXPECT_EQ(model.Open("Form C", "C"), 2); // the same page and sheet again
    EXPECT_TRUE(pc.isTabVisible(3));
    EXPECT_EQ(pc.count(), 4);

    const int d = model.Add("Form D", "D");
    ASSERT_EQ(pc.count(), 5);
    EXPECT_EQ(pc.widget(4), pages.SheetOf(d));
    EXPECT_EQ(pc.tabText(4), QStringLiteral("Form D"));
    EXPECT_EQ(pages.SheetOf(d)->FormName(), "D");

    model.SetCurrent(1);
    EXPECT_EQ(pc.currentWidget(), sheets[1]);
    pc.setCurrentIndex(0); // the user picks the journal
    EXPECT_EQ(model.Current(), nullptr);
    pc.setCurrentWidget(sheets[2]);
    EXPECT_EQ(model.CurrentIndex(), 2);
    model.SetCurrent(sheets[0]->Index());
    EXPECT_EQ(model.CurrentIndex(), 0);
    EXPECT_EQ(pc.currentWidget(), sheets[0]);
}

// A sheet keeps nothing of its page: what is set on it lands in the model,
// and what the model holds is what the sheet says (its hint included).
TEST_F(FormPagesTest, ASheetReadsAndWritesItsPageInTheModel)
{
    TMyTabSheet *a = sheets[0];
    a->SetHint("·R A·1·"_w);
    EXPECT_EQ(model.At(0).Request, "·R A·1·"_w);
    model.SetRequest(0, "·R A·2·"_w);
    EXPECT_EQ(a->Hint(), "·R A·2·"_w);
    EXPECT_EQ(a->Request(), "·R A·2·"_w);

    a->SetHelpKeyword("Form B");
    EXPECT_EQ(model.At(0).ReturnCaption, "Form B");
    a->SetImageIndex(5);
    a->SetPageStamp("S1"); // the mark stays
    EXPECT_EQ(model.At(0).Stamp, "S1");
    EXPECT_EQ(model.At(0).Freshness, PageFreshness::Marked);
    model.SetFreshness(0, "S2", PageFreshness::Current);
    EXPECT_EQ(a->PageStamp(), "S2");
    EXPECT_EQ(a->ImageIndex(), 3);

    a->SetTabVisible(false);
    EXPECT_FALSE(model.At(0).Shown);
    EXPECT_FALSE(pc.isTabVisible(1));
    a->SetTabVisible(true);
    EXPECT_TRUE(model.At(0).Shown);
    EXPECT_TRUE(pc.isTabVisible(1));
}

// A form list draws its page: a fill shows the new lines with their
// colours and keeps the line shown at the top; the selected line, the font
// and the questions panel follow the page, and a line the user picks goes
// back to the page.
TEST_F(FormPagesTest, AFormListDrawsWhatItsPageHolds)
{
    main.form.resize(900, 700);
    main.form.show();
    TMyTabSheet *a = sheets[0];
    model.SetCurrent(a->Index());
    TMyListBox *list = a->Parts().List;
    ASSERT_NE(list, nullptr);
    std::vector<FormPageLine> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back({"line " + std::to_string(i), i == 1 ? 0x0000FFu : 0u});
    model.Fill(0, PageContent::List, lines, {}, "", "", 10);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->count(), 300);
    EXPECT_EQ(list->LineText(299), QStringLiteral("line 299"));
    EXPECT_EQ(list->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_FALSE(list->model()->index(0, 0).data(Qt::ForegroundRole).isValid());

    model.SetSelectedLine(0, 120);
    EXPECT_EQ(list->currentRow(), 120);
    const int top = list->indexAt(QPoint(1, 1)).row();
    EXPECT_GT(top, 0);
    lines[0].Text = "changed";
    model.Fill(0, PageContent::List, lines, {}, "", "", 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->LineText(0), QStringLiteral("changed"));
    EXPECT_EQ(list->currentRow(), 120);
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).row(), top);

    FontInfo font;
    font.Name = "DejaVu Sans Mono";
    font.Size = 15;
    model.SetFont(0, font);
    EXPECT_EQ(list->font().pointSize(), 15);

    EXPECT_TRUE(a->Parts().QuestionsPanel->isHidden());
    model.SetQuestionsShown(0, true);
    EXPECT_FALSE(a->Parts().QuestionsPanel->isHidden());

    list->setCurrentRow(7);
    EXPECT_EQ(model.At(0).SelectedLine, 7);
    list->selectionModel()->select(list->model()->index(9, 0), QItemSelectionModel::Select);
    EXPECT_EQ(model.At(0).MarkedLines, (std::vector<int>{7, 9}));
}
