/*
 * Checks the login dialog TRegDlg over a FakeLink that records every request and answers according
 * to its text. The login batch gets year, access, mark and settings parts, with the access part
 * taken from `access`. A request containing "G TEMP" gets a tree answer, and anything else gets a
 * forms tree text. The dialog tells whether the program is off line through a callable that reads
 * `offline`, and `ended` counts its ProgramEndDecided signal. The cases cover the defaults and the
 * switch of look on Timer1, that the texts fit, how the fields react, logging in with Enter,
 * refusal, a fatal end, centring, and what a login puts into the main window.
 */
#include "link/ui/TRegDlg.h"

#include "MainWindowParts.h"
#include "NamedControls.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/TForm1.h"
#include "platform/ProfileFile.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// The line the fake answers put between the parts of a batched answer.
const std::string Break = "E-04: непpавильная команда\r\n"_w;

class TRegDlgTest : public ::testing::Test {
protected:
    test::TempHome home;
    test::TempDir box;
    Session S;
    test::ScriptedDialogs dialogs{S};
    // Read each time the dialog asks whether it works off line.
    bool offline = false;
    int ended = 0;
    // The access part of the login answer; a test sets "NO" to have the login refused.
    std::string access = "OK";
    std::vector<std::string> requests;
    test::FakeLink link{S, [this](const LinkRequest &q) -> test::FakeReply {
                            const std::string &r = q.Request;
                            requests.push_back(r);
                            // The first login batch gets the year, Break, the access text, a mark,
                            // the year again, Break, and one setting line.
                            if (r == LoginBatch1())
                                return "2006\r\n" + Break + access + "\r\nmark\r\n2006\r\n" +
                                       Break + "T=T\r\n";
                            if (r.find("G TEMP") != std::string::npos)
                                return "tree\r\n" + Break + "j\r\n" + Break + "U1\r\n" + Break +
                                       "root\r\n     G\r\nPLAN  План\r\n"_w;
                            return std::string("root\r\n     G\r\nPLAN  План\r\n"_w);
                        }};

    // Each test starts with empty login tables in the session.
    void SetUp() override { S.ClearLoginTables(); }

    std::unique_ptr<TRegDlg> MakeDialog()
    {
        // Wires the dialog to `offline` and counts each ProgramEndDecided in `ended`.
        auto dlg = std::make_unique<TRegDlg>(S, link, nullptr, [this] { return offline; });
        QObject::connect(dlg.get(), &TRegDlg::ProgramEndDecided, [this] { ++ended; });
        return dlg;
    }

    static void PressEnter(QWidget *w)
    {
        // A Return key press with no modifiers, sent straight to w.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

} // namespace

TEST_F(TRegDlgTest, StartsFromDefaultsAndSwitchesToTheLoginLook)
{
    auto dlg = MakeDialog();
    // With no qdm.ini, TCP/IP is chosen and the directory and user fields show their defaults,
    // while the directory list is empty.
    EXPECT_TRUE(dlg->TCPRadioButton->isChecked());
    EXPECT_FALSE(dlg->BOXRadioButton->isChecked());
    EXPECT_TRUE(S.TcpMode);
    EXPECT_EQ(QStringToWin(dlg->DirComboBox->currentText()), "C:\\_REG_");
    EXPECT_EQ(QStringToWin(dlg->UserComboBox->currentText()), "REG");
    EXPECT_EQ(dlg->DirComboBox->count(), 0);
    EXPECT_GE(dlg->width(), 529); // the design's size, or more for the fonts
    EXPECT_GE(dlg->height(), 290);
    // Timer1 runs from creation; calling its handler directly switches to the login look and stops
    // it.
    EXPECT_TRUE(dlg->Timer1->isActive());

    dlg->show();
    EXPECT_FALSE(dlg->GroupBox1->isVisible());
    dlg->Timer1Timer();
    EXPECT_FALSE(dlg->Timer1->isActive());
    EXPECT_TRUE(dlg->GroupBox1->isVisible());
    EXPECT_TRUE(dlg->GroupBox2->isVisible());
    EXPECT_TRUE(dlg->Button1->isVisible());
    EXPECT_FALSE(dlg->ServerInfo->isVisible());
    EXPECT_FALSE(dlg->ProductName->isVisible());
    EXPECT_EQ(ended, 0); // the library version fits
    // The password field's style masks input with '$'.
    EXPECT_EQ(dlg->PassWordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    dlg->PassWordEdit),
              '$');
}

TEST_F(TRegDlgTest, EveryTextFitsWithTheFontsPresent)
{
    auto dlg = MakeDialog();
    dlg->show();
    const QSize size = dlg->size();
    dlg->Timer1Timer();
    // The dialog keeps its size when the login look replaces the first one.
    EXPECT_EQ(dlg->size(), size); // the same size in both looks
    // Both states of the bound IP box are checked, since the box changes what the dialog shows.
    for (bool bound : {false, true}) {
        dlg->BoundIPCheckBox->setChecked(bound);
        dlg->BoundIPCheckBoxClick();
        QApplication::processEvents();
        for (QWidget *w : dlg->findChildren<QWidget *>()) {
            // Only controls that show text are checked, and only while visible.
            const bool shown = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                               qobject_cast<QGroupBox *>(w) || qobject_cast<QLineEdit *>(w);
            if (!w->isVisible() || !shown)
                continue;
            const std::string name = w->objectName().toStdString();
            // Group boxes are measured against their minimum size hint, the other controls against
            // their size hint; line edits are checked for height only.
            const QSize need = qobject_cast<QGroupBox *>(w) ? w->minimumSizeHint() : w->sizeHint();
            if (!qobject_cast<QLineEdit *>(w)) {
                EXPECT_GE(w->width(), need.width()) << name;
            }
            // A control whose maximum height is below its hint is held only to that maximum.
            EXPECT_GE(w->height(), std::min(need.height(), w->maximumHeight())) << name;
            // Maps the control into dialog coordinates; it must lie wholly inside the dialog.
            const QRect inDialog(w->mapTo(dlg.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(dlg->rect().contains(inDialog)) << name;
        }
    }
}

TEST_F(TRegDlgTest, FieldsBehaveAsTyped)
{
    // BOX=1 chooses BOX mode; there is no FinBox2 key, and the list ends up with 2 items out of
    // three entries.
    home.writeFile("qdm.ini", "[Connection]\r\nTCP=0\r\nBOX=1\r\n[Boxes]\r\nFinBox0=A\r\n"
                              "FinBox1=B\r\nFinBox3=D\r\n");
    auto dlg = MakeDialog();
    EXPECT_TRUE(dlg->BOXRadioButton->isChecked());
    EXPECT_FALSE(S.TcpMode);
    EXPECT_EQ(dlg->DirComboBox->count(), 2);

    // Text typed into the directory field is shown in upper case.
    dlg->DirComboBox->lineEdit()->setText(QStringLiteral("c:\\reg"));
    EXPECT_EQ(dlg->DirComboBox->currentText(), QStringLiteral("C:\\REG"));

    dlg->BoundIPCheckBox->setChecked(true);
    dlg->BoundIPCheckBoxClick();
    EXPECT_TRUE(dlg->BoundIPEdit->isEnabled());
    dlg->BoundIPCheckBox->setChecked(false);
    dlg->BoundIPCheckBoxClick();
    EXPECT_FALSE(dlg->BoundIPEdit->isEnabled());

    // Off line, TCP/IP chosen, answer No: BOX stays, host:port hidden.
    offline = true;
    dialogs.setNextAnswer(BoxAnswer::No);
    dlg->show();
    dlg->TCPRadioButton->click();
    EXPECT_TRUE(dlg->BOXRadioButton->isChecked());
    EXPECT_FALSE(S.TcpMode);
    EXPECT_FALSE(dlg->HostPortComboBox->isVisible());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Warning);
    EXPECT_NE(dialogs.shownTextsUtf8()[0].find("\"Работать автономно\""), std::string::npos);
}

TEST_F(TRegDlgTest, EnterWalksToTheLoginAndLogsIn)
{
    auto dlg = MakeDialog();
    dlg->BOXRadioButton->click();
    dlg->show();
    dlg->Timer1Timer();
    // The three Enter presses move from directory to user to password; the last one logs in.
    dlg->DirComboBox->setEditText(QString::fromStdString(box.path().string()));
    dlg->UserComboBox->setEditText(QStringLiteral("ivanov"));
    dlg->PassWordEdit->setText(QStringLiteral("pw"));
    PressEnter(dlg->DirComboBox->lineEdit());
    PressEnter(dlg->UserComboBox->lineEdit());
    PressEnter(dlg->PassWordEdit);

    ASSERT_EQ(dlg->LastResult().Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(dialogs.shownTextsUtf8());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(S.LoggedIn);
    // The user name is stored in upper case and listed once, the password is cleared, and the
    // directory gets a trailing backslash.
    EXPECT_EQ(dlg->UserComboBox->currentText(), QStringLiteral("IVANOV"));
    EXPECT_EQ(dlg->UserComboBox->count(), 1);
    EXPECT_TRUE(dlg->PassWordEdit->text().isEmpty());
    EXPECT_TRUE(dlg->DirComboBox->currentText().endsWith(QLatin1Char('\\')));
    // The logged-in user is written to qdm.ini as the default.
    EXPECT_EQ(ProfileFile(QdmIniPath()).ReadString("Common Definitions", "User", ""), "IVANOV");

    // Hidden after the login, the dialog lets go of its native window; shown
    // again, it has one anew, with what it held.
    QApplication::processEvents();
    // Once events run, the hidden dialog has no native window; showing it again makes one and
    // keeps the fields.
    EXPECT_EQ(dlg->windowHandle(), nullptr);
    dlg->show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->windowHandle(), nullptr);
    EXPECT_EQ(dlg->UserComboBox->currentText(), QStringLiteral("IVANOV"));
    // ... and the keyboard is in the password field again, where typing and
    // Enter log in.
    EXPECT_EQ(dlg->focusWidget(), dlg->PassWordEdit);
}

TEST_F(TRegDlgTest, RefusedLoginShowsTheDialogAgain)
{
    // The access part "NO" makes the login answer a refusal.
    access = "NO";
    auto dlg = MakeDialog();
    dlg->BOXRadioButton->click();
    dlg->show();
    dlg->Timer1Timer();
    dlg->DirComboBox->setEditText(QString::fromStdString(box.path().string()));
    dlg->Button1->click();
    EXPECT_EQ(dlg->LastResult().Outcome, LoginOutcome::DialogAgain);
    // A refusal keeps the dialog open with the user field to focus, and shows one message.
    EXPECT_EQ(dlg->LastResult().Focus, DialogField::User);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dialogs.shownTextsUtf8(), std::vector<std::string>{"Доступ запрещен"});

    // A name that cannot name a file never leaves the dialog.
    dialogs.clear();
    requests.clear();
    // The '/' makes the name unusable as a file name; the dialog shows one message and sends no
    // request.
    dlg->UserComboBox->setEditText(QStringLiteral("a/b"));
    dlg->Button1->click();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(ended, 0);
}

TEST_F(TRegDlgTest, FatalEndQuitsThroughEndProgram)
{
    auto dlg = MakeDialog();
    // The fake answers the probe with a forms text, which makes the login end the program:
    // ProgramEndDecided fires once and the dialog hides.
    dlg->TCPRadioButton->click(); // the fake answers the probe with a forms text
    dlg->HostPortComboBox->setEditText(QStringLiteral("127.0.0.1:1"));
    dlg->Button1->click();
    EXPECT_EQ(dlg->LastResult().Outcome, LoginOutcome::ProgramEnds);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(TRegDlgTest, CentredOnTheMainWindow)
{
    auto dlg = MakeDialog();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // A rectangle 10 px inside the free area on each side.
    const QRect inside(free.left() + 10, free.top() + 10, free.width() - 20, free.height() - 20);
    dlg->CentreOn(inside);
    EXPECT_EQ(dlg->frameGeometry().center().x(), inside.center().x());
    // A main window larger than the screen: the dialog stays on the screen.
    dlg->CentreOn(QRect(free.left() + 300, free.top() + 200, 2000, 1600));
    EXPECT_TRUE(free.contains(QRect(dlg->pos(), dlg->size()))) << dlg->x() << "," << dlg->y();
}

TEST_F(TRegDlgTest, LoginFillsTheMainWindow)
{
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    // LoginWindowSide joins the form and dispatcher to the dialog, so the login fills the main
    // window.
    LoginWindowSide hooks(form, dispatcher);
    auto dlg = MakeDialog();
    dlg->SetLoginHooks(&hooks);
    dlg->BOXRadioButton->click();
    dlg->DirComboBox->setEditText(QString::fromStdString(box.path().string()));
    dlg->UserComboBox->setEditText(QStringLiteral("ivanov"));
    dlg->Button1->click();
    ASSERT_EQ(dlg->LastResult().Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(dialogs.shownTextsUtf8());

    // The caption starts with the user name and the year 2006 from the login answer.
    EXPECT_TRUE(form.windowTitle().startsWith(QString::fromUtf8("IVANOV, база: год: 2006, ")));
    QTreeWidget *tree = test::Named<QTreeWidget>(form, "ServerFormsTreeView");
    // The forms text's indentation gives a root, one child and one grandchild, and the root is
    // shown expanded.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("root"));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("G"));
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0), QString::fromUtf8("PLAN  План"));
    EXPECT_TRUE(root->isExpanded());
}

TEST_F(TRegDlgTest, ShownCentredOnTheMainWindow)
{
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    form.setGeometry(40, 60, 900, 700);
    form.show();
    auto dlg = MakeDialog();
    dlg->show();
    const QRect window = form.frameGeometry();
    // Centred on the frame, which includes the window's decorations. For a frame at x 40 that is
    // 900 wide and a dialog 529 wide, x = 40 + 450 − 264 = 226.
    EXPECT_EQ(dlg->pos(), QPoint(window.left() + window.width() / 2 - dlg->width() / 2,
                                 window.top() + window.height() / 2 - dlg->height() / 2));
}
