// The options window offscreen, joined to a main window over a scripted
// server: every regime and its stored value, "Close" (header, pages, period
// marks), the period tab, the user list, the arguments grid, sounds, font,
// clock, the menu items and whether every text fits.
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/OptionsWindowJoints.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "platform/ProfileFile.h"
#include "settings/FunctionKeyArguments.h"
#include "settings/RegimesFile.h"
#include "settings/SettingsKeys.h"
#include "settings/ui/ArgumentsTab.h"
#include "settings/ui/ClockTab.h"
#include "settings/ui/PeriodTab.h"
#include "settings/ui/RegimesTab.h"
#include "settings/ui/SoundsTab.h"
#include "settings/ui/TOptionsForm.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/TestLogins.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Answers the choosers as a test tells it.
class ScriptedChoosers : public OptionsChoosers {
public:
    std::optional<QFont> ChooseFont(QWidget *, const QFont &) override { return font; }
    std::optional<std::string> ChooseSoundFile(QWidget *) override
    {
        return file.empty() ? std::nullopt : std::optional<std::string>(file);
    }
    std::optional<QFont> font;
    std::string file;
};

class OptionsFormTest : public ::testing::Test {
protected:
    OptionsFormTest()
    {
        InitExeDir();
        test::MarkLoggedIn(S);
        S.FirstYear = S.SecondYear = S.ReportYear = 2024;
        S.ReportYearText = "2024";
        S.BaseExchangeDir = S.ExchangeDir = S.NewYearExchangeDir = "C:\\BOX\\";
        S.OptionsPeriod.SetPickerRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        S.PeriodFromDay = S.PeriodToDay = S.PeriodFromMonth = S.PeriodToMonth = 1;
        options.SetChoosers(&choosers);
        ConnectOptionsWindow(options, form, dispatcher);
        QObject::connect(&options, &TOptionsForm::OptionsChanged, [this] { ++optionsChanged; });
    }
    std::string UserValue(const std::string &section, const std::string &key) const
    {
        return ProfileFile(home.dir() + "REG.ini").ReadString(section, key, "<missing>");
    }
    // A form page of the main window, current under the data stamp.
    TMyTabSheet *AddPage(const char *name, bool active)
    {
        auto *sheet = main.pages.SheetOf(pages.Add(std::string("Form ") + name, name));
        const std::string request = "\xB7R " + std::string(name) + "\xB7";
        sheet->SetRequest(request);
        sheet->SetHint(request);
        sheet->SetPageStamp(S.DataStamp);
        if (active)
            pages.SetCurrent(sheet->Index());
        return sheet;
    }
    // A click on an item's check box turns its mark over.
    static void Toggle(QListWidgetItem *item)
    {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    template <class T> T *Find(const char *name) const
    {
        return options.findChild<T *>(QString::fromLatin1(name));
    }

    test::TempHome home;
    Session S;
    test::ScriptedDialogs dialogs{S};
    test::FakeLink link{S};
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    TOptionsForm options{S};
    ScriptedChoosers choosers;
    int optionsChanged = 0;
};

} // namespace

// Each regime's control changes the session value at once, and "Close"
// stores it under the control's name.
TEST_F(OptionsFormTest, EveryRegimeControlChangesItsValueAndCloseStoresIt)
{
    options.ShowOptions(TOptionsForm::Regimes);
    std::map<std::string, std::string> expected;
    for (int i = 0; i < RegimeCount(); ++i) {
        const std::string key = RegimeKey(i);
        QWidget *w = options.RegimesPage().Control(i);
        ASSERT_EQ(w->objectName().toStdString(), key);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->setText(QString::fromStdString("t" + std::to_string(i)));
            EXPECT_EQ(*RegimeText(S, i), "t" + std::to_string(i)) << key;
            expected[key] = "t" + std::to_string(i);
        } else if (RegimeKindOf(i) == RegimeKind::CheckBox) {
            auto *box = qobject_cast<QCheckBox *>(w);
            ASSERT_NE(box, nullptr) << key;
            const bool before = *RegimeSwitch(S, i);
            box->click();
            // "Хранить первичные документы" is disabled: it keeps its value.
            const bool after = box->isEnabled() ? !before : before;
            EXPECT_EQ(*RegimeSwitch(S, i), after) << key;
            expected[key] = after ? "1" : "0";
        }
    }
    qobject_cast<QRadioButton *>(Find<QWidget>("AutoRefreshAll"))->click();
    EXPECT_TRUE(S.Regimes.AutoRefreshAll);
    EXPECT_FALSE(S.Regimes.AutoRefreshNo);
    expected["AutoRefreshNo"] = "0";
    expected["AutoRefreshActiveForm"] = "0";
    expected["AutoRefreshAll"] = "1";
    ASSERT_EQ(expected.size(), 21u);

    options.Button1()->click();
    for (const auto &[key, value] : expected)
        EXPECT_EQ(UserValue("Regimes", key), value) << key;
    EXPECT_EQ(UserValue("Path", "ClientFormsDir"), expected["ClientFormsEdit"]);
    EXPECT_EQ(S.ClientFormsDir, expected["ClientFormsEdit"]);
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

// "Close": the header rebuilt from the switches and the period, the active
// page stale and refreshed with the new header, the period marks redrawn.
TEST_F(OptionsFormTest, CloseRebuildsTheHeaderAndRefreshesThePages)
{
    S.OptionsHeader = StartOptionsHeader();
    TMyTabSheet *page = AddPage("BAL", true);
    options.ShowOptions(TOptionsForm::Period);
    Find<QCheckBox>("SumsWithCommas")->click();
    Find<QRadioButton>("AutoRefreshActiveForm")->click();
    Find<QPushButton>("Button5")->click(); // the first quarter
    // Requests sent while the window is open keep the old header.
    EXPECT_EQ(S.OptionsHeader, StartOptionsHeader());
    EXPECT_EQ(optionsChanged, 0);

    options.Button1()->click();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(S.OptionsHeader, "630A0C@@");
    EXPECT_EQ(optionsChanged, 1);
    EXPECT_EQ(page->PageStamp(), "");
    EXPECT_TRUE(test::Named<QTimer>(main.dispatcher, "BceButtonClickTimer")->isActive());
    EXPECT_EQ(commands[Command::ReportRange]->text().toStdString(), "____________ - |||_________");

    // The deferred refresh asks for the active page with the new header.
    link.sent.clear();
    dispatcher.RefreshForms();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, "\xB7R BAL\xB7");
    EXPECT_EQ(link.sent[0].header.substr(0, 8), "630A0C@@");
}

// "Close" runs its steps in order: the main window's position, the user's
// settings, the active page's font, then the header and the refresh.
TEST_F(OptionsFormTest, CloseSavesThePositionThenTheUserFileThenTheFont)
{
    AddPage("BAL", true);
    ProfileFile(QdmIniPath()).WriteString("BAL", "FontName", "Courier New");
    std::vector<std::string> steps;
    auto look = [&](const char *when) {
        const bool position =
            home.readFile("qdm.ini").find("[Form_Form1_Position]") != std::string::npos;
        const bool regimes = UserValue("Regimes", "TimeoutValue") != "<missing>";
        steps.push_back(std::string(when) + (position ? " +position" : "") +
                        (regimes ? " +regimes" : ""));
    };
    // After the main window's own handlers of each step.
    QObject::connect(&options, &TOptionsForm::Closing, [&] { look("closing"); });
    QObject::connect(&pages, &OpenPages::FontChanged, [&] { look("font"); });
    QObject::connect(&options, &TOptionsForm::OptionsChanged, [&] { look("changed"); });
    options.ShowOptions();
    options.Button1()->click();
    EXPECT_EQ(steps, (std::vector<std::string>{"closing +position", "font +position +regimes",
                                               "changed +position +regimes"}));
}

TEST_F(OptionsFormTest, TheTitleBarOnlyHidesTheWindow)
{
    options.ShowOptions();
    Find<QCheckBox>("UseServerCache")->click();
    options.close();
    EXPECT_FALSE(options.isVisible());
    EXPECT_TRUE(S.CurrentHeaderRegimes.UseServerCache); // the control is the setting
    EXPECT_EQ(S.OptionsHeader, StartOptionsHeader());
    EXPECT_EQ(optionsChanged, 0);
    EXPECT_EQ(UserValue("Regimes", "UseServerCache"), "<missing>");
}

TEST_F(OptionsFormTest, PeriodControlsMoveThePeriodAtOnce)
{
    options.ShowOptions(TOptionsForm::Period);
    struct Case {
        const char *button;
        int fromMonth, toMonth, toDay;
    };
    for (const Case &c :
         {Case{"Button2", 1, 12, 31}, Case{"Button3", 1, 6, 30}, Case{"Button4", 7, 12, 31},
          Case{"Button6", 4, 6, 30}, Case{"Button7", 7, 9, 30}, Case{"Button8", 10, 12, 31},
          Case{"Button9", 1, 9, 30}}) {
        Find<QPushButton>(c.button)->click();
        EXPECT_EQ(S.PeriodFromMonth, c.fromMonth) << c.button;
        EXPECT_EQ(S.PeriodToMonth, c.toMonth) << c.button;
        EXPECT_EQ(S.PeriodFromDay, 1) << c.button;
        EXPECT_EQ(S.PeriodToDay, c.toDay) << c.button;
        EXPECT_EQ(Find<QDateEdit>("DateTimePickerTo")->date(), QDate(2024, c.toMonth, c.toDay));
    }
    // Normal operation: no second year.
    EXPECT_FALSE(Find<QPushButton>("NYButton")->isEnabled());
    EXPECT_FALSE(Find<QListWidget>("CheckListBox2")->isEnabled());

    // A month of the first list: that one month, in a leap year.
    auto *months = Find<QListWidget>("CheckListBox1");
    Toggle(months->item(1));
    EXPECT_EQ(S.PeriodFromMonth, 2);
    EXPECT_EQ(S.PeriodToDay, 29);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(months->item(i)->checkState() == Qt::Checked, i == 1) << i;

    // The pickers: the From date moved past the To date takes it along; the
    // second list carries the marks in normal operation.
    Find<QDateEdit>("DateTimePickerFrom")->setDate(QDate(2024, 5, 10));
    EXPECT_EQ(S.PeriodFromMonth, 5);
    EXPECT_EQ(S.PeriodToMonth, 5);
    EXPECT_EQ(S.PeriodFromDay, 10);
    EXPECT_EQ(S.PeriodToDay, 29);
    EXPECT_EQ(Find<QListWidget>("CheckListBox2")->item(4)->checkState(), Qt::Checked);

    options.TodayOptionsButtonClick(QDate(2024, 7, 3));
    EXPECT_EQ(S.PeriodFromDay, 3);
    EXPECT_EQ(S.PeriodToMonth, 7);
}

// A preset the pickers cannot take is refused with the logic's box, shown by
// the tab; the pickers keep their dates.
TEST_F(OptionsFormTest, APresetOutsideThePickersRangeShowsTheRefusal)
{
    S.OptionsPeriod.SetPickerRange(QDate(2024, 1, 1), QDate(2024, 6, 30));
    options.ShowOptions(TOptionsForm::Period);
    Find<QPushButton>("Button3")->click(); // the first half: taken
    EXPECT_TRUE(dialogs.shown().empty());
    Find<QPushButton>("Button4")->click(); // the second half
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text, "Error setting date 01.07.2024");
    EXPECT_EQ(Find<QDateEdit>("DateTimePickerFrom")->date(), QDate(2024, 1, 1));
    EXPECT_EQ(Find<QDateEdit>("DateTimePickerTo")->date(), QDate(2024, 6, 30));
}

// The From picker moved into April with the To picker on 31 March: 31
// April cannot be set, the tab shows the pickers' box and the period stays.
TEST_F(OptionsFormTest, ADayTheMonthLacksShowsTheDatesBox)
{
    options.ShowOptions(TOptionsForm::Period);
    Find<QPushButton>("Button5")->click(); // the first quarter
    Find<QDateEdit>("DateTimePickerFrom")->setDate(QDate(2024, 4, 15));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text, "Error setting date 15.04.2024");
    EXPECT_EQ(S.PeriodFromMonth, 1);
    EXPECT_EQ(S.PeriodToMonth, 3);
    EXPECT_EQ(S.PeriodToDay, 31);
    EXPECT_EQ(Find<QDateEdit>("DateTimePickerTo")->date(), QDate(2024, 3, 31));
}

TEST_F(OptionsFormTest, TheYearChangeOffersTheSecondYear)
{
    S.SecondYear = 2025;
    S.NewYearExchangeDir = "C:\\BOX\\_NY_\\";
    S.OptionsPeriod.SecondYearEnabled = true;
    S.OptionsPeriod.SetPickerRange(QDate(2024, 1, 1), QDate(2025, 11, 30));
    options.ShowOptions(TOptionsForm::Period);
    ASSERT_TRUE(Find<QPushButton>("NYButton")->isEnabled());
    Find<QPushButton>("NYButton")->click();
    EXPECT_EQ(S.ReportYear, 2025);
    EXPECT_EQ(S.ExchangeDir, "C:\\BOX\\_NY_\\");
    EXPECT_EQ(S.PeriodToMonth, 11);
    Toggle(Find<QListWidget>("CheckListBox2")->item(2));
    EXPECT_EQ(S.PeriodFromMonth, 3);
    Find<QPushButton>("Button2")->click();
    EXPECT_EQ(S.ReportYear, 2024);
    EXPECT_EQ(S.ExchangeDir, "C:\\BOX\\");
}

TEST_F(OptionsFormTest, TheUserListSetsTheOperatorFilter)
{
    emit dispatcher.UsersListArrived({"REG", "BORIS", "ANNA"}, {true, false, false});
    auto *users = Find<QListWidget>("CheckListBoxUsers");
    ASSERT_EQ(users->count(), 3);
    EXPECT_EQ(users->item(0)->text(), "ANNA"); // sorted, marks kept
    EXPECT_EQ(users->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(Find<QLabel>("Label3")->text(), "USER=");

    users->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(S.OperatorFilter, "USER=REG"); // none checked: the own user again
    EXPECT_EQ(users->item(2)->checkState(), Qt::Checked);
    users->item(0)->setCheckState(Qt::Checked);
    users->item(1)->setCheckState(Qt::Checked);
    users->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(S.OperatorFilter, "USER=ANNA,BORIS");
    EXPECT_EQ(Find<QLabel>("Label3")->text(), "USER=ANNA,BORIS");

    Find<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(S.OperatorFilter, "ALL");
    Find<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(S.OperatorFilter, "USER=REG");
    EXPECT_EQ(users->item(0)->checkState(), Qt::Unchecked);

    options.ClearUserList();
    EXPECT_EQ(users->count(), 0);
}

// The look is written to "qdm.ini" and handed to the journal.
TEST_F(OptionsFormTest, TheJournalLookIsWrittenAndGoesToTheJournal)
{
    std::vector<std::pair<bool, bool>> looks;
    QObject::connect(&options, &TOptionsForm::JournalViewChanged, [&](bool table) {
        looks.push_back({!table, table});
    });
    options.ApplyJournalView(false, true);
    EXPECT_TRUE(Find<QRadioButton>("JournalTable")->isChecked());
    EXPECT_TRUE(ProfileFile(QdmIniPath()).ReadBool("Journal View", "Table", false));
    Find<QRadioButton>("JournalTraditional")->click();
    EXPECT_FALSE(ProfileFile(QdmIniPath()).ReadBool("Journal View", "Table", true));
    EXPECT_TRUE(ProfileFile(QdmIniPath()).ReadBool("Journal View", "Traditional", false));
    EXPECT_EQ(looks, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
}

namespace {

class ArgumentsTabTest : public OptionsFormTest {
protected:
    void SetUp() override
    {
        S.ClearLoginTables();
        for (const char *name : {"BALANS", "PROTO", "PLAN"})
            S.AppendFormsRegistryRow(name, std::string("Caption ") + name);
        options.ShowOptions(TOptionsForm::Arguments);
    }
    QTableWidget *Grid() const { return options.ArgumentsPage().ArgsStringGrid(); }
    std::string CellText(int row, int column) const
    {
        const QTableWidgetItem *item = Grid()->item(row, column);
        return item ? QStringToWin(item->text()) : std::string("<none>");
    }
    void Type(int row, int column, const std::string &text)
    {
        Grid()->item(row, column)->setText(WinToQString(text));
    }
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Grid(), &press);
    }
    std::string Path() const { return home.dir() + "REG.ini"; }
};

} // namespace

TEST_F(ArgumentsTabTest, TheGridFollowsItsEditingRules)
{
    EXPECT_EQ(options.ArgumentsPage().LoadedForm(), "BALANS");
    ASSERT_EQ(Grid()->rowCount(), 1);
    EXPECT_EQ(CellText(0, 0), "1");
    EXPECT_EQ(CellText(0, 5), "Нет"_w);

    Type(0, 2, "ПРИХОД ТОВАРОВ ДЛИННО"_w); // too long: cut to 12
    EXPECT_EQ(CellText(0, 2), "ПРИХОД ТОВАР"_w);
    ASSERT_EQ(Grid()->rowCount(), 2); // typing into the last row adds one
    EXPECT_EQ(CellText(1, 0), "2");
    EXPECT_EQ(CellText(1, 5), "Нет"_w);

    Type(0, 1, "F5"); // by hand: not a key
    EXPECT_EQ(CellText(0, 1), "");
    Grid()->setCurrentCell(0, 1);
    Key(Qt::Key_F5);
    EXPECT_EQ(CellText(0, 1), "Shift-F5");

    // Entering the default cell makes it "Да", the others "Нет", and moves
    // to row 1, column 1; entering again makes it "Нет".
    Type(1, 2, "ВТОРОЙ"_w);
    Grid()->setCurrentCell(1, 5);
    EXPECT_EQ(CellText(1, 5), "Да"_w);
    EXPECT_EQ(CellText(0, 5), "Нет"_w);
    EXPECT_EQ(Grid()->currentRow(), 0);
    EXPECT_EQ(Grid()->currentColumn(), 1);
    Grid()->setCurrentCell(1, 5);
    EXPECT_EQ(CellText(1, 5), "Нет"_w);
    ASSERT_EQ(Grid()->currentColumn(), 5);
    Key(Qt::Key_Space); // any key flips the default cell
    EXPECT_EQ(CellText(1, 5), "Да"_w);
    Key(Qt::Key_Shift); // a modifier alone too
    EXPECT_EQ(CellText(1, 5), "Нет"_w);
    Key(Qt::Key_Space);
    EXPECT_EQ(CellText(1, 5), "Да"_w);

    options.Button1()->click();
    const auto rows = LoadArguments(Path(), "BALANS");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Key, "Shift-F5");
    EXPECT_EQ(rows[1].Default, "Да"_w);
}

// The argument buttons of a page are built while the grid holds another
// form's unsaved rows: those rows are kept, and stored.
TEST_F(ArgumentsTabTest, AddingArgumentButtonsKeepsTheGridsUnsavedRows)
{
    ASSERT_TRUE(SaveArguments(Path(), "PLAN", {[] {
                                  ArgumentRow r = EmptyArgumentRow();
                                  r.Name = "PLANROW";
                                  return r;
                              }()}));
    Type(0, 2, "НЕСОХР"_w);
    ASSERT_TRUE(options.ArgumentsPage().Modified());
    // What a page reads for its buttons leaves the grid alone ...
    EXPECT_EQ(LoadArguments(Path(), "PLAN").at(0).Name, "PLANROW");
    EXPECT_EQ(CellText(0, 2), "НЕСОХР"_w);
    // ... and loading another form into the grid stores the rows first.
    options.ArgumentsPage().LoadArgs("PLAN");
    EXPECT_EQ(CellText(0, 2), "PLANROW");
    EXPECT_EQ(LoadArguments(Path(), "BALANS").at(0).Name, "НЕСОХР"_w);
}

TEST_F(ArgumentsTabTest, ASeparatorStandsForTheFormBesideIt)
{
    QListWidget *list = options.ArgumentsPage().FormNamesListBox();
    ASSERT_EQ(list->count(), 3);
    options.ArgumentsPage().FormNamesListBoxClick(2);
    EXPECT_EQ(options.ArgumentsPage().LoadedForm(), "PLAN");
    options.ArgumentsPage().FormNamesListBoxClick(1); // the separator: the form above
    EXPECT_EQ(options.ArgumentsPage().LoadedForm(), "BALANS");
    EXPECT_EQ(list->currentRow(), 0);

    // A separator at the top of the list: the form below it, never entry -1.
    S.ClearLoginTables();
    for (const char *name : {"PROTO", "PLAN"})
        S.AppendFormsRegistryRow(name, "x");
    options.FormShow();
    EXPECT_EQ(list->currentRow(), 1);
    options.ArgumentsPage().FormNamesListBoxClick(0);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(options.ArgumentsPage().LoadedForm(), "PLAN");
}

TEST_F(OptionsFormTest, SoundsAreChosenPlayedAndStored)
{
    std::vector<std::string> played;
    QObject::connect(&S, &Session::SoundRequested,
                     [&](const std::string &f) { played.push_back(f); });
    const std::string wav = home.writeFile("ding.WAV", "RIFF");
    options.ShowOptions(TOptionsForm::Sounds);
    Find<QPushButton>("Button11")->click(); // cancelled: nothing changes
    EXPECT_EQ(S.Sounds.OperRegSuccessEdit, "D2,F-2,");
    choosers.file = Utf8ToWin(wav);
    Find<QPushButton>("Button11")->click();
    EXPECT_EQ(Find<QLineEdit>("OperRegSuccessEdit")->text().toStdString(), wav);
    EXPECT_EQ(S.Sounds.OperRegSuccessEdit, Utf8ToWin(wav));
    EXPECT_EQ(played, std::vector<std::string>{Utf8ToWin(wav)});
    Find<QLineEdit>("GeneralErrorSoundEdit")->setText("err.wav");
    options.Button1()->click();
    EXPECT_EQ(UserValue("Sounds", "OperRegSuccessEdit"), Utf8ToWin(wav));
    EXPECT_EQ(UserValue("Sounds", "GeneralErrorSoundEdit"), "err.wav");
}

TEST_F(OptionsFormTest, TheDefaultFormFontIsChosenAndSaved)
{
    options.ShowOptions(TOptionsForm::Font);
    EXPECT_EQ(options.DeafultFormFontLabel()->text(), "Courier 10");
    choosers.font = QFont(QStringLiteral("DejaVu Sans"), 14);
    Find<QPushButton>("Button10")->click();
    EXPECT_EQ(options.DeafultFormFontLabel()->text(), "DejaVu Sans 14");
    EXPECT_EQ(S.FormFont.Name, "DejaVu Sans");
    EXPECT_EQ(ProfileFile(QdmIniPath()).ReadString("FormDefault", "FontName", ""), "DejaVu Sans");
    EXPECT_EQ(ProfileFile(QdmIniPath()).ReadInteger("FormDefault", "FontSize", 0), 14);
}

TEST_F(OptionsFormTest, TheClockWritesTheMenuCaptions)
{
    ClockTab &clock = options.ClockPage();
    EXPECT_EQ(clock.ClockTimer()->interval(), FirstClockTickMs);
    EXPECT_TRUE(clock.ClockTimer()->isActive());
    clock.ClockTimerTimer(QTime(10, 15, 0));
    EXPECT_EQ(clock.ClockTimer()->interval(), ClockTickMs);
    QAction *time = commands[Command::TimeMenue];
    QMenu *menu = time->menu();
    EXPECT_EQ(time->text(), "Toronto: 10:15:00");
    ASSERT_EQ(menu->actions().size(), TimeMenueItems);
    EXPECT_EQ(menu->actions()[1]->text(), "Moscow: 18:15:00");
    EXPECT_EQ(menu->actions()[2]->text(), "Taipei: 22:15:00");

    Find<QLineEdit>("City2")->setText(QString());
    Find<QRadioButton>("Dom3")->click();
    clock.ClockTimerTimer(QTime(20, 30, 0));
    EXPECT_EQ(menu->actions()[1]->text(), "Moscow: 18:15:00"); // kept
    EXPECT_EQ(time->text(), "Taipei: 8:30:00");
}

TEST_F(OptionsFormTest, TheMenuItemsShowTheWindowAndToday)
{
    EXPECT_EQ(commands[Command::N9]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    commands[Command::N9]->trigger();
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(options.PageControl1()->currentIndex(), TOptionsForm::Period);
    options.PageControl1()->setCurrentIndex(TOptionsForm::Sounds);
    commands[Command::N8]->trigger();
    EXPECT_EQ(options.PageControl1()->currentIndex(), TOptionsForm::Sounds);
    commands[Command::ReportRange]->trigger();
    EXPECT_EQ(options.PageControl1()->currentIndex(), TOptionsForm::Period);

    // "Сегодня": today's period, applied as "Close" applies it.
    S.FirstYear = S.SecondYear = static_cast<std::uint16_t>(QDate::currentDate().year());
    S.OptionsPeriod.SetPickerRange({}, {});
    commands[Command::NoName]->trigger();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(S.PeriodFromDay, QDate::currentDate().day());
    EXPECT_EQ(S.PeriodToMonth, QDate::currentDate().month());
    EXPECT_EQ(optionsChanged, 1);
    EXPECT_EQ(S.OptionsHeader.size(), 8u);
}

// With the fonts of this machine every caption of every tab is shown whole,
// and the window fits on a 1280 × 1024 screen.
TEST_F(OptionsFormTest, EveryTextFits)
{
    options.ShowOptions();
    for (int tab = 0; tab < options.PageControl1()->count(); ++tab) {
        options.PageControl1()->setCurrentIndex(tab);
        QApplication::processEvents();
        QWidget *page = options.PageControl1()->widget(tab);
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const std::string name = w->objectName().toStdString();
            if (qobject_cast<QAbstractButton *>(w) ||
                (qobject_cast<QLabel *>(w) && !qobject_cast<QLabel *>(w)->wordWrap())) {
                EXPECT_GE(w->width(), w->sizeHint().width())
                    << "tab " << tab << " " << name << " "
                    << (qobject_cast<QAbstractButton *>(w)
                            ? qobject_cast<QAbstractButton *>(w)->text().toStdString()
                            : qobject_cast<QLabel *>(w)->text().toStdString());
            }
            if (auto *g = qobject_cast<QGroupBox *>(w)) {
                EXPECT_GE(g->width(), g->minimumSizeHint().width()) << name;
            }
        }
    }
    // The seven tabs in one row, none cut.
    EXPECT_LE(options.PageControl1()->tabBar()->sizeHint().width(),
              options.PageControl1()->width());
    EXPECT_LE(options.frameGeometry().width(), 1280);
    EXPECT_LE(options.frameGeometry().height(), 1024);
}
