/*
 * Checks the main window TForm1 together with the parts the program places on it: the journal
 * windows, the operation editor, the command console and the idle timers. All of them share one
 * Session and a FakeLink that answers every request "OK". The fixture records three things: the
 * two end-of-run signals in `calls`, in the order they fire; each server request in `refreshed`;
 * and each previewed key in `keys`. With these, tests can check both what happened and in which
 * order. The cases cover the layout at creation, the login dialog on first show, closing and the
 * end of run with what they save, placement on first activation, which page changes refresh, tab
 * rows that wrap instead of widening the window, key preview, and the timers.
 */
#include "mainwindow/ui/TForm1.h"

#include "MainWindowParts.h"
#include "NamedControls.h"
#include "app/WindowPlacement.h"
#include "core/EnableTimer.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditorWindow.h"
#include "link/ReportCache.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/CommandConsole.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/IdleTimers.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "platform/ProfileFile.h"
#include "settings/UserSettingsFile.h"
#include "settings/WindowPositions.h"
#include "support/FakeLink.h"
#include "support/FileBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "ui/TabClicks.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/TabRows.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace qdm;

namespace {

class MainWindow : public ::testing::Test {
protected:
    // Order matters: the executable's directory is set first, then the journal and operation
    // editor are placed on the form, and the login dialog is attached last. This is why the first
    // show() opens that dialog.
    MainWindow()
    {
        InitExeDir();
        PlaceJournalWindows(form, journal);
        PlaceOperationEditor(form, main.pages, editor);
        form.SetLoginDialog(&login);
        // Each end-of-run signal appends a fixed label. A test can then assert that both fired,
        // each once, and that RunEnding came before RunEnded.
        QObject::connect(&form, &TForm1::RunEnding, [this] { calls.push_back("SaveOpenForms"); });
        QObject::connect(&form, &TForm1::RunEnded,
                         [this] { calls.push_back("ClearCacheDirectory"); });
        // A page's refresh asks the server for its request (the journal's
        // too, through the journal's reloads).
        QObject::connect(&form, &TForm1::KeyPressed,
                         [this](int key, Qt::KeyboardModifiers) { keys.push_back(key); });
    }
    // Reads qdm.ini from the temporary home as raw text, so a test can search it for a section
    // header.
    std::string QdmIni() const { return home.readFile("qdm.ini"); }

    // Declared first, so it is constructed before every later member and destroyed after them all;
    // anything the members write to files lands under it.
    test::TempHome home;
    Session S;
    test::ScriptedDialogs dialogs{S};
    // The handler keeps each request string in `refreshed` before answering "OK", so a test sees
    // exactly which pages asked the server for data.
    test::FakeLink link{S, [this](const LinkRequest &r) {
                            refreshed.push_back(r.Request);
                            return test::FakeReply("OK");
                        }};
    // The last argument reports whether the program works off line; here it always says no.
    TRegDlg login{S, link, nullptr, [] { return false; }};
    CommandActions commands;
    // Built from S, link and commands, so it must follow them in declaration order; form,
    // dispatcher and pages below are references into it.
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    // The parts the program places on the main window.
    JournalWindows journal{S, link, commands, dispatcher};
    OperationEditorWindow editor{{S, link, commands, dispatcher}, journal};
    CommandConsole console{form, dispatcher};
    IdleTimers *idle = new IdleTimers(form, dispatcher);
    // End-of-run labels, in the order the signals arrived.
    std::vector<std::string> calls;
    // Request strings the fake link received, in order.
    std::vector<std::string> refreshed;
    // Key codes passed to TForm1::KeyPressed.
    std::vector<int> keys;
};

} // namespace

TEST_F(MainWindow, CreationLaysOutTheWindowAndResetsTheLoginState)
{
    // Every listed control must exist as a named child of the form; the name is streamed so a
    // failure says which one is missing.
    for (const char *name : {"Panel3",
                             "ToolBar2",
                             "ToolBar3",
                             "CloseButton",
                             "Panel2",
                             "ToolBar1",
                             "PageControl2",
                             "TreeView1",
                             "ServerFormsTreeView",
                             "ClientFormsTreeView",
                             "CMDPanel",
                             "CMDRichEdit",
                             "Splitter1",
                             "Panel1",
                             "DocPanel",
                             "PanelMultiline",
                             "OperSplitter",
                             "PageControl1",
                             "StringGrid1",
                             "StatusBar1"})
        EXPECT_NE(form.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    // The right-hand page control starts with the journal page as tab 0.
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->tabText(0),
              QString::fromUtf8("* Журнал операций *"));
    // Collects the left pane's tab captions in order; they are compared against one
    // comma-separated string split into a list.
    QStringList left;
    for (int i = 0; i < test::Named<PageTabs>(form, "PageControl2")->count(); ++i)
        left << test::Named<PageTabs>(form, "PageControl2")->tabText(i);
    EXPECT_EQ(left, QString::fromUtf8("Дерево,ФнС,ФнК,CMD").split(','));
    // The left pane starts on its command page rather than the tree.
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl2")->currentWidget(),
              test::Named<QWidget>(form, "Cmd"));
    // isVisible() is false for any widget never shown, so the form is shown first; after that,
    // Button1 must still be hidden while NewButton shows.
    form.show();
    EXPECT_FALSE(
        test::Named<QToolButton>(form, "Button1")->isVisible()); // "eMail" stays hidden once shown
    EXPECT_TRUE(test::Named<QToolButton>(form, "NewButton")->isVisible());
    // A Tag of -1 on the journal grid is part of the login state reset at creation.
    EXPECT_EQ(journal.Grid().Tag(), -1);
    // The options header is the fixed 8-character prefix padded with 24 spaces, 32 characters in
    // all.
    EXPECT_EQ(S.OptionsHeader, "600A2L@@" + std::string(24, ' '));
    EXPECT_EQ(journal.Grid().AutotrackRow(), 1);

    // One timer with its expected interval in milliseconds and whether it runs right after
    // creation.
    struct TimerCase {
        QTimer *timer;
        int interval;
        bool active;
    };
    // (The autotrack timer is the journal's: JournalActionsTest; the
    // function-button timer the key map's: SoftCommandRunnerTest.)
    for (const auto &t :
         {TimerCase{test::Named<QTimer>(dispatcher, "BceButtonClickTimer"), 1000, false},
          TimerCase{test::Named<QTimer>(form, "TimeOutTimer"), 1000, true},
          TimerCase{test::Named<QTimer>(form, "TimerToCloseInactive"), 5000, true}}) {
        // The timer's object name tags each failure.
        EXPECT_EQ(t.timer->interval(), t.interval) << t.timer->objectName().toStdString();
        EXPECT_EQ(t.timer->isActive(), t.active) << t.timer->objectName().toStdString();
    }
    // The page model drives the same PageControl1 widget that the form holds.
    EXPECT_EQ(main.pages.PageControl(), test::Named<PageTabs>(form, "PageControl1"));
}

TEST_F(MainWindow, FirstShowFillsAndShowsTheLoginDialog)
{
    form.show();
    // Showing the main window the first time opens the attached login dialog.
    EXPECT_TRUE(login.isVisible());
    // The title is the ProductName label's text, one more space, then the Version label's text.
    const std::string version = "Версия 1.99.99 G8; QDDLL: v. 1.8 Crypt"_w;
    EXPECT_EQ(QStringToWin(login.windowTitle()), "Тевралин™: Zuzade-RUM.  "_w + version);
    EXPECT_EQ(QStringToWin(login.findChild<QLabel *>("ProductName")->text()),
              "Тевралин™: Zuzade-RUM. "_w);
    EXPECT_EQ(QStringToWin(login.findChild<QLabel *>("Version")->text()), version);
    // No server has answered yet, so the server line is empty.
    EXPECT_TRUE(login.findChild<QLabel *>("ServerInfo")->text().isEmpty());
}

TEST_F(MainWindow, ClosingAsksUnlessTheLoginDialogIsOpenAndSavesInOrder)
{
    int closedCount = 0;
    // Counts Closed, which must fire once for each close that is allowed.
    QObject::connect(&form, &TForm1::Closed, [&] { ++closedCount; });
    form.show();
    // The first close relies on the login dialog being open, which lets the window close without
    // asking.
    ASSERT_TRUE(login.isVisible());
    // With the login dialog open: no question is asked, both end-of-run steps run in order, the
    // window position is written to qdm.ini, and Closed fires once.
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"SaveOpenForms", "ClearCacheDirectory"}));
    EXPECT_NE(QdmIni().find("[Form_Form1_Position]"), std::string::npos);
    EXPECT_EQ(closedCount, 1);

    calls.clear();
    // The login dialog is hidden before the second show, so this close has to ask.
    login.hide();
    form.show();
    // The scripted answer No refuses the close: exactly one Yes/No question is shown and nothing
    // is saved.
    dialogs.setNextAnswer(BoxAnswer::No);
    EXPECT_FALSE(form.close());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Вы уверены, что хотите завершить работу?"_w);
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);
    EXPECT_TRUE(calls.empty());
    // Yes lets the close through; both end-of-run steps run again and Closed reaches 2.
    dialogs.setNextAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(closedCount, 2);
}

TEST_F(MainWindow, TheEndOfRunRunsOnceKeepsThePlaceOnTheDesktopAndDropsTheReportCache)
{
    // Puts a packed report in the cache directory so the end of run can be seen deleting it.
    std::filesystem::create_directories(home.path() / "qdmcache");
    test::WriteFileBytes(ReportCacheFile(), "packed report");
    form.show();
    // Wider than any desktop (a window made wide by its content).
    form.setGeometry(-50, 10, 100000, 500);
    form.EndOfRun();
    // The second call adds no labels; the end-of-run steps run only once.
    form.EndOfRun(); // the program's quit after the window's close: nothing more
    EXPECT_EQ(calls, (std::vector<std::string>{"SaveOpenForms", "ClearCacheDirectory"}));
    EXPECT_FALSE(std::filesystem::exists(ReportCacheFile()));
    // The virtual geometry spans all screens, so the saved place is checked against the whole
    // desktop.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const ProfileFile ini(QdmIniPath());
    // The left edge at -50 is stored as the desktop's left, and the 100000 width is stored no
    // wider than the desktop.
    EXPECT_EQ(ini.ReadInteger("Form_Form1_Position", "Left", -1), desktop.left());
    EXPECT_LE(ini.ReadInteger("Form_Form1_Position", "Width", -1), desktop.width());

    // A fatal end leaves what is saved as it was.
    form.show();
    calls.clear();
    // After ForgoEndOfRun, EndOfRun emits neither signal, so nothing more is saved.
    form.ForgoEndOfRun();
    form.EndOfRun();
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainWindow, TheStatusBarSaysReadyAtStart)
{
    // Panel 0 holds the state text from the start, before any show.
    EXPECT_EQ(QStringToWin(test::StatusPanel(form, 0)->text()), "Готов"_w);
}

TEST_F(MainWindow, TheFirstActivationPutsTheWindowAtItsSavedPlaceLaterOnesLeaveIt)
{
    // Saves x 40, y 30, width 700, height 500 as Form1's position, for the first activation to
    // restore.
    ASSERT_TRUE(SaveFormPosition(S, "Form1", WindowRect{40, 30, 700, 500}));
    form.setGeometry(300, 200, 800, 600);
    // The first activation replaces the 300,200 800×600 geometry with the saved one.
    form.FormActivate();
    EXPECT_EQ(form.geometry(), QRect(40, 30, 700, 500));
    // As wide as the tree (on the left pane's current page, "CMD") + 6.
    EXPECT_EQ(test::StatusPanel(form, 0)->sizeHint().width(),
              test::Named<PageTabs>(form, "PageControl2")->currentWidget()->width() + 6);

    // The user moves the window, switches to another program and back.
    form.setGeometry(120, 90, 640, 480);
    // Later activations leave wherever the user put the window.
    form.FormActivate();
    EXPECT_EQ(form.geometry(), QRect(120, 90, 640, 480));
}

TEST_F(MainWindow, TheUsersPageChangesSetTheButtonsAndRefreshTheProgramsDoNot)
{
    // The user name selects the user's own ini, where the BAL page's pin flag is stored.
    S.UserName = "IVAN";
    ProfileFile(UserIniPath(S)).WriteBool("BAL", "Pin", true);
    // Add returns the new page's index; SheetOf gives its tab sheet.
    auto *sheet = main.pages.SheetOf(pages.Add("Balance", "BAL"));
    sheet->SetRequest("·R BAL"_w);
    S.DataStamp = "S1"; // the page is stale
    // Switching pages through setCurrentWidget or setCurrentIndex is the program's own change and
    // sends no request, even though the page is stale.
    test::Named<PageTabs>(form, "PageControl1")->setCurrentWidget(sheet);
    test::Named<PageTabs>(form, "PageControl1")->setCurrentIndex(0); // as when a page is closed
    test::Named<PageTabs>(form, "PageControl1")->setCurrentWidget(sheet);
    EXPECT_TRUE(refreshed.empty()); // the program's changes ask for nothing

    // An explicit PageControl1Change sets the buttons from the page (Pin checked from the user's
    // ini) and, since the page is stale, sends its request once.
    form.PageControl1Change(); // the journal button's call
    EXPECT_TRUE(test::Named<QToolButton>(form, "PinButton")->isChecked());
    EXPECT_EQ(refreshed, std::vector<std::string>{"·R BAL"_w});
    {
        // While `quiet` lives, page changes still set the buttons but send nothing; the guard ends
        // at the closing brace.
        auto quiet = form.QuietPageChanges();
        // Unchecking Pin first shows that the change sets it back from the page.
        commands[Command::PinButton]->setChecked(false);
        form.PageControl1Change();
        EXPECT_TRUE(test::Named<QToolButton>(form, "PinButton")
                        ->isChecked());  // the buttons follow the page
        EXPECT_EQ(refreshed.size(), 1u); // no refresh inside the guard
    }

    // The user's click on the journal's tab.
    commands[Command::NewButton]->setEnabled(false);
    // ClickTab acts as the user's click: the journal page clears Pin, enables NewButton, sets the
    // F7 tooltips and reloads, which makes the second request.
    test::ClickTab(test::Named<PageTabs>(form, "PageControl1"), 0);
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentIndex(), 0);
    EXPECT_FALSE(
        test::Named<QToolButton>(form, "PinButton")->isChecked()); // the journal cannot be pinned
    EXPECT_TRUE(test::Named<QToolButton>(form, "NewButton")->isEnabled());
    EXPECT_EQ(test::Named<QToolButton>(form, "NewButton")->toolTip(),
              QString::fromUtf8("Новая операция (F7)"));
    EXPECT_EQ(test::Named<QToolButton>(form, "ReplaceButton")->toolTip(),
              QString::fromUtf8("Заменить операцию (Shift-F7)"));
    EXPECT_EQ(refreshed.size(), 2u);
    test::ClickTab(test::Named<PageTabs>(form, "PageControl1"),
                   0); // the tab already chosen: no change
    EXPECT_EQ(refreshed.size(), 2u);

    test::Named<PageTabs>(form, "PageControl2")->setCurrentIndex(3); // the program's: not written
    // The default -5 coming back proves that the program's switch wrote no TreeOrCMD value.
    EXPECT_EQ(ReadUserInteger(S, "Layout", "TreeOrCMD", -5), -5);
    // Only the user's tab clicks store the left pane's page index: 0 for the tree, then 3.
    test::ClickTab(test::Named<PageTabs>(form, "PageControl2"), 0);
    EXPECT_EQ(ReadUserInteger(S, "Layout", "TreeOrCMD", -5), 0);
    test::ClickTab(test::Named<PageTabs>(form, "PageControl2"), 3);
    EXPECT_EQ(ReadUserInteger(S, "Layout", "TreeOrCMD", -5), 3);
}

// Every visible tab of Pc lies inside its header, within the control's
// width, and no two overlap.
void ExpectAllTabsShown(PageTabs *Pc)
{
    // The ASSERTs end the helper early when the tab strip itself lies outside the control.
    TabRows *tabs = Pc->Tabs();
    ASSERT_GE(tabs->x(), 0) << Pc->objectName().toStdString();
    ASSERT_LE(tabs->geometry().right(), Pc->rect().right()) << Pc->objectName().toStdString();
    std::vector<QRect> seen;
    for (int i = 0; i < Pc->count(); ++i) {
        // Hidden tabs take no space, so they are not checked.
        if (!Pc->isTabVisible(i))
            continue;
        const QRect r = tabs->TabRect(i);
        EXPECT_FALSE(r.isEmpty()) << i;
        EXPECT_TRUE(tabs->rect().contains(r)) << i;
        // Each shown tab is compared against every earlier one, so any overlapping pair fails.
        for (const QRect &other : seen)
            EXPECT_FALSE(other.intersects(r)) << i;
        seen.push_back(r);
    }
}

TEST_F(MainWindow, ManyPagesNeverWidenTheWindowAndEveryTabShows)
{
    form.show();
    // The offscreen screen is 800 wide, so 780 leaves room for the window without being clamped.
    QApplication::processEvents(); // the first activation places the window
    form.resize(780, 560);         // the offscreen screen is 800 wide
    QApplication::processEvents();
    // The minimum width before any page is added is the baseline the window must keep.
    const int minimumBefore = form.minimumSizeHint().width();
    // Twenty pages with long titles and an icon each are more than one row of tabs can hold.
    for (int i = 0; i < 20; ++i) {
        auto *sheet = main.pages.SheetOf(
            pages.Add("Оборотно-сальдовая ведомость "_w + std::to_string(i), ""));
        sheet->SetImageIndex(3);
    }
    // Selects the eighth tab (widget 7) through the page model by that sheet's index.
    pages.SetCurrent(
        qobject_cast<TMyTabSheet *>(test::Named<PageTabs>(form, "PageControl1")->widget(7))
            ->Index());
    QApplication::processEvents();
    // The pages add rows of tabs instead of raising the minimum width, so 780 stays 780.
    EXPECT_EQ(form.minimumSizeHint().width(), minimumBefore);
    EXPECT_LT(form.minimumSizeHint().width(), 640);
    EXPECT_EQ(form.width(), 780);
    TabRows *tabs = test::Named<PageTabs>(form, "PageControl1")->Tabs();
    EXPECT_GT(tabs->RowsFor(tabs->width()).size(), 2u);
    ExpectAllTabsShown(test::Named<PageTabs>(form, "PageControl1"));
    // The current tab's row lies next to the page.
    EXPECT_EQ(tabs->TabRect(7).bottom(), tabs->rect().bottom());

    // A narrower window only takes more rows; the left pane shows its four.
    const std::size_t rows = tabs->RowsFor(tabs->width()).size();
    // At 500 wide, the same tabs need more rows than at 780.
    form.resize(500, 560);
    QApplication::processEvents();
    EXPECT_EQ(form.width(), 500);
    EXPECT_GT(tabs->RowsFor(tabs->width()).size(), rows);
    ExpectAllTabsShown(test::Named<PageTabs>(form, "PageControl1"));
    ExpectAllTabsShown(test::Named<PageTabs>(form, "PageControl2"));
    // A long status text does not widen the window either.
    S.ShowStatus(std::string(400, 'W'), 1);
    QApplication::processEvents();
    EXPECT_EQ(form.minimumSizeHint().width(), minimumBefore);
}

TEST_F(MainWindow, KeysArePreviewedWithoutBeingTaken)
{
    form.show();
    login.hide(); // the first show opens the login dialog, which takes the focus
    form.activateWindow();
    test::Named<QTextEdit>(form, "CMDRichEdit")->setFocus();
    QApplication::processEvents();
    // Some platforms give an offscreen window no focus; without focus the key cannot reach the
    // edit.
    if (QApplication::focusWidget() != test::Named<QTextEdit>(form, "CMDRichEdit"))
        GTEST_SKIP() << "the platform gives no focus";
    keys.clear(); // the function-button timer's first tick hands over key 0
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(test::Named<QTextEdit>(form, "CMDRichEdit"), &press);
    // KeyPressed carries Qt::Key_A, which equals 'A', yet the edit still inserts the "a".
    EXPECT_EQ(keys, std::vector<int>{'A'});
    EXPECT_EQ(test::Named<QTextEdit>(form, "CMDRichEdit")->toPlainText(),
              "a"); // the control still got it

    keys.clear();
    // The search button's information box must start with the given text; find returning 0 means
    // at its start.
    form.SearchButtonClick();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Information);
    EXPECT_EQ(dialogs.shown()[0].text.find("Фильтр работает по-новому.\r\n\r\n"_w), 0u);
}

TEST_F(MainWindow, TimersSplitterAndStatusLine)
{
    // A precise 100 s timer that has run 30 ms has about 99970 ms left; restarting it would put
    // that back to near 100000.
    QTimer t;
    t.setTimerType(Qt::PreciseTimer);
    t.setInterval(100000);
    t.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // EnableTimer leaves a running timer alone, so the remaining time stays below 99980.
    EnableTimer(&t);
    EXPECT_LT(t.remainingTime(), 100000 - 20); // not restarted
    t.stop();
    // A stopped timer is started.
    EnableTimer(&t);
    EXPECT_TRUE(t.isActive());

    // Splitter1CanResize raises a width of 5 to 31 and passes 40 through unchanged.
    EXPECT_EQ(TForm1::Splitter1CanResize(5), 31);
    EXPECT_EQ(TForm1::Splitter1CanResize(40), 40);
    form.show();
    // Collapsing the left pane to 0 and calling Splitter1Moved must leave a strip of 30 to 34 px,
    // the 31 plus the handle.
    test::Named<QSplitter>(form, "Splitter1")->setSizes({0, 1000});
    form.Splitter1Moved();
    // The pane stays a narrow strip (the splitter adds its handle's 3 px).
    EXPECT_GE(test::Named<QSplitter>(form, "Splitter1")->sizes()[0], 30);
    EXPECT_LE(test::Named<QSplitter>(form, "Splitter1")->sizes()[0], 34);

    // Panel 1 keeps the width it grew to for the longer text and only changes its text.
    S.ShowStatus("a rather long status text", 1);
    const int wide = test::StatusPanel(form, 1)->sizeHint().width();
    S.ShowStatus("short", 1);
    EXPECT_EQ(test::StatusPanel(form, 1)->sizeHint().width(), wide);
    EXPECT_EQ(test::StatusPanel(form, 1)->text(), "short");
    // With no user name or base set, the caption is just the fixed separator text.
    S.SetMainCaption();
    EXPECT_EQ(QStringToWin(form.windowTitle()), ", база: "_w);
}

TEST_F(MainWindow, DeferredKeysAndRefreshesRunOnceOnTheirTimers)
{
    // Runs a local event loop for `ms` milliseconds so that the form's timers can fire.
    auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // (The deferred keys are the key map's: SoftCommandRunnerTest.)
    auto *sheet = main.pages.SheetOf(pages.Add("F", ""));
    // The page's stamp "old" differs from the session's "new", so the timer's tick finds it stale.
    sheet->SetPageStamp("old");
    sheet->SetImageIndex(3);
    S.DataStamp = "new";
    // A 1 ms interval makes the tick land well within the 200 ms loop.
    test::Named<QTimer>(dispatcher, "BceButtonClickTimer")->setInterval(1);
    EnableTimer(test::Named<QTimer>(dispatcher, "BceButtonClickTimer"));
    runFor(200);
    // The timer fires once and stops.
    EXPECT_FALSE(test::Named<QTimer>(dispatcher, "BceButtonClickTimer")->isActive());
    // Image index 0 is how a stale page shows.
    EXPECT_EQ(sheet->ImageIndex(), 0); // marked stale
}
