/*
 * Tests of the form page helpers on a page control holding the journal page at index 0 and three
 * form pages named A, B and C. The tests cover closing a page and returning to the page its help
 * keyword names, finding pages by caption, marking or refreshing pages whose stamp is stale, and
 * the pin button following the user's settings file. SetUp installs the page control, pin button
 * and a refresh hook into MainParts and sets the global DataStamp; TearDown resets both so no test
 * leaks them into the next.
 */
#include "core/ui/FormPageHelpers.h"

#include "core/LoginState.h"
#include "core/SettingsFiles.h"
#include "core/Win1251.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MyComponents.h"
#include "platform/ProfileFile.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// PageControl1 with the journal page and three form pages A, B, C.
class FormPages : public ::testing::Test {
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
        MainParts() = MainWindowParts{};
        MainParts().PageControl1 = &pc;
        MainParts().PinButton = &pin;
        MainParts().RefreshFormSheet = [this](QWidget *p) { refreshed.push_back(p); };
        // The global stamp is saved for TearDown; "S1" is the current stamp that RefreshForms
        // compares each page's stamp against.
        savedStamp = DataStamp;
        DataStamp = "S1";
    }
    void TearDown() override
    {
        MainParts() = MainWindowParts{};
        DataStamp = savedStamp;
    }
    TPageControl pc;
    QPushButton pin;
    std::vector<TMyTabSheet *> sheets;
    std::vector<QWidget *> refreshed;
    std::string savedStamp;
};

} // namespace

TEST_F(FormPages, CloseReturnsToTheCallerAndKeepsThePageForReuse)
{
    TMyTabSheet *a = sheets[0], *b = sheets[1];
    b->SetHelpKeyword("form a");
    pc.setCurrentWidget(b);
    auto *questions = new QWidget(b);
    questions->setObjectName("QuestionsPanel");
    new QPushButton(questions);

    // B's keyword "form a" names page A: A becomes active, B is hidden, its request and hint fall
    // back to "·R B·", its questions panel is emptied, and it stays at index 2 for reuse.
    CloseFormPage(b);
    EXPECT_EQ(pc.currentWidget(), a);
    EXPECT_FALSE(b->TabVisible());
    EXPECT_EQ(b->Request(), "·R B·"_w);
    EXPECT_EQ(HintOf(b), "·R B·"_w);
    EXPECT_TRUE(ChildWidgets(questions).empty());
    EXPECT_EQ(pc.indexOf(b), 2); // hidden, not freed

    // A caller that is itself closed sends the user to the journal.
    a->SetHelpKeyword("Form B");
    pc.setCurrentWidget(a);
    // A's keyword names B, which is already hidden, so the user lands on the journal at index 0.
    CloseFormPage(a);
    EXPECT_EQ(pc.currentIndex(), 0);

    // A page that is not active is hidden without changing the active page.
    pc.setCurrentIndex(0);
    CloseFormPage(sheets[2]);
    EXPECT_EQ(pc.currentIndex(), 0);
    EXPECT_FALSE(sheets[2]->TabVisible());
}

TEST_F(FormPages, ReturnAndActivateByCaption)
{
    sheets[2]->SetHelpKeyword("form a");
    ReturnToCallerPage(sheets[2]);
    EXPECT_EQ(pc.currentWidget(), sheets[0]);
    // The caption is matched with spaces trimmed and case ignored; an unknown caption leaves the
    // active page unchanged.
    ActivatePageByCaption(&pc, " FORM C ");
    EXPECT_EQ(pc.currentWidget(), sheets[2]);
    ActivatePageByCaption(&pc, "nothing");
    EXPECT_EQ(pc.currentWidget(), sheets[2]);
}

TEST_F(FormPages, RefreshFormsMarksStalePagesAndNeverReopensClosedOnes)
{
    sheets[0]->SetPageStamp("S1");
    sheets[1]->SetPageStamp("S0");
    sheets[2]->SetPageStamp("S0");
    for (auto *s : sheets)
        s->SetImageIndex(3);
    sheets[2]->SetTabVisible(false); // closed by the user

    // Only pages whose stamp differs from "S1" get image index 0; the first page, stamped "S1",
    // keeps 3.
    RefreshForms(); // no switch chosen: only marking
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(sheets[0]->ImageIndex(), 3);
    EXPECT_EQ(sheets[1]->ImageIndex(), 0);
    EXPECT_EQ(sheets[2]->ImageIndex(), 0);

    MainParts().AutoRefreshAll = [] { return true; };
    sheets[0]->SetImageIndex(3);
    // Every visible page is refreshed, the current one included, but the hidden page is not
    // reopened; its stamp becomes "0".
    RefreshForms();
    EXPECT_EQ(refreshed, (std::vector<QWidget *>{sheets[0], sheets[1]}));
    EXPECT_FALSE(sheets[2]->TabVisible());
    EXPECT_EQ(sheets[2]->PageStamp(), "0");

    refreshed.clear();
    MainParts().AutoRefreshAll = {};
    MainParts().AutoRefreshActiveForm = [] { return true; };
    pc.setCurrentWidget(sheets[1]);
    RefreshForms();
    // With only the active-form switch, just the current page is refreshed.
    EXPECT_EQ(refreshed, std::vector<QWidget *>{sheets[1]});
}

TEST_F(FormPages, PinButtonFollowsTheUserFile)
{
    test::TempHome home;
    InitExeDir();
    const std::string savedUser = UserName;
    UserName = "IVAN";
    // TempHome gives a private home for the user file; the form name "B" is the section holding
    // its Pin flag.
    TIniFile(UserIniPath()).WriteBool("B", "Pin", true);

    RefreshPinButton(sheets[1]);
    EXPECT_TRUE(pin.isChecked());
    RefreshPinButton(sheets[0]);
    EXPECT_FALSE(pin.isChecked());
    pin.setChecked(true);
    sheets[0]->SetFormName(kFreeCommandsForm);
    // The hook fails the test if it is called, proving the free commands page reads no settings
    // and only unchecks the button.
    MainParts().IsFormPinned = [](const std::string &) {
        ADD_FAILURE() << "the free commands page reads no settings";
        return true;
    };
    RefreshPinButton(sheets[0]);
    EXPECT_FALSE(pin.isChecked());
    RefreshPinButton(nullptr);
    EXPECT_FALSE(pin.isChecked());
    UserName = savedUser;
}
