// The server-forms catalogue of the main window: which nodes open a form,
// the request a double click sends through the real link (a stand-in server
// on an exchange directory), the page it fills, the reopening of a form that
// has an open page, and the marking of the tabs of the chosen form.
#include "mainwindow/ui/ServerFormsCatalogue.h"

#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/QuestionsPanel.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "support/LinkTestPeers.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// A forms list as the server answers "F": title, groups (five blanks),
// forms (name in 8 characters, then the caption).
std::string FormsListAnswer()
{
    return "Формы сервера\r\n"
           "     Основные формы\r\n"
           "BALANS  Баланс\r\n"
           "KASSA   Касса\r\n"
           "     Общие опpеделения:\r\n"
           "SALDO   = BALANS\r\n"_w;
}

QTreeWidgetItem *NodeStartingWith(QTreeWidget *tree, const std::string &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (QStringToWin((*it)->text(0)).rfind(text, 0) == 0)
            return *it;
    return nullptr;
}

// The command of a request as it travelled: the text after the login data
// and the options header, without the blanks the link adds at its end.
std::string CommandOf(const std::string &wire)
{
    std::string text = DosToWin(wire);
    for (int field = 0; field < 3; ++field) {
        const std::size_t dot = text.find("·"_w);
        if (dot == std::string::npos)
            return {};
        text = text.substr(dot + 1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// A real double click on a node: press, release, double click, release.
void DoubleClick(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    QWidget *vp = tree->viewport();
    const QPointF local(at);
    const QPointF global(vp->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
}

class ServerFormsCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitExeDir();
        fs::create_directories(home.path() / "qdmcache");
        box = tmp.path() / "BOX";
        fs::create_directories(box);
        std::ofstream(box / "duvo", std::ios::binary) << "S1";

        main = std::make_unique<test::MainWindowParts>(S, link, commands);
        form = &main->form;
        // The questions' window empties a page's questions.
        questionsWindow = std::make_unique<QuestionsPanel>(*form, main->dispatcher, main->pages);
        form->resize(1000, 700);
        form->show();
        ConnectLinkToMainWindow(link, *form);
        S.TcpMode = false;
        S.ExchangeDir = box.string() + "/";
        S.Credentials = "REG"_w + "·"_w + "1" + "·"_w;
        S.OptionsHeader = "600A2L@@";
        S.LoggedIn = true;
        S.ClearLoginTables();
        S.FormsRegistry[3] = {"BALANS", "Баланс"_w, ""};
        S.FormsRegistry[4] = {"KASSA", "Касса"_w, ""};
        S.FormsCount = 5;

        server = std::make_unique<test::BoxTestServer>(box, [](const std::string &request) {
            const std::string command = CommandOf(request);
            if (command.rfind("R BALANS", 0) == 0)
                return WinToDos("Баланс на 01.12.2026\r\nстрока баланса"_w, 255);
            if (command.rfind("R KASSA", 0) == 0)
                return WinToDos("Касса за декабрь"_w, 255);
            return WinToDos("E-04: непpавильная команда\r\n"_w, 255);
        });

        LoginWindowSide hooks(*form, main->dispatcher);
        hooks.ShowServerForms(BuildServerFormsTree(FormsListAnswer()));
        tree = test::Named<QTreeWidget>(*form, "ServerFormsTreeView");
    }
    void TearDown() override
    {
        server.reset();
        questionsWindow.reset();
        main.reset();
    }

    std::vector<std::string> Commands() const
    {
        std::vector<std::string> out;
        for (const std::string &r : server->requests())
            out.push_back(CommandOf(r));
        return out;
    }
    TMyTabSheet *Page(const std::string &caption) const
    {
        return qobject_cast<TMyTabSheet *>(
            FindPageByCaption(test::Named<PageTabs>(*form, "PageControl1"), caption));
    }

    test::TempHome home;
    test::TempDir tmp;
    Session S;
    Link link{S};
    test::ScriptedDialogs dialogs{S};
    fs::path box;
    CommandActions commands;
    std::unique_ptr<test::MainWindowParts> main;
    TForm1 *form = nullptr;
    std::unique_ptr<QuestionsPanel> questionsWindow;
    std::unique_ptr<test::BoxTestServer> server;
    QTreeWidget *tree = nullptr;
};

} // namespace

TEST_F(ServerFormsCatalogue, OnlyFormNodesNameAForm)
{
    const struct {
        const char *node;
        std::string name;
    } cases[] = {
        {"Формы сервера", ""},      // the catalogue's title
        {"Основные формы", ""},     // a group
        {"Общие опpеделения:", ""}, // the definitions group
        {"SALDO", ""},              // a definition, not a form
        {"BALANS", "BALANS"},       // name in the first 8 characters
        {"KASSA", "KASSA"},         // a shorter name, trimmed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node);
        QTreeWidgetItem *node = NodeStartingWith(tree, Utf8ToWin(c.node));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(ServerFormNameOfNode(node), c.name);
    }
    EXPECT_EQ(ServerFormNameOfNode(nullptr), "");
}

TEST(ServerFormNameFromPageHint, KeepsTheQuestionAnswersOfTheOpenPage)
{
    const struct {
        const char *hint;
        const char *name;
    } cases[] = {
        {"·R BALANS·", "BALANS·"},
        {"·R BALANS·01.12.2026·31.12.2026·", "BALANS·01.12.2026·31.12.2026·"},
        {"·R BALANS·за год·", "BALANS·за"}, // up to the first blank
        {"·R BALANS", "BALANS"},
        // No name after "·R ": the node's own name, never a bare "R ".
        {"", "NODE"},
        {"·G C:\\FORMS\\BALANS", "NODE"},
        {"·r balans", "NODE"},
        {"·R  BALANS ·x·", "NODE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(WinToUtf8(ServerFormNameFromPageHint(Utf8ToWin(c.hint), "NODE")), c.name);
    }
}

TEST_F(ServerFormsCatalogue, DoubleClickOnAFormOpensItsPage)
{
    DoubleClick(tree, NodeStartingWith(tree, "BALANS"));

    ASSERT_EQ(Commands(), std::vector<std::string>{"R BALANS"});
    // The login data and the options header travel in front of it.
    EXPECT_EQ(DosToWin(server->requests()[0]).rfind("REG·1·600A2L@@·R BALANS"_w, 0), 0u);
    TMyTabSheet *page = Page("Баланс"_w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FormName(), "BALANS");
    EXPECT_EQ(page->Hint(), "·R BALANS"_w);
    EXPECT_EQ(test::Named<PageTabs>(*form, "PageControl1")->currentWidget(), page);
    auto *list = FindControlByClassAndName<TMyListBox>(page, "MyListBox");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(QStringToWin(list->LineText(1)), "строка баланса"_w);
    EXPECT_EQ(page->PageStamp(), S.DataStamp);
    EXPECT_EQ(tree->currentItem(), NodeStartingWith(tree, "BALANS"));
    EXPECT_TRUE(dialogs.shown().empty()) << ::testing::PrintToString(dialogs.shownTextsUtf8());
}

TEST_F(ServerFormsCatalogue, DoubleClickOnNodesThatAreNoFormsSendsNothing)
{
    for (const char *node : {"Формы сервера", "Основные формы", "Общие опpеделения:", "SALDO"}) {
        SCOPED_TRACE(node);
        QTreeWidgetItem *item = NodeStartingWith(tree, Utf8ToWin(node));
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
        form->ServerFormsTreeViewDblClick(tree);
    }
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(test::Named<PageTabs>(*form, "PageControl1")->count(),
              1); // the journal page only
}

TEST_F(ServerFormsCatalogue, AnOpenFormIsAskedForWithItsPageRequest)
{
    tree->setCurrentItem(NodeStartingWith(tree, "BALANS"));
    form->ServerFormsTreeViewDblClick(tree);
    TMyTabSheet *page = Page("Баланс"_w);
    ASSERT_NE(page, nullptr);

    // The page was asked with question answers, and shows their controls.
    page->SetHint("·R BALANS·01.12.2026·"_w);
    QWidget *questions = FindControlByClassAndName<QWidget>(page, "QuestionsPanel");
    ASSERT_NE(questions, nullptr);
    new QPushButton(questions);
    ASSERT_EQ(ChildWidgets(questions).size(), 1u);

    form->ServerFormsTreeViewDblClick(tree);
    EXPECT_EQ(Commands().back(), "R BALANS·01.12.2026·"_w);
    EXPECT_TRUE(ChildWidgets(questions).empty());
    EXPECT_EQ(Page("Баланс"_w), page); // the same page, filled again

    // A closed page no longer counts: the form is asked for afresh.
    main->pageModel.ClosePage(page->Index());
    page->SetHint("·R BALANS·01.12.2026·"_w);
    form->ServerFormsTreeViewDblClick(tree);
    EXPECT_EQ(Commands().back(), "R BALANS");
    EXPECT_TRUE(page->TabVisible());
}

TEST_F(ServerFormsCatalogue, ChoosingAFormMarksTheTabsWithItsCaption)
{
    for (const char *name : {"BALANS", "KASSA"}) {
        tree->setCurrentItem(NodeStartingWith(tree, name));
        form->ServerFormsTreeViewDblClick(tree);
    }
    QTabWidget *pc = test::Named<PageTabs>(*form, "PageControl1");
    const int balans = pc->indexOf(Page("Баланс"_w));
    const int kassa = pc->indexOf(Page("Касса"_w));
    ASSERT_GT(balans, 0);
    ASSERT_GT(kassa, 0);

    tree->setCurrentItem(NodeStartingWith(tree, "BALANS"));
    EXPECT_TRUE(PageTabHighlighted(pc, balans));
    EXPECT_FALSE(PageTabHighlighted(pc, kassa));
    EXPECT_FALSE(PageTabHighlighted(pc, 0));

    tree->setCurrentItem(NodeStartingWith(tree, "KASSA"));
    EXPECT_FALSE(PageTabHighlighted(pc, balans));
    EXPECT_TRUE(PageTabHighlighted(pc, kassa));

    // A group names no open form; no node at all marks nothing.
    tree->setCurrentItem(NodeStartingWith(tree, "Основные формы"_w));
    EXPECT_FALSE(PageTabHighlighted(pc, kassa));
    tree->setCurrentItem(NodeStartingWith(tree, "KASSA"));
    tree->setCurrentItem(nullptr);
    EXPECT_FALSE(PageTabHighlighted(pc, kassa));
}
