// The frame of the main window, offscreen: the menus and what each item
// does, the tool bar (its buttons, the close button through the key map,
// the skinned pictures, the turnover report, the font), the status panels of
// the link, the client-forms catalogue, the pin and the record of the open
// pages.
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "RecordingCommandDesktop.h"
#include "app/WindowPlacement.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/ui/JournalWindows.h"
#include "link/Link.h"
#include "link/ui/TRegDlg.h"
#include "mainwindow/ui/ClientFormsCatalogue.h"
#include "mainwindow/ui/CommandConsole.h"
#include "mainwindow/ui/FormPageTools.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/MainKeyMap.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/MainWindowCommands.h"
#include "mainwindow/ui/OpenFormsKeeping.h"
#include "mainwindow/ui/OptionsWindowJoints.h"
#include "mainwindow/ui/SkinnedButtons.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "mainwindow/ui/ToolBarLook.h"
#include "pages/AnswerDispatcher.h"
#include "platform/ProfileFile.h"
#include "settings/FormFonts.h"
#include "settings/OpenFormsRecord.h"
#include "settings/UserSettingsFile.h"
#include "settings/ui/TOptionsForm.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/TestLogins.h"
#include "widgets/CommandActions.h"
#include "widgets/CommandDesktop.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/StatusIcons.h"
#include "widgets/StatusPanel.h"
#include "widgets/TMyListBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

using RecordingDesktop = test::RecordingCommandDesktop;

std::string Utf8(const QString &s)
{
    return s.toStdString();
}

QStringList Captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : QString(a->text()).remove('&'));
    return out;
}

void Click(QWidget *w, QPoint at = {})
{
    if (at.isNull())
        at = w->rect().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

void MoveMouse(QWidget *w, QPoint at)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class MainWindowFrame : public ::testing::Test {
protected:
    MainWindowFrame()
    {
        InitExeDir();
        PlaceJournalWindows(form, journal);
        form.SetLoginDialog(&login);
        ConnectOptionsWindow(options, form, dispatcher);
        S.ClearLoginTables();
        for (const char *name : {"BALANS", "PLAN", "OBOROT"})
            S.AppendFormsRegistryRow(name, std::string("Caption ") + name);
        QObject::connect(&form, &TForm1::KeyPressed,
                         [this](int key, Qt::KeyboardModifiers) { keys.push_back(key); });
    }
    QMenuBar &Menu() const { return *form.findChild<QMenuBar *>("MainMenu1"); }
    QMenu &SubMenu(const char *Name) const { return *Menu().findChild<QMenu *>(Name); }
    // A form page of Name, filled by the fake server and made active.
    TMyTabSheet *OpenForm(const std::string &Name)
    {
        dispatcher.SendAndProcess("R " + Name, 'R', "TabSheet", Asker::User);
        return qobject_cast<TMyTabSheet *>(main.pages.ActiveSheet());
    }

    test::TempHome home;
    Session S;
    test::ScriptedDialogs dialogs{S};
    test::FakeLink link{S};
    TRegDlg login{S, link, nullptr, [] { return false; }};
    CommandActions actions;
    test::MainWindowParts main{S, link, actions};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    // The journal and the console, as the program places them.
    JournalWindows journal{S, link, actions, dispatcher};
    CommandConsole console{form, dispatcher};
    TOptionsForm options{S};
    RecordingDesktop desktop;
    MainWindowCommands *commands = new MainWindowCommands(form, dispatcher, &desktop);
    OpenFormsKeeper *keeper = new OpenFormsKeeper(form, pages);
    std::vector<int> keys;
};

} // namespace

TEST_F(MainWindowFrame, TheMenusHoldTheirItemsInOrder)
{
    QStringList bar = Captions(Menu().actions());
    ASSERT_EQ(bar.size(), 7);
    bar[5] = "clock";
    EXPECT_EQ(bar, QString::fromUtf8("!,Документы,Инструменты,?,Сегодня,clock").split(',') +
                       QStringList{actions[Command::ReportRange]->text()});
    EXPECT_EQ(Captions(SubMenu("N1").actions()),
              QString::fromUtf8("Регистрация,-,Выход").split(','));
    EXPECT_EQ(Captions(SubMenu("N3").actions()),
              QString::fromUtf8("Операции,Формы на сервере,Формы на клиенте,Список запросов,"
                                "Печать,-,Отчетный период,Опции")
                  .split(','));
    EXPECT_EQ(Captions(SubMenu("N12").actions()),
              QString::fromUtf8("Системная информация,Спидометр,Копировать окно").split(','));
    EXPECT_EQ(Captions(SubMenu("N2").actions()),
              QString::fromUtf8("Помощь,О программе").split(','));
    EXPECT_EQ(SubMenu("N3").defaultAction(), actions[Command::N9]);
    EXPECT_EQ(actions[Command::N9]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(actions[Command::N11]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
}

// Each item does its own thing; the items of windows not there yet do
// nothing at all.
TEST_F(MainWindowFrame, EveryMenuItemReachesItsHandler)
{
    test::MarkLoggedIn(S);
    form.show();
    login.hide();
    actions[Command::Registration]->trigger();
    EXPECT_TRUE(login.isVisible());

    int journalClicks = 0;
    QObject::connect(actions[Command::SpeedButton1], &QAction::triggered, [&] { ++journalClicks; });
    OpenForm("BALANS");
    actions[Command::N4]->trigger();
    EXPECT_EQ(journalClicks, 1);
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentIndex(), 0);

    // The program's choice of the left page is not the user's: [Layout]
    // keeps the user's.
    actions[Command::N6]->trigger();
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl2")->currentIndex(), 2);
    EXPECT_EQ(ReadUserInteger(S, "Layout", "TreeOrCMD", -5), -5);

    actions[Command::N7]->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Information);
    EXPECT_EQ(dialogs.shown()[0].text, "Запрос еще не обрабатывается"_w);

    actions[Command::N9]->trigger();
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(options.PageControl1()->currentIndex(), TOptionsForm::Period);
    options.hide();
    actions[Command::N8]->trigger();
    EXPECT_TRUE(options.isVisible());
    options.hide();

    QApplication::clipboard()->clear();
    actions[Command::N18]->trigger();
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    fs::create_directories(home.path() / "qd-doc");
    std::ofstream(home.path() / "qd-doc" / "index.htm") << "<html></html>";
    actions[Command::Help1]->trigger();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{home.dir() + "qd-doc/index.htm"});

    // Printing, system information, the speedometer and the about box wait
    // for their windows.
    link.sent.clear();
    dialogs.clear();
    for (QAction *waiting : {actions[Command::N16], actions[Command::N13], actions[Command::N14],
                             actions[Command::A1]})
        waiting->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(link.sent.empty());

    // "Выход" closes the window, without a question while the login dialog
    // is open.
    int closed = 0;
    QObject::connect(&form, &TForm1::Closed, [&] { ++closed; });
    actions[Command::N11]->trigger();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainWindowFrame, ThePeriodMarksFollowAPeriodChange)
{
    options.ShowOptions(TOptionsForm::Period);
    options.findChild<QPushButton *>("Button5")->click(); // the first quarter
    options.Button1()->click();
    EXPECT_EQ(actions[Command::ReportRange]->text().toStdString(), "____________ - |||_________");
    EXPECT_EQ(actions[Command::ReportRange]->text(),
              WinToQString(S.OptionsPeriod.ReportRangeCaption));
}

// The help that cannot be opened says why in an error box.
TEST_F(MainWindowFrame, TheHelpTellsWhyItCannotOpen)
{
    actions[Command::Help1]->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text,
              "Ошибка!\r\nPath "_w + home.dir() + "qd-doc/was not found.\r\n");
    EXPECT_TRUE(desktop.opened.empty());

    fs::create_directories(home.path() / "qd-doc");
    std::ofstream(home.path() / "qd-doc" / "index.htm") << "x";
    desktop.opens = false;
    actions[Command::Help1]->trigger();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_NE(dialogs.shown()[1].text.find("There is no application associated"),
              std::string::npos);
}

TEST_F(MainWindowFrame, TheToolBarHoldsItsButtonsWithTheirHints)
{
    struct Button {
        QToolButton *button;
        const char *hint;
    };
    const Button buttons[] = {
        {test::Named<QToolButton>(form, "SpeedButton1"), "Журнал операций"},
        {test::Named<QToolButton>(form, "TraceButton"), "Открыть шаблон"},
        {test::Named<QToolButton>(form, "SpeedButton2"), "Обороты счетов (__SYS001.RPT)"},
        {test::Named<QToolButton>(form, "SpeedButton3"), "Печать"},
        {test::Named<QToolButton>(form, "LeafButton"), "Проводки операции (F6)"},
        {test::Named<QToolButton>(form, "NewButton"), "Новое (F7)"},
        {test::Named<QToolButton>(form, "ReplaceButton"), "Заменить (Shift F7)"},
        {test::Named<QToolButton>(form, "InverseButton"), "Инвертировать помеченные операции"},
        {test::Named<QToolButton>(form, "DeleteButton"), "Удалить (F8)"},
        {test::Named<QToolButton>(form, "SpeedButton7"), "Поиск (F9)"},
        {test::Named<QToolButton>(form, "SpeedButton8"), "Документ"},
        {test::Named<QToolButton>(form, "SpeedButton9"), "Калькулятор"},
        {test::Named<QToolButton>(form, "SpeedButton11"), "Команды"},
        {test::Named<QToolButton>(form, "SpeedButton10"), "Запись"},
        {test::Named<QToolButton>(form, "Notepad"), "Export to Text"},
        {test::Named<QToolButton>(form, "WordButton"), "Экспорт в Word"},
        {test::Named<QToolButton>(form, "ExcelButton"), "Экспорт в Excel"},
        {test::Named<QToolButton>(form, "ExplorerButton"), "Экспорт в Browser"},
        {test::Named<QToolButton>(form, "FontButton"), "Шрифт"},
        {test::Named<QToolButton>(form, "ReloadButton"), "Обновить форму"},
        {test::Named<QToolButton>(form, "PinButton"), "Пришпиль форму"},
    };
    form.show();
    login.hide();
    QApplication::processEvents();
    form.resize(1120, 740); // the design size, whatever the test screen's
    QApplication::processEvents();
    int lastX = -1;
    for (const Button &b : buttons) {
        EXPECT_EQ(Utf8(b.button->toolTip()), b.hint);
        EXPECT_EQ(b.button->size(), QSize(34, 31)) << b.hint;
        EXPECT_GT(b.button->x(), lastX) << b.hint; // left to right
        lastX = b.button->x();
    }
    EXPECT_TRUE(test::Named<QToolButton>(form, "TraceButton")->isCheckable());
    EXPECT_TRUE(test::Named<QToolButton>(form, "PinButton")->isCheckable());
    EXPECT_GT(test::Named<QCheckBox>(form, "CollectGroupOperationCheckBox")->x(), lastX);
    EXPECT_FALSE(test::Named<QCheckBox>(form, "CollectGroupOperationCheckBox")->isEnabled());
    // At the design width (1120) everything fits beside the close button's
    // own bar: nothing goes into an overflow menu.
    EXPECT_LE(test::Named<QToolBar>(form, "ToolBar2")->sizeHint().width() +
                  test::Named<QToolBar>(form, "ToolBar3")->width(),
              1120);
    EXPECT_TRUE(test::Named<QToolButton>(form, "CloseButton")->isVisible());
    EXPECT_TRUE(test::Named<QToolBar>(form, "ToolBar3")
                    ->rect()
                    .contains(test::Named<QToolButton>(form, "CloseButton")->geometry()));
    EXPECT_EQ(Utf8(test::Named<QToolButton>(form, "CloseButton")->toolTip()), "Закрыть");
    EXPECT_FALSE(test::Named<QToolBar>(form, "ToolBar4")->isVisible());

    // A window too narrow for one row: the last buttons and the check boxes
    // go to a second row, every command in sight; back in one row when wide.
    auto inSight = [&](QWidget *w) {
        const auto *bar = qobject_cast<QToolBar *>(w->parentWidget());
        return w->isVisible() && bar && bar->isVisible() && bar->rect().contains(w->geometry());
    };
    test::StatusPanel(form, 1)->setText(QString(200, QLatin1Char('x')));
    test::StatusPanel(form, 2)->setText(QStringLiteral("On-line"));
    test::StatusPanel(form, 3)->setText(QString::fromUtf8("can't calcualte бит/сек."));
    for (int width : {800, 1120}) {
        SCOPED_TRACE(width);
        form.resize(width, 600);
        QApplication::processEvents();
        EXPECT_EQ(test::Named<QToolBar>(form, "ToolBar4")->isVisible(), width == 800);
        for (const Button &b : buttons)
            EXPECT_TRUE(inSight(b.button)) << b.hint;
        EXPECT_TRUE(inSight(test::Named<QCheckBox>(form, "CollectGroupOperationCheckBox")));
        EXPECT_TRUE(inSight(test::Named<QCheckBox>(form, "ForceOneOperationCheckBox")));
        EXPECT_TRUE(inSight(test::Named<QToolButton>(form, "CloseButton")));
        // The link's panels keep their texts whole.
        for (int i : {2, 3}) {
            auto *panel = static_cast<QLabel *>(test::StatusPanel(form, i));
            EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()))
                << i << " " << panel->text().toStdString();
        }
    }
}

// The close button hands Esc to the key map, once, through the deferred
// key; the key map decides what Esc does.
TEST_F(MainWindowFrame, TheCloseButtonHandsEscToTheKeyMap)
{
    test::MarkLoggedIn(S);
    FormPageTools interaction(form, dispatcher, main.pages);
    form.show();
    login.hide();
    QApplication::processEvents();
    TMyTabSheet *balans = OpenForm("BALANS");
    ASSERT_NE(balans, nullptr);
    Click(test::Named<QToolButton>(form, "CloseButton"));
    EXPECT_FALSE(balans->TabVisible()); // Esc closed the page
    EXPECT_EQ(interaction.Keys().DeferredKey(), 27);
    // Opened again, the page stays: no second delivery by a timer.
    balans = OpenForm("BALANS");
    QApplication::processEvents();
    EXPECT_TRUE(balans->TabVisible());
}

TEST_F(MainWindowFrame, SkinnedButtonsChangeTheirPicturesWithTheMouse)
{
    form.show();
    login.hide();
    QApplication::processEvents();
    const auto *skin = test::Named<QToolBar>(form, "ToolBar2")->findChild<SkinnedButtons *>();
    ASSERT_NE(skin, nullptr);
    auto shows = [](QToolButton *b, int picture) {
        return b->icon().pixmap(ToolPictureSide).toImage() == MainButtonsPicture(picture).toImage();
    };
    EXPECT_TRUE(shows(test::Named<QToolButton>(form, "DeleteButton"), 0));
    MoveMouse(test::Named<QToolButton>(form, "DeleteButton"), QPoint(10, 10));
    EXPECT_EQ(skin->Skin().Picture(SkinnedButton::Delete), 3);
    EXPECT_TRUE(shows(test::Named<QToolButton>(form, "DeleteButton"), 3));
    MoveMouse(test::Named<QToolButton>(form, "InverseButton"), QPoint(10, 10));
    EXPECT_TRUE(shows(test::Named<QToolButton>(form, "InverseButton"), 15));
    // Moving on over another button resets Delete, not Invert.
    MoveMouse(test::Named<QToolButton>(form, "LeafButton"), QPoint(10, 10));
    EXPECT_TRUE(shows(test::Named<QToolButton>(form, "DeleteButton"), 0));
    EXPECT_TRUE(shows(test::Named<QToolButton>(form, "InverseButton"), 15));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(test::Named<QToolButton>(form, "NewButton"), &press);
    EXPECT_TRUE(shows(test::Named<QToolButton>(form, "NewButton"), 6));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(test::Named<QToolButton>(form, "NewButton"), &leave);
    EXPECT_TRUE(shows(test::Named<QToolButton>(form, "NewButton"), 4));
}

// The link's panels: "On-line" with the picture of the link's state, the
// last rate with the picture of its direction.
TEST_F(MainWindowFrame, StatusPanelsShowTheLinkStateAndTheRate)
{
    Link real(S);
    ConnectLinkToMainWindow(real, form);
    auto *state = static_cast<StatusPanel *>(test::StatusPanel(form, 2));
    auto *rate = static_cast<StatusPanel *>(test::StatusPanel(form, 3));
    EXPECT_TRUE(state->Icon().isNull()); // nothing reported yet
    EXPECT_EQ(test::StatusPanel(form, 1)->sizeHint().width(), 400);

    auto showsIcon = [](StatusPanel *p, const QIcon &icon) {
        return p->Icon().pixmap(16).toImage() == icon.pixmap(16).toImage();
    };
    for (int icon : {4, 5, 3, 0}) {
        real.Status().SetConnectionIcon(icon);
        EXPECT_EQ(test::StatusPanel(form, 2)->text(), "On-line");
        EXPECT_TRUE(showsIcon(state, LinkStateIcon(icon))) << icon;
    }
    real.Status().ShowTransferRate(2048, 1);
    EXPECT_EQ(QStringToWin(test::StatusPanel(form, 3)->text()),
              real.Status().RateText() + " " + real.Status().RateUnitText());
    EXPECT_FALSE(real.Status().RateText().empty());
    EXPECT_TRUE(showsIcon(rate, TransferIcon(1)));
    real.Status().ShowTransferRate(2048, 0);
    EXPECT_TRUE(showsIcon(rate, TransferIcon(0)));
    // The text stands right of the picture and fits.
    form.show();
    login.hide();
    QApplication::processEvents();
    EXPECT_GE(state->width(), StatusPanel::TextOffset + state->fontMetrics().horizontalAdvance(
                                                            QStringLiteral("On-line")));
}

// A run of status texts reaches a panel as its last text, by the next paint
// of the window, whether or not anyone asks for the panels in between.
TEST_F(MainWindowFrame, AStatusPanelShowsTheLastOfARunOfTexts)
{
    QLabel *panel = test::StatusPanel(form, 1);
    for (const char *text : {"Компрессия...", "Connecting to host", "Выполнено."})
        S.ShowStatus(Utf8ToWin(text), 1);
    S.ShowStatus("Ready", 0);
    QApplication::processEvents();
    EXPECT_EQ(panel->text(), QString::fromUtf8("Выполнено."));
    EXPECT_EQ(test::StatusPanel(form, 0)->text(), "Ready");
    S.ShowStatus("", 1);
    EXPECT_EQ(test::StatusPanel(form, 1)->text(), "");
}

// The link's problems and its late-answer question reach the user through
// the main window's dialogs: a missing exchange directory is told once,
// and that no request could be written, beside the failed reply.
TEST_F(MainWindowFrame, TheLinksProblemsAndQuestionGoThroughTheMainWindow)
{
    Link real(S);
    ConnectLinkToMainWindow(real, form);
    S.TcpMode = false;
    S.ExchangeDir = home.dir() + "no/such/box/";
    const LinkReply reply = real.SendRequest({"X", 'X', "X", HeaderKind::Options, {}});
    EXPECT_EQ(reply.Outcome, LinkOutcome::RequestNotWritten);
    ASSERT_EQ(dialogs.shown().size(), 2u) << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Warning);
    EXPECT_NE(dialogs.shownTextsUtf8()[0].find("no/such/box/ не существует или не доступна"),
              std::string::npos);
    EXPECT_EQ(dialogs.shown()[1].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shownTextsUtf8()[1], "Нет доступа к каталогу обмена");

    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(real.Wait().AskToWaitLonger());
    EXPECT_FALSE(real.Wait().AskToWaitLonger()); // unanswered: No
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shownTextsUtf8()[0], "Нет ответа от сервера. Подождать еще?");
    EXPECT_EQ(dialogs.shown()[0].buttons, BoxButtons::YesNo);
}

// The progress of a long form's fill does not outlive the fill.
TEST_F(MainWindowFrame, TheFillsProgressLeavesTheStatusBar)
{
    test::MarkLoggedIn(S);
    std::vector<std::string> progress;
    QObject::connect(&S, &Session::StatusPosted, [&](const std::string &t, int panel) {
        if (panel == 1 && t.find('%') != std::string::npos)
            progress.push_back(t);
    });
    link.respond = [](const LinkRequest &) -> test::FakeReply {
        std::string answer;
        for (int i = 0; i < 200; ++i)
            answer += "line " + std::to_string(i) + "\r\n";
        return answer;
    };
    OpenForm("BALANS");
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(test::StatusPanel(form, 1)->text(), "");
}

// The turnover report opens as the active form page; the console button
// shows the console ready for typing.
TEST_F(MainWindowFrame, TheTurnoverAndTheConsoleButtons)
{
    test::MarkLoggedIn(S);
    S.Aliases[0] = {"__SYS001", "OBOROT"};
    test::Named<QToolButton>(form, "SpeedButton2")->click();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, "R OBOROT");
    EXPECT_EQ(link.sent[0].kind, 'R');
    EXPECT_EQ(link.sent[0].context, "R");
    auto *page = qobject_cast<TMyTabSheet *>(main.pages.ActiveSheet());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FormName(), "OBOROT");

    test::Named<QToolButton>(form, "SpeedButton9")->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Запрос еще не обрабатывается"_w);

    form.show();
    login.hide();
    form.activateWindow();
    test::Named<QToolButton>(form, "SpeedButton11")->click();
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl2")->currentWidget(),
              test::Named<QWidget>(form, "Cmd"));
}

// The font of the journal goes to the window's controls, that of a form
// page to its list; each is kept in its section of "qdm.ini".
TEST_F(MainWindowFrame, TheFontButtonChoosesAndKeepsThePagesFont)
{
    test::MarkLoggedIn(S);
    QFont chosen(QStringLiteral("Monospace"));
    chosen.setPointSize(13);
    desktop.choice = chosen;
    test::Named<QToolButton>(form, "FontButton")->click();
    ASSERT_EQ(desktop.offered.size(), 1u);
    EXPECT_EQ(test::Named<QTableView>(form, "StringGrid1")->font().pointSize(), 13);
    EXPECT_EQ(test::Named<QTextEdit>(form, "CMDRichEdit")->font().pointSize(), 13);
    const ProfileFile ini(QdmIniPath());
    EXPECT_EQ(ini.ReadInteger("JOP~FONT", "FontSize", 0), 13);
    EXPECT_EQ(ini.ReadInteger("JOP~FONT", "ScreenWidth", 0), S.CurrentScreenWidth);

    TMyTabSheet *page = OpenForm("BALANS");
    ASSERT_NE(page, nullptr);
    chosen.setPointSize(15);
    desktop.choice = chosen;
    test::Named<QToolButton>(form, "FontButton")->click();
    EXPECT_EQ(FindControlByClass<TMyListBox>(page)->font().pointSize(), 15);
    EXPECT_EQ(test::Named<QTableView>(form, "StringGrid1")->font().pointSize(), 13);
    EXPECT_EQ(ProfileFile(QdmIniPath()).ReadInteger("BALANS", "FontSize", 0), 15);
    // Cancelled: nothing changes.
    desktop.choice.reset();
    test::Named<QToolButton>(form, "FontButton")->click();
    EXPECT_EQ(ProfileFile(QdmIniPath()).ReadInteger("BALANS", "FontSize", 0), 15);
}

// The catalogue from a directory of forms: sorted nodes under the root, a
// form opened from its own file on its own page.
TEST_F(MainWindowFrame, AClientFormOpensOnItsPage)
{
    test::MarkLoggedIn(S);
    S.ClearLoginTables();
    const fs::path dir = home.path() / "Forms";
    fs::create_directories(dir / "Sub.rpt");
    std::ofstream(dir / "Sub.rpt" / "Kasse.Rpt", std::ios::binary)
        << WinToDos("XX*Касса\r\nbody\r\n"_w, 255);
    std::ofstream(dir / "balans.rpt", std::ios::binary) << "*Balance\r\n";
    fs::create_directory_symlink("..", dir / "Sub.rpt" / "loop");
    LoginWindowSide hooks(form, dispatcher);
    hooks.ScanClientForms(Utf8ToWin(dir.string()));

    QTreeWidget *tree = test::Named<QTreeWidget>(form, "ClientFormsTreeView");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(Utf8(root->text(0)), "Формы на клиенте");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(Utf8(root->child(0)->text(0)), "Balance");
    EXPECT_EQ(Utf8(root->child(1)->text(0)), "Sub.rpt");
    QTreeWidgetItem *kasse = root->child(1)->child(0);
    ASSERT_NE(kasse, nullptr);
    EXPECT_EQ(ClientFormFileOfNode(kasse), (dir / "Sub.rpt" / "Kasse.Rpt").string());
    EXPECT_EQ(ClientFormFileOfNode(root->child(1)), "");

    // The root and a directory open nothing.
    for (QTreeWidgetItem *none : {root, root->child(1)}) {
        tree->setCurrentItem(none);
        emit tree->itemDoubleClicked(none, 0);
    }
    EXPECT_TRUE(link.sent.empty());
    tree->setCurrentItem(kasse);
    emit tree->itemDoubleClicked(kasse, 0);
    ASSERT_EQ(link.sent.size(), 1u);
    const std::string name = UpperCaseWin(Utf8ToWin((dir / "Sub.rpt" / "Kasse").string()));
    EXPECT_EQ(link.sent[0].request, "G " + name + "\r\nXX*Касса\r\nbody\r\n"_w);
    EXPECT_EQ(link.sent[0].kind, 'G');
    EXPECT_EQ(link.sent[0].context, "TabSheet");
    auto *page = qobject_cast<TMyTabSheet *>(main.pages.ActiveSheet());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(WinToUtf8(page->Caption()), "Касса");
    EXPECT_EQ(page->Hint().rfind("\xB7G " + name + "\r\n", 0), 0u);
    // The directory named like a form was also tried as one, at the scan.
    EXPECT_EQ(
        dialogs.shownTextsUtf8(),
        std::vector<std::string>{"Ошибка!\r\nНе могу загрузить форму на клиенте Sub.rpt\r\n"});
}

// A form file that cannot be read is told by the catalogue, at the scan
// and when it is opened, and nothing is sent for it.
TEST_F(MainWindowFrame, AnUnreadableClientFormIsTold)
{
    test::MarkLoggedIn(S);
    S.ClearLoginTables();
    const fs::path dir = home.path() / "Forms";
    fs::create_directories(dir);
    std::ofstream(dir / "kassa.rpt", std::ios::binary) << "*Kassa\r\n";
    fs::create_symlink(dir / "missing", dir / "broken.rpt");
    LoginWindowSide hooks(form, dispatcher);
    hooks.ScanClientForms(Utf8ToWin(dir.string()));
    EXPECT_EQ(
        dialogs.shownTextsUtf8(),
        std::vector<std::string>{"Ошибка!\r\nНе могу загрузить форму на клиенте broken.rpt\r\n"});
    QTreeWidget *tree = test::Named<QTreeWidget>(form, "ClientFormsTreeView");
    QTreeWidgetItem *kassa = tree->topLevelItem(0)->child(0);
    ASSERT_NE(kassa, nullptr);

    dialogs.clear();
    fs::remove(dir / "kassa.rpt");
    tree->setCurrentItem(kassa);
    emit tree->itemDoubleClicked(kassa, 0);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(
        dialogs.shownTextsUtf8(),
        std::vector<std::string>{"Ошибка!\r\nНе могу загрузить форму на клиенте kassa.rpt\r\n"});
}

// Before a login there is no user whose pages these are: nothing is
// recorded, and the record of the last run stays.
TEST_F(MainWindowFrame, OpenPagesAreRecordedOnlyAfterALogin)
{
    S.UserName = "REG";
    ProfileFile(UserIniPath(S)).WriteInteger("OpenForms", "Count", 7);
    form.EndOfRun();
    EXPECT_EQ(ReadOpenFormsRecord(UserIniPath(S)).Count, 7);
    EXPECT_FALSE(fs::exists(home.path() / ".ini"));

    // The login's last step names the user's file; the run's end writes it.
    test::MarkLoggedIn(S);
    LoginWindowSide hooks(form, dispatcher);
    hooks.SetOpenFormsKeeper(keeper);
    hooks.RestoreOpenForms(UserIniPath(S));
    TMyTabSheet *balans = OpenForm("BALANS");
    TMyTabSheet *plan = OpenForm("PLAN");
    ASSERT_NE(balans, nullptr);
    ASSERT_NE(plan, nullptr);
    pages.ClosePage(plan->Index());
    pages.SetCurrent(balans->Index());
    S.UserName = "OTHER"; // a later login of another user that failed
    S.LoggedIn = false;
    EXPECT_TRUE(keeper->SaveOpenForms());
    const OpenFormsRecord r = ReadOpenFormsRecord(home.dir() + "REG.ini");
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(r.Active, 1);
    ASSERT_EQ(r.Pages.size(), 2u);
    EXPECT_EQ(r.Pages[1].Hint.rfind("R BALANS", 0), 0u);
    EXPECT_FALSE(fs::exists(home.path() / "OTHER.ini"));
}

// The pin is the active page's: a page found or made in the background
// neither shows its own pin on the button nor has a press stored as its.
TEST_F(MainWindowFrame, ThePinOfTheActivePageIsStoredAsItsOwn)
{
    test::MarkLoggedIn(S);
    const std::string ini = UserIniPath(S);
    ProfileFile(ini).WriteBool("PLAN", "Pin", true);
    TMyTabSheet *plan = OpenForm("PLAN");
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(test::Named<QToolButton>(form, "PinButton")->isChecked());

    // BALANS comes in the background (no sender): the button stays PLAN's.
    dispatcher.SendAndProcess("R BALANS", 'R', "TabSheet");
    ASSERT_EQ(main.pages.ActiveSheet(), plan);
    EXPECT_TRUE(test::Named<QToolButton>(form, "PinButton")->isChecked());
    test::Named<QToolButton>(form, "PinButton")->click(); // unpin PLAN
    EXPECT_FALSE(ProfileFile(ini).ReadBool("PLAN", "Pin", true));
    EXPECT_FALSE(ProfileFile(ini).ValueExists("BALANS", "Pin"));

    // Pinned BALANS shows pressed on its page, whoever makes it active.
    ProfileFile(ini).WriteBool("BALANS", "Pin", true);
    pages.SetCurrent(pages.IndexOf(S.FormCaptionByName("BALANS")));
    EXPECT_TRUE(test::Named<QToolButton>(form, "PinButton")->isChecked());
    test::Named<QToolButton>(form, "PinButton")->click();
    EXPECT_EQ(ProfileFile(ini).ReadString("BALANS", "Pin", ""), "0");

    // The journal cannot be pinned.
    form.SpeedButton1Click();
    test::Named<QToolButton>(form, "PinButton")->click();
    EXPECT_FALSE(test::Named<QToolButton>(form, "PinButton")->isChecked());
    EXPECT_FALSE(ProfileFile(ini).SectionExists(JournalPageCaption()));
}

// A per-user file that cannot be written (here a directory stands in its
// place): the open pages and the pin are not kept, and the user is told.
TEST_F(MainWindowFrame, AFailedWriteOfTheOpenFormsOrThePinIsTold)
{
    test::MarkLoggedIn(S);
    const std::string ini = UserIniPath(S);
    fs::create_directories(ini);
    LoginWindowSide hooks(form, dispatcher);
    hooks.SetOpenFormsKeeper(keeper);
    hooks.RestoreOpenForms(ini);
    TMyTabSheet *plan = OpenForm("PLAN");
    ASSERT_NE(plan, nullptr);
    dialogs.clear();
    EXPECT_FALSE(keeper->SaveOpenForms());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shownTextsUtf8()[0].find("Не удалось записать открытые формы"),
              std::string::npos);

    dialogs.clear();
    test::Named<QToolButton>(form, "PinButton")->click();
    EXPECT_FALSE(
        test::Named<QToolButton>(form, "PinButton")->isChecked()); // back to what is stored
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shownTextsUtf8()[0].find("Не удалось сохранить пришпиливание формы PLAN"),
              std::string::npos);
}

// With the form pages' tools' key map, the close button closes the active
// form page as Esc does; "Формы на сервере" and the reload button reach the
// form lists' commands.
TEST_F(MainWindowFrame, TheFormPageToolsAnswersTheCloseButtonAndTheFormItems)
{
    test::MarkLoggedIn(S);
    FormPageTools interaction(form, dispatcher, main.pages);
    commands->ConnectFormLists(interaction.Lists());
    form.show();
    login.hide();
    TMyTabSheet *balans = OpenForm("BALANS");
    ASSERT_NE(balans, nullptr);
    ASSERT_TRUE(balans->TabVisible());
    Click(test::Named<QToolButton>(form, "CloseButton"));
    EXPECT_FALSE(balans->TabVisible());
    EXPECT_NE(main.pages.ActiveSheet(), balans);

    balans = OpenForm("BALANS");
    link.sent.clear();
    Click(test::Named<QToolButton>(
        form, "ReloadButton")); // the page asked again (then its line's notices)
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent[0].request, balans->Hint());

    link.sent.clear();
    actions[Command::N5]->trigger();
    ASSERT_FALSE(link.sent.empty());
    EXPECT_EQ(link.sent[0].request, "F");
    EXPECT_EQ(link.sent[0].kind, 'F');
    // Chosen from the menu, the forms list has the keyboard.
    auto *forms = FindControlByClass<TMyListBox>(main.pages.ActiveSheet());
    ASSERT_NE(forms, nullptr);
    EXPECT_NE(forms, FindControlByClass<TMyListBox>(balans));
    EXPECT_EQ(form.focusWidget(), forms);
}
