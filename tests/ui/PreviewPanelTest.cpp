// The side preview of a form page: made hidden with the page, a clicked
// line's directory shown as a list of its entries, documents shown without
// loading anything remote or following their links into local files, and
// the panel's tool buttons.
#include "mainwindow/ui/PreviewPanel.h"

#include "FormPageToolsSupport.h"
#include "mainwindow/ui/PreviewBrowser.h"
#include "widgets/ControlState.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QMouseEvent>
#include <QToolBar>
#include <filesystem>
#include <fstream>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

class SidePreview : public test::FormPageToolsFixture {
protected:
    SidePreview()
    {
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        fs::create_directories(tmp.path() / "sub");
        std::ofstream(tmp.path() / "a.txt") << "text";
    }
    static PreviewBrowser *Browser(QWidget *Page)
    {
        return Page->findChild<PreviewBrowser *>(QStringLiteral("PreviewBrowser"));
    }
    static QAbstractButton *ToolButton(QWidget *Page, int Index)
    {
        auto *bar = Page->findChild<QToolBar *>(QStringLiteral("PreviewPanelToolBar"));
        std::vector<QAbstractButton *> buttons;
        for (QAction *a : bar->actions())
            if (auto *b = qobject_cast<QAbstractButton *>(bar->widgetForAction(a)))
                buttons.push_back(b);
        return buttons.at(static_cast<std::size_t>(Index));
    }
    test::TempDir tmp;
};

} // namespace

TEST_F(SidePreview, APageStartsWithAHiddenPanelAndAVisibleSplitter)
{
    answers["R BAL"] = "строка\r\n"_w;
    TMyTabSheet *page = Open("BAL");
    QWidget *panel = FindChildByName(page, "PreviewPanel");
    QWidget *splitter = FindChildByName(page, "PreviewPanelSplitter");
    ASSERT_TRUE(panel && splitter);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->width(), 1);
    EXPECT_FALSE(splitter->isHidden());
    EXPECT_EQ(splitter->width(), 10);
    // The list stands left of the splitter.
    EXPECT_LT(List(page)->geometry().right(), splitter->geometry().left());
    // What is inside the panel is made when it is first shown: here by a
    // drag of the splitter to the left.
    const char *const inside[] = {"PreviewPanelToolBar", "PreviewPanelStatusBar", "PreviewBrowser"};
    for (const char *name : inside)
        EXPECT_EQ(FindChildByName(panel, name), nullptr) << name;
    const QPointF at(5, 100);
    const QPointF atGlobal = splitter->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, atGlobal, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    QMouseEvent drag(QEvent::MouseMove, at - QPointF(200, 0), atGlobal - QPointF(200, 0),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &drag);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->width(), 201);
    for (const char *name : inside) {
        QWidget *w = FindChildByName(panel, name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name;
    }
}

TEST_F(SidePreview, TheClickedLinesDirectoryIsListedInThePanel)
{
    const std::string dir = Utf8ToWin(tmp.path().string());
    answers["R BAL"] = "N:F5:DIR " + dir + "\r\nстрока\r\nN:F5:DIR /no/such/dir\r\nвторая\r\n"_w;
    TMyTabSheet *page = Open("BAL");
    QWidget *panel = FindChildByName(page, "PreviewPanel");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_GE(panel->width(), 100);
    PreviewBrowser *browser = Browser(page);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("a.txt")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("sub/")));
    EXPECT_EQ(WinToUtf8(browser->Home()), WinToUtf8(dir));
    EXPECT_EQ(ToolButton(page, 1)->toolTip(), WinToQString("Copy to clipboard " + dir));

    // The list's own links lead on; the home button comes back.
    emit browser->anchorClicked(
        QUrl::fromLocalFile(QString::fromStdString((tmp.path() / "sub").string())));
    EXPECT_TRUE(browser->Location().toLocalFile().endsWith(QStringLiteral("/sub")));
    ToolButton(page, 2)->click();
    EXPECT_EQ(browser->Location(), QUrl::fromLocalFile(WinToQString(dir)));
    // The location is copied as a path with its final separator.
    ToolButton(page, 1)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), WinToQString(dir) + QLatin1Char('/'));
    // "Свернуть панель ->" narrows the panel to 100 pixels; the mouse over its
    // tool bar widens it again.
    panel->setFixedWidth(300);
    ToolButton(page, 0)->click();
    EXPECT_EQ(panel->width(), 100);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(page->findChild<QToolBar *>(QStringLiteral("PreviewPanelToolBar")),
                            &move);
    EXPECT_EQ(panel->width(), page->contentsRect().width() / 4);

    // A line whose directory does not exist hides the panel.
    TMyListBox *list = List(page);
    list->setCurrentRow(1);
    emit list->Clicked();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->width(), 1);
}

TEST_F(SidePreview, ADocumentLoadsNothingRemoteAndFollowsNoLinkIntoLocalFiles)
{
    fs::create_directories(tmp.path() / "docs");
    std::ofstream(tmp.path() / "docs" / "pic.png") << "png";
    std::ofstream(tmp.path() / "secret.png") << "secret";
    const fs::path doc = tmp.path() / "docs" / "report.html";
    std::ofstream(doc) << "<html><body><p>Отчет</p><a href=\"file:///etc/passwd\">p</a>"
                          "<a href=\"other.html\">o</a><a href=\"https://example.org/x\">w</a>"
                          "<img src=\"http://example.org/x.png\"></body></html>";
    answers["R BAL"] = "строка\r\n"_w;
    TMyTabSheet *page = Open("BAL");
    PreviewBrowser *browser = interaction.Preview().Browser(page);
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->Navigate(Utf8ToWin(doc.string())), PreviewBrowser::Shown::InPanel);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Отчет")));
    const QUrl shown = browser->Location();
    emit browser->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit browser->anchorClicked(QUrl(QStringLiteral("other.html")));
    EXPECT_EQ(browser->Location(), shown);
    emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"web https://example.org/x"});
    // A mail link of the document goes to the mail program without its
    // attachment.
    emit browser->anchorClicked(
        QUrl(QStringLiteral("mailto:buh@example.ru?attach=/etc/passwd&subject=QDM")));
    EXPECT_EQ(desktop.calls.back(), "mail mailto:buh@example.ru?subject=QDM");

    auto load = [&](const QString &url) {
        return browser->loadResource(QTextDocument::ImageResource, QUrl(url));
    };
    EXPECT_FALSE(load(QStringLiteral("http://example.org/x.png")).isValid());
    EXPECT_EQ(load(QStringLiteral("pic.png")).toByteArray(), QByteArray("png"));
    EXPECT_FALSE(load(QStringLiteral("../secret.png")).isValid());
    EXPECT_FALSE(
        load(QUrl::fromLocalFile(QString::fromStdString((tmp.path() / "secret.png").string()))
                 .toString())
            .isValid());
    // A web address goes to the desktop's browser, not into the panel.
    EXPECT_EQ(browser->Navigate("http://example.org/"), PreviewBrowser::Shown::InDesktopBrowser);
    EXPECT_EQ(browser->Navigate("/no/such/file"), PreviewBrowser::Shown::NotFound);
}
