#include "mainwindow/ui/FormPages.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/OpenPages.h"
#include "platform/ProfileFile.h"
#include "settings/UserSettingsFile.h"
#include "support/TempHome.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/TPageControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// PageControl1 with the journal page and three form pages A, B, C.
class FormPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QColor colour :
             {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow}) {
            QPixmap image(8, 8);
            image.fill(colour);
            pc.Images.push_back(QIcon(image));
        }
        pc.addTab(new QWidget, WinToQString(JournalPageCaption()));
        for (const char *name : {"A", "B", "C"})
            sheets.push_back(pages.AddFormPage(std::string("Form ") + name, name));
        pin.setCheckable(true);
        QObject::connect(&pages, &FormPages::RefreshOfPageAsked,
                         [this](QObject *, QWidget *p) { refreshed.push_back(p); });
        S.DataStamp = "S1";
    }
    Session S;
    TPageControl pc;
    QAction pin;
    OpenPages model;
    FormPages pages{S, &pc, &pin, model};
    std::vector<TMyTabSheet *> sheets;
    std::vector<QWidget *> refreshed;
};

} // namespace

TEST_F(FormPagesTest, CloseReturnsToTheCallerAndKeepsThePageForReuse)
{
    TMyTabSheet *a = sheets[0], *b = sheets[1];
    b->SetHelpKeyword("form a");
    pc.setCurrentWidget(b);
    auto *questions = new QWidget(b);
    questions->setObjectName("QuestionsPanel");
    new QPushButton(questions);

    pages.CloseFormPage(b);
    EXPECT_EQ(pc.currentWidget(), a);
    EXPECT_FALSE(b->TabVisible());
    EXPECT_EQ(b->Request(), "·R B·"_w);
    EXPECT_EQ(HintOf(b), "·R B·"_w);
    EXPECT_TRUE(ChildWidgets(questions).empty());
    EXPECT_EQ(pc.indexOf(b), 2); // hidden, not freed

    // A caller that is itself closed sends the user to the journal.
    a->SetHelpKeyword("Form B");
    pc.setCurrentWidget(a);
    pages.CloseFormPage(a);
    EXPECT_EQ(pc.currentIndex(), 0);

    // A page that is not active is hidden without changing the active page.
    pc.setCurrentIndex(0);
    pages.CloseFormPage(sheets[2]);
    EXPECT_EQ(pc.currentIndex(), 0);
    EXPECT_FALSE(sheets[2]->TabVisible());
}

TEST_F(FormPagesTest, ReturnAndActivateByCaption)
{
    sheets[2]->SetHelpKeyword("form a");
    pages.ReturnToCallerPage(sheets[2]);
    EXPECT_EQ(pc.currentWidget(), sheets[0]);
    pages.ActivatePageByCaption(&pc, " FORM C ");
    EXPECT_EQ(pc.currentWidget(), sheets[2]);
    pages.ActivatePageByCaption(&pc, "nothing");
    EXPECT_EQ(pc.currentWidget(), sheets[2]);
}

TEST_F(FormPagesTest, RefreshFormsMarksStalePagesAndNeverReopensClosedOnes)
{
    sheets[0]->SetPageStamp("S1");
    sheets[1]->SetPageStamp("S0");
    sheets[2]->SetPageStamp("S0");
    for (auto *s : sheets)
        s->SetImageIndex(3);
    sheets[2]->SetTabVisible(false); // closed by the user

    pages.RefreshForms(); // no switch chosen: only marking
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(sheets[0]->ImageIndex(), 3);
    EXPECT_EQ(sheets[1]->ImageIndex(), 0);
    EXPECT_EQ(sheets[2]->ImageIndex(), 0);

    S.Regimes.AutoRefreshAll = true;
    sheets[0]->SetImageIndex(3);
    pages.RefreshForms();
    EXPECT_EQ(refreshed, (std::vector<QWidget *>{sheets[0], sheets[1]}));
    EXPECT_FALSE(sheets[2]->TabVisible());
    EXPECT_EQ(sheets[2]->PageStamp(), "0");

    refreshed.clear();
    S.Regimes.AutoRefreshAll = false;
    S.Regimes.AutoRefreshActiveForm = true;
    pc.setCurrentWidget(sheets[1]);
    pages.RefreshForms();
    EXPECT_EQ(refreshed, std::vector<QWidget *>{sheets[1]});
}

// The pin button is the active page's: it follows every change of the
// active page, and a page found or refreshed in the background leaves it
// alone (a press stores the pin of the active page's form).
TEST_F(FormPagesTest, PinButtonShowsTheActivePagesFormFromTheUserFile)
{
    test::TempHome home;
    InitExeDir();
    S.UserName = "IVAN";
    TIniFile(UserIniPath(S)).WriteBool("B", "Pin", true);

    pc.setCurrentWidget(sheets[1]);
    EXPECT_TRUE(pin.isChecked());
    pages.RefreshPinButton(sheets[0]); // in the background
    EXPECT_TRUE(pin.isChecked());
    pc.setCurrentWidget(sheets[0]);
    EXPECT_FALSE(pin.isChecked());
    pc.setCurrentIndex(0); // the journal
    EXPECT_FALSE(pin.isChecked());
    // The page of free commands is never pinned, whatever the file holds.
    TIniFile(UserIniPath(S)).WriteBool(kFreeCommandsForm, "Pin", true);
    sheets[0]->SetFormName(kFreeCommandsForm);
    pc.setCurrentWidget(sheets[0]);
    pin.setChecked(true);
    pages.RefreshPinButton(sheets[0]);
    EXPECT_FALSE(pin.isChecked());
    pin.setChecked(true);
    pages.RefreshPinButton(nullptr);
    EXPECT_FALSE(pin.isChecked());
}

TEST_F(FormPagesTest, FindingTheActivePageByCaptionSetsThePinButton)
{
    test::TempHome home;
    InitExeDir();
    S.UserName = "IVAN";
    TIniFile(UserIniPath(S)).WriteBool("C", "Pin", true);
    pc.setCurrentWidget(sheets[2]);
    pin.setChecked(false);
    EXPECT_EQ(pages.FindPageByCaption(" form c "), sheets[2]);
    EXPECT_TRUE(pin.isChecked());
    EXPECT_EQ(pages.FindPageByCaption("Form A"), sheets[0]); // in the background
    EXPECT_TRUE(pin.isChecked());
    EXPECT_EQ(pages.FindPageByCaption("nothing"), nullptr);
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
    EXPECT_EQ(pages.FindPageByCaption("form bee"), sheets[1]);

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
    pages.Activate(sheets[0]);
    EXPECT_EQ(model.CurrentIndex(), 0);
    EXPECT_EQ(pc.currentWidget(), sheets[0]);
}

// A sheet keeps nothing of its page: what is set on it lands in the model,
// and what the model holds is what the sheet says (its hint included).
TEST_F(FormPagesTest, ASheetReadsAndWritesItsPageInTheModel)
{
    TMyTabSheet *a = sheets[0];
    SetHint(a, "·R A·1·"_w);
    EXPECT_EQ(model.At(0).Request, "·R A·1·"_w);
    model.SetRequest(0, "·R A·2·"_w);
    EXPECT_EQ(HintOf(a), "·R A·2·"_w);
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
