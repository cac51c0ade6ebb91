#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/JournalWindows.h"
#include "link/RequestText.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PageQuestions.h"
#include "platform/ProfileFile.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "ui/TabClicks.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <map>

using namespace qdm;

namespace {

// A main window with a recording fake server: answers by request text.
class Dispatcher : public ::testing::Test {
protected:
    Dispatcher()
    {
        InitExeDir();
        S.Credentials = "IVAN"_w + "·"_w + "pw" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        S.DataStamp = "ST1";
        S.LoggedIn = true;
        S.ClearLoginTables();
        S.FormsRegistry[3] = {"BAL", "Баланс"_w, ""};
        S.FormsRegistry[4] = {"OTHER", "Другая"_w, ""};
        S.FormsCount = 5;
    }
    std::string Cmd(const std::string &command) const
    {
        return S.Credentials + S.OptionsHeader + "·"_w + command;
    }
    TMyTabSheet *Page(const std::string &caption) const
    {
        return qobject_cast<TMyTabSheet *>(
            FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"), caption));
    }
    void ProcessServerAnswer(const std::string &Cmd, const std::string &Answer, char Letter,
                             const std::string &Context, Asker Who)
    {
        dispatcher.ProcessServerAnswer(Cmd, Answer, Letter, Context, Who);
    }
    static TMyListBox *List(QWidget *page)
    {
        return FindControlByClassAndName<TMyListBox>(page, "MyListBox");
    }
    static std::vector<std::string> Lines(const TMyListBox *list)
    {
        std::vector<std::string> out;
        for (int i = 0; list && i < list->count(); ++i)
            out.push_back(QStringToWin(list->LineText(i)));
        return out;
    }

    test::TempHome home;
    Session S;
    test::ScriptedDialogs dialogs{S};
    std::map<std::string, std::string> answers;
    // Requests whose exchange fails, with the failure.
    std::map<std::string, LinkOutcome> failures;
    test::FakeLink link{S, [this](const LinkRequest &r) -> test::FakeReply {
                            if (auto f = failures.find(r.Request); f != failures.end())
                                return {answers[r.Request], f->second};
                            auto it = answers.find(r.Request);
                            return it == answers.end() ? std::string("OK") : it->second;
                        }};
    std::vector<test::FakeLink::Sent> &sent = link.sent;
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
};

} // namespace

TEST_F(Dispatcher, AFormOpensOnItsPageWithCommandsColoursAndFollowUps)
{
    answers["R OTHER"] = "other line";
    const std::string answer = "N:F5:R DETAIL\r\n<FONT COLOR=#FF0000>total\r\nN:AUTO:A NOTE\r\n"
                               "N:ENTER:R X\r\nsecond\r\nN:AUTO:R OTHER\r\n";
    ProcessServerAnswer(Cmd("R BAL"), answer, 'R', "TabSheet", Asker::Program);

    TMyTabSheet *page = Page("Баланс"_w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FormName(), "BAL");
    EXPECT_EQ(page->Request(), "·R BAL"_w);
    EXPECT_EQ(page->Hint(), "·R BAL"_w);
    EXPECT_EQ(page->PageStamp(), "ST1");
    EXPECT_EQ(page->ImageIndex(), 3);
    EXPECT_FALSE(test::Named<PageTabs>(form, "PageControl1")->tabIcon(page->PageIndex()).isNull());
    TMyListBox *list = List(page);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"<FONT COLOR=#FF0000>total", "second"}));
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_EQ(list->Commands().at(0, 5), "R DETAIL");
    EXPECT_EQ(list->Commands().at(1, 0), "1");
    EXPECT_EQ(list->Commands().at(1, 13), "R X");
    EXPECT_EQ(list->currentRow(), 0);

    // Follow-ups: the A note (silent) and the other form on its own page,
    // which is filled but not brought to the front (no sender).
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request, "A NOTE");
    EXPECT_EQ(sent[0].context, "AUTO");
    EXPECT_EQ(sent[1].request, "R OTHER");
    EXPECT_EQ(sent[1].context, "TabSheet");
    EXPECT_EQ(Lines(List(Page("Другая"_w))), std::vector<std::string>{"other line"});
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentIndex(), 0);
    EXPECT_TRUE(dialogs.shown().empty());

    // A sender brings the page to the front without starting a page refresh.
    const std::size_t before = sent.size();
    ProcessServerAnswer(Cmd("R BAL"), "again", 'r', "TabSheet", Asker::User);
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentWidget(), page);
    const std::size_t refreshes = sent.size() - before;
    EXPECT_EQ(refreshes, 0u);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"again"});
    EXPECT_EQ(list->Commands().allocatedRows(), 1); // the old table is gone
}

// The rows are as wide as the longest line, whichever line comes last:
// a line wider than the list is scrolled to, not cut. They are as high as
// a plain list of the same font makes a line of Latin, Cyrillic and
// digits. A larger font measures the rows again.
TEST_F(Dispatcher, LongLinesScrollInsteadOfBeingCut)
{
    const std::string wide = "Итого по счету 41 "_w + std::string(300, '=') + " 12 345.67";
    const std::string answer = "<B>" + wide + "</B>\r\nN:F5:R DETAIL\r\nshort\r\nN:F6:R X\r\n";
    form.resize(800, 600);
    form.show();
    ProcessServerAnswer(Cmd("R BAL"), answer, 'R', "TabSheet", Asker::User);
    TMyListBox *list = List(Page("Баланс"_w));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    QApplication::processEvents();
    const auto fits = [list](int row) {
        const QModelIndex item = list->model()->index(row, 0);
        return list->visualRect(item).width() >=
               list->fontMetrics().horizontalAdvance(list->LineText(row));
    };
    EXPECT_TRUE(fits(0));
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    const int rowHeight = list->visualRect(list->model()->index(1, 0)).height();
    const auto plainHeight = [list] {
        QListWidget plain;
        plain.setFont(list->font());
        plain.addItem(WinToQString("41.01  Счет покупателя 12 345.67"_w));
        plain.resize(400, 200);
        plain.show();
        QApplication::processEvents();
        return plain.visualItemRect(plain.item(0)).height();
    };
    EXPECT_EQ(rowHeight, plainHeight());

    QFont larger = list->font();
    larger.setPointSize(larger.pointSize() * 2);
    list->setFont(larger);
    QApplication::processEvents();
    EXPECT_TRUE(fits(0));
    EXPECT_GT(list->visualRect(list->model()->index(1, 0)).height(), rowHeight);
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), plainHeight());
}

TEST_F(Dispatcher, EmptyAnswersAndServerErrors)
{
    ProcessServerAnswer(Cmd("R BAL"), "x", 'R', "TabSheet", Asker::Program);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Ошибка!\r\nОтвет сервера пуст!"_w);
    EXPECT_EQ(Page("Баланс"_w), nullptr);

    S.LoggedIn = false;
    ProcessServerAnswer(Cmd("R BAL"), "E-25: вне года"_w, 'R', "TabSheet", Asker::Program);
    const auto lines = Lines(List(Page("Баланс"_w)));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "следующая команда породила ошибку ·R BAL"_w);
    EXPECT_EQ(lines.back().substr(0, 13), "вы были отклю"_w);

    // The user list is not framed: only the own user, marked.
    std::vector<std::string> names;
    std::vector<bool> marks;
    QObject::connect(&dispatcher, &AnswerDispatcher::UsersListArrived,
                     [&](const auto &n, const auto &m) {
                         names = n;
                         marks = m;
                     });
    S.UserName = "IVAN";
    ProcessServerAnswer(Cmd("U"), "E-04", 'U', "U:", Asker::Program);
    EXPECT_EQ(names, std::vector<std::string>{"IVAN"});
    EXPECT_EQ(marks, std::vector<bool>{true});
    // The own user alone is marked, the one differing in case not, under a
    // filter of the own user; the filter stays as it is.
    S.OperatorFilter = "USER=IVAN";
    ProcessServerAnswer(Cmd("U"), "H\r\nPETR\r\nIVAN\r\nivan\r\n\r\nX", 'U', "U:", Asker::Program);
    EXPECT_EQ(names, (std::vector<std::string>{"PETR", "IVAN", "ivan"}));
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(S.OperatorFilter, "USER=IVAN");
    // At the first load no filter is chosen yet, and the journal shows every
    // operator: the marks show that, and the filter is left alone. Marking
    // the own user alone there would show a filter that is not in force, and
    // the next click on a user's check would narrow the journal to the users
    // marked, against what the user saw.
    S.OperatorFilter.clear();
    ProcessServerAnswer(Cmd("U"), "H\r\nPETR\r\nIVAN\r\n\r\nX", 'U', "U:", Asker::Program);
    EXPECT_EQ(marks, (std::vector<bool>{true, true}));
    EXPECT_EQ(S.OperatorFilter, "");
}

TEST_F(Dispatcher, ALinkFailureKeepsWhatIsShownAndMarksThePageStale)
{
    ProcessServerAnswer(Cmd("R BAL"), "report line 1\r\nreport line 2", 'R', "TabSheet",
                        Asker::Program);
    TMyTabSheet *page = Page("Баланс"_w);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->ImageIndex(), 3);
    const std::string failure = "Error#7 Соединение по TCP/IP не доступно.\r\n refused"_w;
    answers["·R BAL"_w] = failure;
    failures["·R BAL"_w] = LinkOutcome::NoConnection;

    // Asked again (a stale page) while the server is gone: the report stays,
    // the tab shows it is not current, the failure is told.
    page->SetPageStamp("0");
    dispatcher.RefreshFormSheet(page->Index());
    EXPECT_EQ(Lines(List(page)), (std::vector<std::string>{"report line 1", "report line 2"}));
    EXPECT_EQ(page->ImageIndex(), 0);
    EXPECT_NE(page->PageStamp(), S.DataStamp);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text, "Ошибка!\r\n"_w + failure + "\r\n");
    EXPECT_EQ(QStringToWin(test::StatusPanel(form, 1)->text()),
              "Error#7 Соединение по TCP/IP не доступно."_w);

    // The same when the form is opened again from the catalogue; a form not
    // open yet gets no empty page.
    dialogs.clear();
    page->SetPageStamp("ST1");
    page->SetImageIndex(3);
    dispatcher.ProcessServerAnswer(Cmd("R BAL"), failure, 'R', "TabSheet", Asker::User,
                                   LinkOutcome::NoReply);
    EXPECT_EQ(Lines(List(page)).size(), 2u);
    EXPECT_EQ(page->ImageIndex(), 0);
    dispatcher.ProcessServerAnswer(Cmd("R OTHER"), failure, 'R', "TabSheet", Asker::User,
                                   LinkOutcome::NoReply);
    EXPECT_EQ(Page("Другая"_w), nullptr);
    EXPECT_EQ(dialogs.shown().size(), 2u);

    // Text pages and the journal keep what they show as well.
    std::vector<std::string> journals;
    QObject::connect(&dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a) { journals.push_back(a); });
    dispatcher.ProcessServerAnswer(Cmd("J O"), failure, 'J', "J", Asker::Program,
                                   LinkOutcome::ConnectionClosed);
    dispatcher.ProcessServerAnswer(Cmd("Q 1"), failure, 'Q', "Q", Asker::Program,
                                   LinkOutcome::ConnectionClosed);
    EXPECT_TRUE(journals.empty());
    EXPECT_EQ(Page("Запрос еще не обрабатывается"_w), nullptr);
}

TEST_F(Dispatcher, AFollowUpThatFailsOnTheLinkEndsTheRest)
{
    answers["R ONE"] = "E-00: Can not get a reply from server.";
    failures["R ONE"] = LinkOutcome::NoReply;
    ProcessServerAnswer(Cmd("R BAL"), "N:AUTO:R ONE\r\nN:AUTO:R TWO\r\nline", 'R', "TabSheet",
                        Asker::Program);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, "R ONE");
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(Lines(List(Page("Баланс"_w))), std::vector<std::string>{"line"});
}

TEST_F(Dispatcher, FollowUpsThatAskForThemselvesStop)
{
    answers["R BAL"] = "N:AUTO:R BAL\r\nline";
    ProcessServerAnswer(Cmd("R BAL"), answers["R BAL"], 'R', "TabSheet", Asker::Program);
    EXPECT_EQ(static_cast<int>(sent.size()), kMaxFollowUpDepth);
    EXPECT_EQ(Lines(List(Page("Баланс"_w))), std::vector<std::string>{"line"});

    // A short AUTO line is a plain command, never a crash.
    ProcessServerAnswer(Cmd("R BAL"), "N:AUTO:\r\nN:AUTO:#\r\nx", 'R', "TabSheet", Asker::Program);
    EXPECT_EQ(List(Page("Баланс"_w))->Commands().at(0, 13), "#");
}

// Forms whose every answer asks for ten others: bounded by the depth alone
// that would be 10^8 requests. The fake server stops asking after 500, so
// that the test ends even where the bounds fail.
TEST_F(Dispatcher, FollowUpsAreBoundedPerAnswerAndInAll)
{
    int asked = 0;
    link.respond = [&](const LinkRequest &) -> test::FakeReply {
        if (++asked > 500)
            return std::string("line");
        std::string answer = "line\r\n";
        for (int i = 0; i < 10; ++i)
            answer += "N:AUTO:R F" + std::to_string(asked) + "_" + std::to_string(i) + "\r\n";
        return answer;
    };
    std::string wide = "line\r\n";
    for (int i = 0; i < 20; ++i)
        wide += "N:AUTO:R F" + std::to_string(i) + "\r\n";
    ProcessServerAnswer(Cmd("R BAL"), wide, 'R', "TabSheet", Asker::Program);
    EXPECT_EQ(static_cast<int>(sent.size()), kMaxFollowUpsInAll);

    // A form whose follow-ups ask for nothing more: one answer's share.
    sent.clear();
    link.respond = [](const LinkRequest &) -> test::FakeReply { return std::string("line"); };
    ProcessServerAnswer(Cmd("R BAL"), wide, 'R', "TabSheet", Asker::Program);
    EXPECT_EQ(static_cast<int>(sent.size()), kMaxFollowUpsPerAnswer);
    EXPECT_EQ(sent.back().request, "R F" + std::to_string(kMaxFollowUpsPerAnswer - 1));
}

TEST_F(Dispatcher, CloseOrdersHideTheirPages)
{
    ProcessServerAnswer(Cmd("R OTHER"), "other", 'R', "TabSheet", Asker::Program);
    ProcessServerAnswer(Cmd("R BAL"), "bal", 'R', "TabSheet", Asker::User);
    TMyTabSheet *bal = Page("Баланс"_w);
    ASSERT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentWidget(), bal);

    // Closing another page by caption, then closing itself.
    ProcessServerAnswer(Cmd("R BAL"), "a\r\nN:AUTO:#C:Другая\r\nb\r\nN:AUTO:#C:#close\r\nc"_w, 'R',
                        "TabSheet", Asker::User);
    EXPECT_FALSE(Page("Другая"_w)->TabVisible());
    EXPECT_FALSE(bal->TabVisible());
    EXPECT_EQ(bal->Request(), "·R BAL·"_w);
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentIndex(), 0);
    EXPECT_TRUE(test::Named<QTimer>(main.dispatcher, "BceButtonClickTimer")->isActive());

    // Reopening shows the hidden page again.
    ProcessServerAnswer(Cmd("R BAL"), "back", 'R', "TabSheet", Asker::Program);
    EXPECT_TRUE(bal->TabVisible());
    EXPECT_EQ(Page("Баланс"_w), bal);
}

TEST_F(Dispatcher, PopupWindowsCascadeAndStayPositive)
{
    ProcessServerAnswer(Cmd("F A"), "first\r\nanswer", 'F', "One", Asker::Program);
    ProcessServerAnswer(Cmd("F B"), "second", 'F', "Two", Asker::Program);
    auto popups = [&] {
        std::vector<QWidget *> out;
        for (QWidget *w : form.findChildren<QWidget *>("PopupAnswer", Qt::FindDirectChildrenOnly))
            out.push_back(w);
        return out;
    };
    ASSERT_EQ(popups().size(), 2u);
    const QRect one = popups()[0]->geometry();
    const QRect two = popups()[1]->geometry();
    EXPECT_EQ(two.topLeft() - one.topLeft(), QPoint(20, 20));
    ProcessServerAnswer(Cmd("F A"), "replaced", 'F', "One", Asker::Program);
    EXPECT_EQ(popups().size(), 2u);
    EXPECT_EQ(popups()[0]->findChild<QTextEdit *>()->toPlainText(), "replaced");

    // The user moves the second window: it stays there when its caption
    // comes again, and the next new one cascades from where it is now.
    popups()[1]->move(popups()[1]->pos() + QPoint(100, 40));
    const QRect moved = popups()[1]->geometry();
    ProcessServerAnswer(Cmd("F B"), "second again", 'F', "Two", Asker::Program);
    EXPECT_EQ(popups()[1]->geometry().topLeft(), moved.topLeft());
    ProcessServerAnswer(Cmd("F C"), "third", 'F', "Three", Asker::Program);
    ASSERT_EQ(popups().size(), 3u);
    EXPECT_EQ(popups()[2]->geometry().topLeft() - moved.topLeft(), QPoint(20, 20));

    for (int i = 0; i < 40; ++i)
        ProcessServerAnswer(Cmd("F X"), "x\r\ny", 'F', "W" + std::to_string(i), Asker::Program);
    for (QWidget *w : popups())
        EXPECT_GT(w->height(), 50);
}

TEST_F(Dispatcher, TextPagesCommandLinesAndJournalAnswers)
{
    // The journal counts the rows it loaded.
    JournalWindows journal(S, link, commands, dispatcher);
    ProcessServerAnswer(Cmd("B 1"), "one\r\ntwo", 'B', "B", Asker::Program);
    TMyTabSheet *cmd = Page("Командная строка"_w);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->FormName(), "temp~~~");
    EXPECT_EQ(Lines(List(cmd)), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentWidget(), cmd);

    ProcessServerAnswer(Cmd("Q 1"), "what", 'Q', "Q", Asker::Program);
    TMyTabSheet *other = Page("Запрос еще не обрабатывается"_w);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Request(), "");
    EXPECT_EQ(FindControlByClass<QTextEdit>(other)->toPlainText(), "what");

    // O while a form page is active sends nothing; D without "удалено" is an error.
    ProcessServerAnswer(Cmd("O 1"), "done", 'O', "J", Asker::Program);
    EXPECT_TRUE(sent.empty());
    ProcessServerAnswer(Cmd("D 1"), "not deleted", 'D', "J", Asker::Program);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Ошибка!\r\nnot deleted"_w);

    // On the journal page "удалено" reloads the journal.
    std::string loaded;
    QObject::connect(&dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a) { loaded = a; });
    answers["J O MC=0,0 0,0 "] = "journal text";
    test::ClickTab(test::Named<PageTabs>(form, "PageControl1"),
                   0); // the user's switch to the journal refreshes it
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(loaded, "journal text");
    sent.clear();
    loaded.clear();
    ProcessServerAnswer(Cmd("D 1"), "удалено"_w, 'D', "J", Asker::Program);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 'D');
    EXPECT_EQ(loaded, "journal text");
    EXPECT_EQ(QStringToWin(test::StatusPanel(form, 1)->text()), "Кол-во операций: 0"_w);
}

// The journal page's refresh carries the journal filter; the reload after a
// write does not, so that the operation written shows whatever the filter.
TEST_F(Dispatcher, OnlyTheJournalPagesRefreshCarriesTheFilter)
{
    JournalWindows journal{S, link, commands, dispatcher}; // the journal's reloads
    S.OperatorFilter = "ALL";
    main.pageModel.SetJournalFilter(" PATH="_w + "·"_w + "Касса"_w + "·"_w);
    ASSERT_EQ(test::Named<PageTabs>(form, "PageControl1")->currentIndex(), 0);
    dispatcher.RefreshFormSheet(kJournalPage); // the journal page's refresh
    ProcessServerAnswer(Cmd("O 1"), "registered", 'O', "J", Asker::Program);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request, "J O MC=0,0 0,0 ALL" + main.pageModel.JournalFilter());
    EXPECT_EQ(sent[1].request, "J O MC=0,0 0,0 ALL");
    EXPECT_EQ(sent[1].kind, 'O');
    EXPECT_EQ(main.pageModel.JournalFilter(), " PATH="_w + "·"_w + "Касса"_w + "·"_w);
}

TEST_F(Dispatcher, AnAccountAnswerOfAFailedLinkIsNoSuccess)
{
    // The failure text holds no "E-": only the outcome tells it from the
    // server's confirmation.
    const std::string failure = "Error#7 Соединение по TCP/IP не доступно."_w;
    dispatcher.ProcessServerAnswer(Cmd("A 41"), failure, 'A', "_", Asker::Program,
                                   LinkOutcome::NoConnection);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_NE(dialogs.shown()[0].text.find(failure), std::string::npos);

    dialogs.clear();
    ProcessServerAnswer(Cmd("A 41"), "Ok. субсчет 41.1 создан."_w, 'A', "_", Asker::Program);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Information);
    EXPECT_EQ(main.pageModel.AccountToSelect(), "41.1");
}

TEST_F(Dispatcher, StalePagesAreRequestedAgainAndConditionalFormsStayStale)
{
    const std::string conditional = "Фо"_w + "p" + "ма ве"_w + "p" + "на условно"_w;
    ProcessServerAnswer(Cmd("R BAL"), "x\r\n" + conditional, 'R', "TabSheet", Asker::Program);
    TMyTabSheet *page = Page("Баланс"_w);
    EXPECT_EQ(page->PageStamp(), "");
    EXPECT_EQ(page->ImageIndex(), 5);
    EXPECT_TRUE(test::Named<QTimer>(main.dispatcher, "BceButtonClickTimer")->isActive());

    answers["·R BAL"_w] = "fresh";
    dispatcher.RefreshFormSheet(page->Index());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, "·R BAL"_w);
    EXPECT_EQ(sent[0].kind, 'R');
    EXPECT_EQ(sent[0].context, "_·R BAL"_w);
    EXPECT_EQ(sent[0].header, FormRequestHeader(S));
    EXPECT_EQ(Lines(List(page)), std::vector<std::string>{"fresh"});
    EXPECT_EQ(page->PageStamp(), "ST1");
    EXPECT_EQ(page->ImageIndex(), 3);

    dispatcher.RefreshFormSheet(page->Index()); // current: not requested again
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Dispatcher, SearchFieldMarksAtMostAHundredLines)
{
    std::string answer;
    for (int i = 0; i < 200; ++i)
        answer += (i % 4 ? "match " : "other ") + std::to_string(i) + "\r\n";
    ProcessServerAnswer(Cmd("R BAL"), answer, 'R', "TabSheet", Asker::User);
    TMyTabSheet *page = Page("Баланс"_w);
    auto *search = page->findChild<QLineEdit *>("SearchEdit");
    ASSERT_NE(search, nullptr);
    search->setText(" MATCH ");
    EXPECT_EQ(List(page)->SelectedRows().size(), 100u);
    EXPECT_EQ(QStringToWin(page->findChild<QLabel *>("SearchEditLabel")->text()),
              "Найдено: 100  "_w);
    search->setText("");
    EXPECT_TRUE(List(page)->SelectedRows().empty());
}

TEST_F(Dispatcher, FormListsTakeTheFormFontAndIgnoreTypedLetters)
{
    // The form's own font goes into the shared form font, and onto the list.
    ProfileFile ini(QdmIniPath());
    ini.WriteString("BAL", "FontName", "DejaVu Sans Mono");
    ini.WriteInteger("BAL", "FontSize", 14);
    ini.WriteInteger("BAL", "ScreenWidth", 0);
    ProcessServerAnswer(Cmd("R BAL"), "apple\r\nbanana\r\ncherry", 'R', "TabSheet", Asker::Program);
    TMyListBox *list = List(Page("Баланс"_w));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(S.FormFont.Name, "DejaVu Sans Mono");
    EXPECT_EQ(S.FormFont.Size, 14);
    EXPECT_EQ(list->font().pointSize(), 14);

    // A typed letter does not jump to a line that starts with it.
    list->setCurrentRow(0);
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    QApplication::sendEvent(list, &c);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(Dispatcher, FormListsDrawSelectedLinesWhiteAndEndEditingOnEntry)
{
    ProcessServerAnswer(Cmd("R BAL"), "a\r\nb", 'R', "TabSheet", Asker::Program);
    TMyListBox *list = List(Page("Баланс"_w));
    EXPECT_EQ(list->palette().color(QPalette::HighlightedText), QColor(Qt::white));
    S.NoteInputEntered();
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(list, &in);
    EXPECT_FALSE(S.EditorEntered());
}

TEST_F(Dispatcher, RefreshSendsQuestionAnswersOrTheClientFormText)
{
    ProcessServerAnswer(Cmd("R BAL"), "line", 'R', "TabSheet", Asker::Program);
    TMyTabSheet *page = Page("Баланс"_w);
    ASSERT_NE(page, nullptr);
    struct Questions : PageQuestions {
        int modeKeys = 0;
        void BuildModeKey(int) override { ++modeKeys; }
        std::optional<std::string> BuildQuestionAnswers(int) override { return "·R BAL·1·2"_w; }
    } questions;
    dispatcher.SetQuestions(&questions);
    const int &modeKeys = questions.modeKeys;

    page->SetPageStamp("0");
    dispatcher.RefreshFormSheet(page->Index()); // questions hidden: the page's hint
    pages.SetQuestionsShown(page->Index(), true);
    page->SetPageStamp("0");
    dispatcher.RefreshFormSheet(page->Index()); // questions shown: their answers
    page->SetHint("·G CF\r\nline 1\r\nline 2"_w);
    pages.SetQuestionsShown(page->Index(), false);
    page->SetPageStamp("0");
    dispatcher.RefreshFormSheet(page->Index()); // a client form: " ·" after its name
    page->SetHint("");
    page->SetPageStamp("0");
    dispatcher.RefreshFormSheet(page->Index()); // no hint: the empty request, letter "_"

    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].request, "·R BAL"_w);
    EXPECT_EQ(sent[1].request, "·R BAL·1·2"_w);
    EXPECT_EQ(sent[2].request, "·G CF ·\r\nline 1\r\nline 2"_w);
    EXPECT_EQ(sent[2].kind, 'G');
    EXPECT_EQ(sent[3].request, "");
    EXPECT_EQ(sent[3].kind, '_');
    EXPECT_EQ(sent[3].context, "_");
    EXPECT_EQ(modeKeys, 4);

    S.ModeKey = std::string(24, 'M');
    S.FormArgs = "ARGS";
    S.OptionsHeader = std::string(32, 'H');
    EXPECT_EQ(FormRequestHeader(S), std::string(32, 'H') + std::string(24, 'M') + "ARGS");
    S.OptionsHeader = std::string(40, 'H');
    EXPECT_EQ(FormRequestHeader(S), std::string(40, 'H') + std::string(16, 'M') + "ARGS");
}

// The pages as data: what the export, saving and printing read matches
// what the user sees.
static std::vector<std::string> Kept(const FormPage *page)
{
    std::vector<std::string> out;
    for (const FormPageLine &l : page ? page->Lines : std::vector<FormPageLine>{})
        out.push_back(l.Text);
    return out;
}

TEST_F(Dispatcher, TheActivePageHoldsWhatItsListShowsAndItsOwnAnswer)
{
    answers["R BAL"] = "Актив\r\nN:F5:R X\r\nПассив\r\nN:AUTO:R OTHER"_w;
    answers["R OTHER"] = "other line";
    dispatcher.SendAndProcess("R BAL", 'R', "TabSheet", Asker::User);

    // The follow-up filled the second page without bringing it forward.
    ASSERT_EQ(pages.Count(), 2);
    const FormPage *current = pages.Current();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Caption, "Баланс"_w);
    EXPECT_EQ(Kept(current), Lines(List(Page("Баланс"_w))));
    EXPECT_EQ(Kept(current), (std::vector<std::string>{"Актив"_w, "Пассив"_w}));
    EXPECT_EQ(current->Commands.at(0, 5), "R X");
    EXPECT_EQ(current->Answer, answers["R BAL"]);
    EXPECT_EQ(current->Received, WinToDos(answers["R BAL"], 255));
    EXPECT_EQ(current->Request, "·R BAL"_w);
    EXPECT_EQ(current->Header, "600A2L@@");
    EXPECT_EQ(current->Freshness, PageFreshness::Current);
    EXPECT_EQ(current->SelectedLine, 0);
    const FormPage *other = pages.Find("Другая"_w);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Kept(other), Lines(List(Page("Другая"_w))));
    EXPECT_EQ(other->Received, WinToDos("other line", 255));

    // Back on the journal page there is no active form page.
    test::Named<PageTabs>(form, "PageControl1")->setCurrentIndex(0);
    EXPECT_EQ(pages.Current(), nullptr);
}

// Whoever marks, refreshes or closes a page, the data follows.
TEST_F(Dispatcher, StampsClosingAndSelectionFollowThePage)
{
    answers["R BAL"] = "1\r\n2\r\n3";
    dispatcher.SendAndProcess("R BAL", 'R', "TabSheet", Asker::User);
    TMyTabSheet *sheet = Page("Баланс"_w);
    ASSERT_NE(sheet, nullptr);
    const FormPage &page = *pages.Find("Баланс"_w);

    List(sheet)->setCurrentRow(2);
    EXPECT_EQ(page.SelectedLine, 2);

    S.DataStamp = "ST2";
    S.Regimes.AutoRefreshActiveForm = false;
    S.Regimes.AutoRefreshAll = false;
    dispatcher.RefreshForms();
    EXPECT_EQ(page.Freshness, PageFreshness::Stale);
    EXPECT_EQ(page.Stamp, "ST1");

    pages.ClosePage(sheet->Index());
    EXPECT_FALSE(page.Shown);
    EXPECT_EQ(page.Request, "·R BAL·"_w);
    EXPECT_EQ(page.Lines.size(), 3u); // kept for the next opening
}

TEST_F(Dispatcher, TextPagesKeepTheirTextAsLines)
{
    dispatcher.ProcessServerAnswer(S.Credentials + S.OptionsHeader + "·"_w + "Q X",
                                   "первая\r\nвторая"_w, 'Q', "", Asker::Program);
    const FormPage *page = pages.Find("Запрос еще не обрабатывается"_w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Content, PageContent::Text);
    EXPECT_EQ(Kept(page), (std::vector<std::string>{"первая"_w, "вторая"_w}));
    EXPECT_EQ(page->Answer, "первая\r\nвторая"_w);
    EXPECT_EQ(page->Received, ""); // it did not come through the link
}

// A failed exchange keeps the page's lines and answer: the export still
// reads the last report, and the page knows it is not current.
TEST_F(Dispatcher, ALinkFailureKeepsThePagesDataAndMarksItStale)
{
    answers["R BAL"] = "строка отчёта"_w;
    dispatcher.SendAndProcess("R BAL", 'R', "TabSheet");
    failures["·R BAL"_w] = LinkOutcome::NoConnection;
    answers["·R BAL"_w] = "Error#7 refused";
    Page("Баланс"_w)->SetPageStamp("0");
    dispatcher.RefreshFormSheet(Page("Баланс"_w)->Index());

    const FormPage *page = pages.Find("Баланс"_w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Kept(page), std::vector<std::string>{"строка отчёта"_w});
    EXPECT_EQ(page->Answer, "строка отчёта"_w);
    EXPECT_EQ(page->Received, WinToDos("строка отчёта"_w, 255));
    EXPECT_EQ(page->Freshness, PageFreshness::Stale);
    EXPECT_EQ(page->Stamp, "0");
    EXPECT_EQ(Page("Баланс"_w)->ImageIndex(), 0);
}
