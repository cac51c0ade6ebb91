// The main window with the journal attached, over a scripted server
// (`FakeLink`, answers by request text), for the journal's window tests.
#pragma once

#include "EventLoopWaits.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "app/WindowPlacement.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditorWindow.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "settings/WindowPositions.h"
#include "support/FakeLink.h"
#include "support/OperationTexts.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <map>

namespace qdm::test {

// Operation lines of the kinds of `DemoTreeText` ("|" is CR LF, "^" the
// field mark; see support/OperationTexts.h).
inline const char *kCashLine = "O PD=0 DC=5 MC=3 100.00·Касса·Приход наличных·^50·^51···снято·"
                               "REG·0503101010·ABAA-001";
inline const char *kStockLine = "O PD=1 DC=6 MC=3 250·Склад··Склад получатель·Дальний·"
                                "Поступление товара·^41·^60···накладная·IVANOV·0603111111·ABAA-002";
inline const char *kPayLine =
    "O PD=-1 DC=7 MC=3 ·Зарплата·Начисление·^26·^70·^1····REG·0703121212·ABAA-003";

class JournalFixture : public ::testing::Test {
protected:
    JournalFixture()
    {
        InitExeDir();
        S.Credentials = "REG·1·"_w;
        S.OptionsHeader = "600A2L@@";
        S.LoggedIn = true;
        S.TreeEnabled = true;
        S.UserName = "REG";
        S.ClearLoginTables();
        S.PeriodFromMonth = 1;
        S.PeriodToMonth = 12;
        S.PeriodFromDay = 1;
        S.PeriodToDay = 31;
        S.OperatorFilter = "ALL";
        PlaceJournalWindows(form, journal);
        StubEditorPanel(); // the editor's place, as the program lays it out
        // The window's saved place: each activation puts it back there.
        SaveFormPosition(S, "Form1", {0, 0, 1100, 700});
        form.resize(1100, 700);
        form.show();
        QApplication::processEvents();
    }

    std::string Cmd(const std::string &command) const
    {
        return S.Credentials + S.OptionsHeader + "·"_w + command;
    }
    void LoadTree(const std::string &text = DemoTreeText())
    {
        main.dispatcher.ProcessServerAnswer(Cmd("T"), text, 'T', "T");
    }
    // A journal answer of these UTF-8 lines ("^" the field mark).
    static std::string JournalText(std::initializer_list<const char *> lines)
    {
        std::string text = "Операций: "_w + std::to_string(lines.size()) + "\r\n";
        for (const char *l : lines)
            text += Wire(l) + "\r\n";
        return text;
    }
    void LoadJournal(const std::string &answer, LinkOutcome outcome = LinkOutcome::Answered)
    {
        main.dispatcher.ProcessServerAnswer(Cmd("J O"), answer, 'J', "J", Asker::Program, outcome);
    }
    QTableView *Grid() const { return test::Named<QTableView>(form, "StringGrid1"); }
    // The tree of kinds `TreeView1` and its items.
    QTreeView *TreeView() const { return test::Named<QTreeView>(form, "TreeView1"); }
    // The first item, depth first, whose text is Utf8; invalid when none.
    QModelIndex ItemNamed(const char *Utf8, const QModelIndex &Parent = {}) const
    {
        const QAbstractItemModel *m = TreeView()->model();
        for (int i = 0; i < m->rowCount(Parent); ++i) {
            const QModelIndex item = m->index(i, 0, Parent);
            if (TextOf(item) == Utf8)
                return item;
            if (const QModelIndex inner = ItemNamed(Utf8, item); inner.isValid())
                return inner;
        }
        return {};
    }
    static std::string TextOf(const QModelIndex &Item)
    {
        return WinToUtf8(QStringToWin(Item.data().toString()));
    }
    static QIcon IconOf(const QModelIndex &Item)
    {
        return Item.data(Qt::DecorationRole).value<QIcon>();
    }
    // The editor's own panel in the place of the bare one.
    void PlaceEditorWindow(OperationEditorWindow &Editor)
    {
        delete stubPanel;
        PlaceOperationEditor(form, main.pages, Editor);
    }
    // A bare editor panel on the main window, for tests of the journal that
    // put editor controls of their own on it.
    QWidget *StubEditorPanel()
    {
        if (!stubPanel) {
            stubPanel = new QWidget;
            stubPanel->setObjectName(QStringLiteral("PanelMultiline"));
            form.PlaceEditor(stubPanel);
        }
        return stubPanel;
    }
    // What an operation editor over this journal works with.
    EditorServices Services() { return {S, link, commands, main.dispatcher}; }
    QTimer *AutotrackTimer()
    {
        return journal.Actions().findChild<QTimer *>("AutotrackDelayTimer");
    }
    const JournalRows &Rows() { return journal.Grid().Rows(); }
    // A press and release of the left button on the row's date cell.
    void ClickRow(int row)
    {
        QTableView *v = Grid();
        v->scrollTo(v->model()->index(row, kJournalDate));
        const QPoint at = v->visualRect(v->model()->index(row, kJournalDate)).center();
        MouseAt(v->viewport(), at, QEvent::MouseButtonPress);
        MouseAt(v->viewport(), at, QEvent::MouseButtonRelease);
    }
    static void MouseAt(QWidget *w, QPoint at, QEvent::Type type)
    {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    template <class F> static bool RunUntil(F Done, int Ms = 3000)
    {
        return test::RunUntil(Done, Ms);
    }
    // The fake server answers Request with Reply from now on.
    void Answer(const std::string &Request, FakeReply Reply)
    {
        answers.insert_or_assign(Request, std::move(Reply));
    }
    std::vector<std::string> SentRequests() const
    {
        std::vector<std::string> out;
        for (const auto &s : link.sent)
            out.push_back(s.request);
        return out;
    }

    TempHome home;
    Session S;
    ScriptedDialogs dialogs{S};
    std::map<std::string, FakeReply> answers;
    FakeLink link{S, [this](const LinkRequest &r) -> FakeReply {
                      auto it = answers.find(r.Request);
                      return it == answers.end() ? FakeReply("Операций нет\r\n") : it->second;
                  }};
    CommandActions commands;
    MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    JournalWindows journal{S, link, commands, main.dispatcher};
    QPointer<QWidget> stubPanel;
};

} // namespace qdm::test
