#include "mainwindow/ui/FormPages.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/OpenPages.h"
#include "platform/ProfileFile.h"
#include "settings/UserSettingsFile.h"
#include "support/TempHome.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/TMyTabSheet.h"
#include "widgets/TPageControl.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// PageControl1 with the journal page and three form pages A, B, C.
class FormPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc.addTab(new QWidget, WinToQString(JournalPageCaption()));
        for (const char *name : {"A", "B", "C"}) {
            auto *s = new TMyTabSheet;
            s->SetFormName(name);
            s->SetCaption(std::string("Form ") + name);
            pc.addTab(s, QString());
            s->SyncTab();
            sheets.push_back(s);
        }
        pin.setCheckable(true);
        QObject::connect(&pages, &FormPages::RefreshOfPageAsked,
                         [this](QObject *, QWidget *p) { refreshed.push_back(p); });
        S.DataStamp = "S1";
    }
    Session S;
    TPageControl pc;
    QPushButton pin;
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
