// The operation editor on a main window over a scripted server: the demo
// chart of operation kinds (tests/support/OperationTexts.h), a journal that
// hands out the lines a test sets, and a fake link whose answers a test can
// set per command letter.
#pragma once

#include "MainWindowParts.h"
#include "app/WindowPlacement.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/HeldOperationKinds.h"
#include "journal/JournalAccess.h"
#include "journal/JournalReloads.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "journal/ui/ToolBarCommands.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "support/FakeLink.h"
#include "support/OperationTexts.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/TMultiline.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace qdm::test {

class FakeJournal : public JournalAccess {
public:
    std::vector<std::string> CollectJournalLines() const override { return lines; }
    void ReleaseTraceButton() override { released = true; }
    std::vector<std::string> lines;
    bool released = false;
};

// "O PD=0 DC=05 MC=03 100.00·Касса·Приход наличных·^50·^51···Взнос·REG·...·ABAA-001"
inline std::string IncomeLine(const std::string &amount = "100.00",
                              const std::string &key = "ABAA-001", const std::string &op = "REG",
                              const std::string &date = "DC=05 MC=03")
{
    return Wire("O PD=0 " + date + " " + amount + "·Касса·Приход наличных·^50·^51···Взнос·" + op +
                "·0503101010·" + key);
}

class EditorFixture : public ::testing::Test {
public:
    EditorFixture()
    {
        S.TreeEnabled = true;
        S.LoggedIn = true;
        S.UserName = "REG";
        S.Credentials = "REG\xB7"
                        "1\xB7";
        S.ReportYear = S.FirstYear = S.SecondYear = 2026;
        S.ReportYearText = "2026";
        S.ExchangeDir = S.BaseExchangeDir = "C:\\BOX\\";
        S.PeriodFromMonth = 1;
        S.PeriodToMonth = 12;
        S.PeriodFromDay = 1;
        S.PeriodToDay = 31;
        S.OperatorFilter = "ALL";
        kinds.Load(DemoTreeText());
        PlaceOperationEditor(form, main.pages, window);
        form.resize(1100, 700);
        QObject::connect(&main.dispatcher, &AnswerDispatcher::JournalArrived,
                         [this](const std::string &a) { journalAnswers.push_back(a); });
    }

    // The server's answer to a request, by its first two characters
    // ("O ", "D ", "J ", "E ", "A ", "K ", "R "); `during` runs inside.
    FakeReply Answer(const LinkRequest &r)
    {
        if (during)
            during(r);
        const std::string head = r.Request.substr(0, 2);
        if (const auto it = answers.find(head); it != answers.end()) {
            if (!it->second.empty()) {
                FakeReply reply = it->second.front();
                if (it->second.size() > 1)
                    it->second.erase(it->second.begin());
                return reply;
            }
        }
        if (head == "O ")
            return "ABAC-101\r\n";
        if (head == "D ")
            return Utf8ToWin("удалено операций: 1\r\n");
        if (head == "J ")
            return Utf8ToWin("Журнал\r\n");
        if (r.Request.rfind("E [n2 ", 0) == 0)
            return r.Request.substr(6, r.Request.size() - 7);
        return "OK";
    }

    // Opens the lines; the requests of the opening (column titles) are
    // forgotten.
    void Open(const std::vector<std::string> &lines)
    {
        editor().OpenOperation(lines);
        link.sent.clear();
    }
    OperationEditor &editor() { return window.Editor(); }
    TMultiline &grid() { return *editor().Grid(); }
    // Requests sent with this command letter, in order.
    std::vector<FakeLink::Sent> Sent(char kind) const
    {
        std::vector<FakeLink::Sent> out;
        for (const auto &s : link.sent)
            if (s.kind == kind)
                out.push_back(s);
        return out;
    }
    // Requests whose text begins with Head ("O ", "D ", "J O KEY=" ...).
    std::vector<FakeLink::Sent> SentStarting(const std::string &Head) const
    {
        std::vector<FakeLink::Sent> out;
        for (const auto &s : link.sent)
            if (s.request.rfind(Head, 0) == 0)
                out.push_back(s);
        return out;
    }
    // The first letter of every request sent, in order.
    std::string Letters() const
    {
        std::string letters;
        for (const auto &s : link.sent)
            letters += s.request.substr(0, 1);
        return letters;
    }
    std::vector<std::string> Boxes() const { return dialogs.shownTextsUtf8(); }
    std::string Cell(int c, int r) { return WinToUtf8(grid().GridCell(c, r)); }

    TempHome home;
    Session S;
    ScriptedDialogs dialogs{S};
    std::map<std::string, std::vector<FakeReply>> answers;
    std::function<void(const LinkRequest &)> during;
    FakeLink link{S, [this](const LinkRequest &r) { return Answer(r); }};
    CommandActions actions;
    MainWindowParts main{S, link, actions};
    TForm1 &form = main.form;
    JournalReloads reloads{main.dispatcher, link};
    HeldOperationKinds kinds;
    FakeJournal journal;
    OperationEditorWindow window{{S, link, actions, main.dispatcher}, reloads, kinds, journal};
    std::vector<std::string> journalAnswers;
};

} // namespace qdm::test
