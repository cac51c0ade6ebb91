// Test stand-ins for the form pages' tools: a desktop that records what it
// was asked to open, a link wrapper that records every request with the header it travels
// with, and the user's keys.
#pragma once

#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/RequestText.h"
#include "mainwindow/ui/DesktopServices.h"
#include "mainwindow/ui/FormControls.h"
#include "mainwindow/ui/FormPageTools.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/MainKeyMap.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace qdm::test {

class RecordingDesktop : public DesktopServices {
public:
    ShellOutcome StartProgram(const std::string &Program,
                              const std::vector<std::string> &Arguments) override
    {
        std::string call = "program " + Program;
        for (const std::string &a : Arguments)
            call += " [" + a + "]";
        return Record(call);
    }
    ShellOutcome OpenDirectory(const std::string &Path) override
    {
        return Record("directory " + Path);
    }
    ShellOutcome OpenMail(const std::string &Address) override { return Record("mail " + Address); }
    ShellOutcome OpenWebAddress(const std::string &Url) override { return Record("web " + Url); }

    std::vector<std::string> calls;
    ShellOutcome outcome = ShellOutcome::Done; // what every call answers

private:
    ShellOutcome Record(const std::string &call)
    {
        calls.push_back(call);
        return outcome;
    }
};

// Passes every request on to another link and records it as it travels.
class RecordingLink : public RequestLink {
public:
    struct Sent {
        std::string request;
        char kind;
        std::string context, header, dir;
    };
    RecordingLink(Session &S, RequestLink &Inner) : m_session(S), m_inner(Inner) {}
    LinkReply SendRequest(const LinkRequest &R) override
    {
        sent.push_back({R.Request, R.Kind, R.Context, RequestHeaderText(m_session, R.Header),
                        RequestDir(m_session, R)});
        return m_inner.SendRequest(R);
    }
    // The requests sent since `from` that equal Request.
    int Count(const std::string &Request, std::size_t from = 0) const
    {
        int n = 0;
        for (std::size_t i = from; i < sent.size(); ++i)
            n += sent[i].request == Request;
        return n;
    }
    std::vector<Sent> sent;

private:
    Session &m_session;
    RequestLink &m_inner;
};

// A key pressed in W as the user presses it: the main window's key
// preview first, then W's own handling. Where the platform gives W no
// focus, the preview is handed the key as the window would have.
inline void Press(TForm1 &Form, QWidget *W, int QtKey, Qt::KeyboardModifiers Mods = {},
                  const QString &Text = {})
{
    W->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != W)
        emit Form.KeyPressed(VirtualKeyOf(QtKey, Mods), Mods);
    QKeyEvent press(QEvent::KeyPress, QtKey, Mods, Text);
    QApplication::sendEvent(W, &press);
    QKeyEvent release(QEvent::KeyRelease, QtKey, Mods, Text);
    QApplication::sendEvent(W, &release);
}

// The function button of Slot on a form page's custom panel; none when
// the page has none.
inline QAbstractButton *FunctionButton(QWidget *Page, int Slot)
{
    for (QWidget *w : ChildWidgets(FindChildByName(Page, "CustomPanel")))
        if (auto *b = dynamic_cast<qdm::FunctionButton *>(w); b && b->Tag() == Slot)
            return b;
    return nullptr;
}

// A logged-in main window with the form pages' tools, a scripted server
// (`answers` by request text; anything else answers "OK"), the desktop's
// calls recorded.
class FormPageToolsFixture : public ::testing::Test {
protected:
    FormPageToolsFixture()
    {
        InitExeDir();
        S.UserName = "REG";
        S.Credentials = "REG"_w + "·"_w + "1" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        S.DataStamp = "ST1";
        S.LoggedIn = true;
        S.ClearLoginTables();
        for (const auto &[name, caption] :
             std::vector<std::pair<std::string, std::string>>{{"BAL", "Баланс"_w},
                                                              {"KARTA", "Карточка"_w},
                                                              {"ANALIZ", "Анализ"_w},
                                                              {"LOOK", "Счета"_w},
                                                              {"PLAN", "План"_w},
                                                              {"OTHER", "Другая"_w}})
            S.AppendFormsRegistryRow(name, caption);
        interaction.Keys().findChild<QTimer *>("FunctionButtonClickTimer")->stop();
    }
    // Opens form Name as a double click in the forms tree does.
    TMyTabSheet *Open(const std::string &Name)
    {
        dispatcher.SendAndProcess("R " + Name, 'R', "TabSheet", Asker::User);
        return Page(Name);
    }
    TMyTabSheet *Page(const std::string &Name) const
    {
        return qobject_cast<TMyTabSheet *>(FindPageByCaption(
            test::Named<PageTabs>(form, "PageControl1"), S.FormCaptionByName(Name)));
    }
    static TMyListBox *List(QWidget *Page)
    {
        return FindControlByClassAndName<TMyListBox>(Page, "MyListBox");
    }
    // The last request sent with letter Kind.
    std::string LastSent(char Kind) const
    {
        for (auto it = link.sent.rbegin(); it != link.sent.rend(); ++it)
            if (it->kind == Kind)
                return WinToUtf8(it->request);
        return {};
    }
    const FakeLink::Sent *LastSentRecord(char Kind) const
    {
        for (auto it = link.sent.rbegin(); it != link.sent.rend(); ++it)
            if (it->kind == Kind)
                return &*it;
        return nullptr;
    }
    // How many requests equal to Request were sent since From.
    int Count(const std::string &Request, std::size_t From = 0) const
    {
        int n = 0;
        for (std::size_t i = From; i < link.sent.size(); ++i)
            n += link.sent[i].request == Request;
        return n;
    }
    // The requests sent since `from`, in order.
    std::vector<std::string> SentSince(std::size_t From) const
    {
        std::vector<std::string> out;
        for (std::size_t i = From; i < link.sent.size(); ++i)
            out.push_back(WinToUtf8(link.sent[i].request));
        return out;
    }

    TempHome home;
    Session S;
    ScriptedDialogs dialogs{S};
    std::map<std::string, std::string> answers;
    std::function<FakeReply(const LinkRequest &)> fallback;
    FakeLink link{S, [this](const LinkRequest &r) -> FakeReply {
                      S.DataStamp = "ST1"; // every exchange brings the server's stamp
                      const auto it = answers.find(r.Request);
                      if (it != answers.end())
                          return FakeReply(it->second);
                      return fallback ? fallback(r) : FakeReply("OK");
                  }};
    CommandActions commands;
    MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    RecordingDesktop desktop;
    FormPageTools interaction{form, dispatcher, main.pages, &desktop};
};

} // namespace qdm::test
