// Export, saving and printing of the active page against the stand-in
// server program and its demo forms, after a real login: the page's own
// answer is exported (not its follow-up's), names from the server never
// leave the cache directory, a cache that does not unpack and a server
// error write nothing, the lists are saved and printed.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "FormPageToolsSupport.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "app/WindowPlacement.h"
#include "core/CodePages.h"
#include "journal/JournalModel.h"
#include "journal/ui/JournalWindows.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "pages/OpenPages.h"
#include "platform/ProfileFile.h"
#include "printing/ui/TPreviewForm.h"
#include "reports/ReportMarkup.h"
#include "reports/WorkbookPackage.h"
#include "reports/ui/PageExport.h"
#include "reports/ui/PagePrinting.h"
#include "server/ServerProcess.h"
#include "support/FakePrinter.h"
#include "widgets/CommandDesktop.h"

#include <QListWidget>
#include <QProcess>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <fstream>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

class OpeningDesktop : public CommandDesktop {
public:
    bool OpenDocument(const std::string &Path) override
    {
        opened.push_back(Path);
        return opens;
    }
    std::vector<std::string> opened;
    bool opens = true;
};

class ChosenFile : public SaveListDialog {
public:
    std::optional<ChosenListFile> Choose(QWidget *) override
    {
        if (path.empty())
            return std::nullopt;
        return ChosenListFile{path, filter};
    }
    std::string path;
    int filter = 1;
};

std::string FileText(const fs::path &Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The file decoded from Charset to UTF-8 by iconv (run directly, no shell).
std::string Iconv(const char *Charset, const fs::path &Path)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QString::fromLatin1(Charset), QStringLiteral("-t"),
                 QStringLiteral("UTF-8"), QString::fromStdString(Path.string())});
    if (!iconv.waitForFinished(10000) || iconv.exitCode() != 0)
        return "iconv failed: " + iconv.readAllStandardError().toStdString();
    return iconv.readAllStandardOutput().toStdString();
}

class PageExportAgainstServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitExeDir();
        PlaceJournalWindows(form, journal);
        QObject::connect(&form, &TForm1::RunEnded, &exporter, &PageExport::RemoveExports);
        S.ClearLoginTables();
        const fs::path box = work.path() / "Box";
        fs::create_directories(box);
        server = std::make_unique<server::test::ServerProcess>(std::vector<std::string>{
            "--dir", box.string(), "--port", "0", "--books", (work.path() / "b.sqlite").string()});
        ASSERT_NE(server->Port(), 0) << server->Output();
        LoginWindowSide hooks(form, dispatcher);
        LoginDialogFields fields = test::DemoLoginFields(server->Port(), box);
        ASSERT_EQ(RunLoginSequence(S, link, fields, hooks, QDate::currentDate()).Outcome,
                  LoginOutcome::LoggedIn)
            << ::testing::PrintToString(dialogs.shownTextsUtf8());
        S.Regimes.UsePreviewBrowserWindow = false;
        exporter.SetPackageFiller(&FillWorkbookPackage);
        form.show();
    }
    TMyTabSheet *Open(const std::string &Name)
    {
        dispatcher.SendAndProcess("R " + Name, 'R', "TabSheet", Asker::User);
        auto *page = qobject_cast<TMyTabSheet *>(FindPageByCaption(
            test::Named<PageTabs>(form, "PageControl1"), S.FormCaptionByName(Name)));
        if (page)
            pages.SetCurrent(page->Index());
        return page;
    }
    fs::path Cache() const { return fs::path(ExeDir) / "qdmcache"; }
    // The document written under Name (UTF-8) in the cache, in UTF-8.
    std::string Document(const std::string &Name) const
    {
        return WinToUtf8(FileText(Cache() / Name));
    }
    std::vector<std::string> Shown() const { return dialogs.shownTextsUtf8(); }

    test::TempHome home;
    test::TempDir work;
    Session S;
    test::ScriptedDialogs dialogs{S};
    Link link{S};
    std::unique_ptr<server::test::ServerProcess> server;
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    JournalWindows journal{S, link, commands, dispatcher};
    OpeningDesktop desktop;
    test::RecordingDesktop services;
    FormPageTools interaction{form, dispatcher, main.pages, &services};
    PageSources sources{S, commands, dispatcher, journal.Grid().View(), &form};
    PageExport exporter{sources, &desktop, SidePreviewOf(interaction.Preview())};
    WindowOnDemand<TPreviewForm> preview{[] {
        return std::make_unique<TPreviewForm>(nullptr, std::make_unique<test::FakePrinter>());
    }};
    ChosenFile chosen;
    PagePrinting printing{sources, preview, &chosen};
};

TEST_F(PageExportAgainstServer, ThePageOwnAnswerIsExportedNotItsFollowUp)
{
    // SVOD asks for BALANS at once; its own page is exported all the same.
    TMyTabSheet *svod = Open("SVOD");
    ASSERT_TRUE(svod);
    pages.SetCurrent(svod->Index());
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    ASSERT_EQ(desktop.opened.size(), 1u) << ::testing::PrintToString(Shown());
    EXPECT_EQ(desktop.opened[0], (Cache() / "report.htm").string());
    const std::string doc = Document("report.htm");
    EXPECT_NE(doc.find("<title>Сводка</title>"), std::string::npos);
    EXPECT_NE(doc.find("Сводка по базе<br>"), std::string::npos);
    EXPECT_EQ(doc.find("N:AUTO"), std::string::npos);
    EXPECT_EQ(doc.find("Оборотно"), std::string::npos);

    // The text target: the same document without line breaks.
    test::Named<QToolButton>(form, "Notepad")->click();
    EXPECT_EQ(Document("report.txt").find("<br>"), std::string::npos);
}

TEST_F(PageExportAgainstServer, TheSideBrowserShowsTheDocumentAtLeast100Wide)
{
    S.Regimes.UsePreviewBrowserWindow = true;
    TMyTabSheet *page = Open("KURS");
    ASSERT_TRUE(page);
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    EXPECT_TRUE(desktop.opened.empty());
    QWidget *panel = FindChildByName(page, "PreviewPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), 100);
    panel->setFixedWidth(300);
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    EXPECT_EQ(panel->width(), 300);
    EXPECT_TRUE(fs::is_regular_file(Cache() / "report.htm"));
}

// A document too large for the side browser to lay out within a moment
// goes to the desktop's browser, and the status bar says so.
TEST_F(PageExportAgainstServer, ADocumentTooLargeForTheSideBrowserGoesToTheDesktop)
{
    S.Regimes.UsePreviewBrowserWindow = true;
    TMyTabSheet *page = Open("KURS");
    ASSERT_TRUE(page);
    server.reset(); // the refresh brings nothing new
    std::string big = "7DUVO*END";
    while (big.size() < 2u << 20)
        big += "  Счет 60.1  Поставщик АО Ромашка        12345.67\r\n"_w;
    const int index = pages.IndexOf(S.FormCaptionByName("KURS"));
    ASSERT_GE(index, 0);
    pages.Fill(index, PageContent::List, {}, {}, "text", big);
    std::vector<std::string> status;
    QObject::connect(&S, &Session::StatusPosted,
                     [&status](const std::string &Text, int) { status.push_back(Text); });
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    ASSERT_EQ(desktop.opened.size(), 1u) << ::testing::PrintToString(Shown());
    EXPECT_EQ(desktop.opened[0], (Cache() / "report.htm").string());
    EXPECT_GT(fs::file_size(Cache() / "report.htm"), 2u << 20);
    EXPECT_NE(std::find(status.begin(), status.end(),
                        "Документ велик для боковой панели: он открыт в браузере."_w),
              status.end());
    const QWidget *panel = FindChildByName(page, "PreviewPanel");
    EXPECT_TRUE(!panel || !panel->isVisible());
}

TEST_F(PageExportAgainstServer, BoxTablesBecomeTablesForTheSpreadsheet)
{
    ASSERT_TRUE(Open("DOLG"));
    test::Named<QToolButton>(form, "ExcelButton")->click();
    const std::string doc = Document("report.xls");
    EXPECT_NE(doc.find("<TABLE BORDER=\"1\""), std::string::npos);
    // Each amount in the row of its counterparty.
    EXPECT_NE(doc.find("<TD>ООО Ромашка\r\n<TD ALIGN=RIGHT>54000.00<br>\r\n<TD ALIGN=RIGHT><br>"),
              std::string::npos)
        << doc;
    EXPECT_NE(doc.find("<TD>АО Поставщик\r\n<TD ALIGN=RIGHT><br>\r\n<TD ALIGN=RIGHT>42300.00<br>"),
              std::string::npos);
    test::Named<QToolButton>(form, "WordButton")->click();
    EXPECT_EQ(Document("report.doc").find("<TABLE"), std::string::npos);
}

TEST_F(PageExportAgainstServer, ServerNamesStayInTheCacheDirectory)
{
    struct Case {
        const char *form;
        const char *file; // under the cache directory
    };
    const Case cases[] = {
        {"EXPKIR", "Ведомость долгов.htm"}, {"EXPUP", "vne_kesha.htm"},
        {"EXPROOT", "tmp/vne_kesha.htm"},   {"EXPEMPTY", "report.htm"},
        {"RAZMETKA", "razmetka.htm"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(Open(c.form)) << c.form;
        desktop.opened.clear();
        test::Named<QToolButton>(form, "ExplorerButton")->click();
        EXPECT_TRUE(fs::is_regular_file(Cache() / c.file)) << c.form;
        ASSERT_EQ(desktop.opened.size(), 1u) << c.form;
        EXPECT_EQ(desktop.opened[0], (Cache() / c.file).string());
    }
    EXPECT_FALSE(fs::exists(fs::path(ExeDir).parent_path().parent_path() / "vne_kesha.htm"));
    const std::string markup = Document("razmetka.htm");
    EXPECT_NE(markup.find("page-break-before"), std::string::npos);
    EXPECT_EQ(markup.find("Текст после перевода"), std::string::npos);
    EXPECT_EQ(markup.find("N:F2"), std::string::npos);

    // A missing directory with automatic creation off: asked; No writes
    // nothing, Yes makes it inside the cache.
    S.Regimes.CreateDirSystemButtons = false;
    ASSERT_TRUE(Open("EXPSLASH"));
    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::No);
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].rfind("Директория не найдена.\r\nСоздать новую директорию?\r\n", 0), 0u);
    EXPECT_FALSE(fs::exists(Cache() / "otchety"));
    dialogs.setNextAnswer(BoxAnswer::Yes);
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    EXPECT_TRUE(fs::is_regular_file(Cache() / "otchety" / "svod.htm"));

    // The end of the run takes the subdirectory with what was written.
    emit form.RunEnded();
    EXPECT_FALSE(fs::exists(Cache() / "otchety"));
    EXPECT_TRUE(fs::is_directory(Cache()));
}

// With automatic creation off, even the cache directory is asked for.
TEST_F(PageExportAgainstServer, AMissingCacheDirectoryIsAskedForWithCreationOff)
{
    ASSERT_TRUE(Open("KURS"));
    fs::remove_all(Cache());
    S.Regimes.CreateDirSystemButtons = false;
    dialogs.clear();
    dialogs.setNextAnswer(BoxAnswer::No);
    test::Named<QToolButton>(form, "WordButton")->click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0],
              "Директория не найдена.\r\nСоздать новую директорию?\r\n" + Cache().string());
    EXPECT_FALSE(fs::exists(Cache()));
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(PageExportAgainstServer, FailuresWriteNothingAndSaySo)
{
    // No program for the document: the user learns where it lies.
    ASSERT_TRUE(Open("SPRAV"));
    desktop.opens = false;
    dialogs.clear();
    test::Named<QToolButton>(form, "WordButton")->click();
    ASSERT_FALSE(Shown().empty());
    EXPECT_NE(Shown().back().find((Cache() / "report.doc").string()), std::string::npos);
    desktop.opens = true;

    // A server error is shown, never exported.
    fs::remove_all(Cache() / "report.htm");
    Open("NOSUCHF");
    dialogs.clear();
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    EXPECT_FALSE(fs::exists(Cache() / "report.htm"));

    // A page that holds no answer as received (the server gone, so the
    // refresh brings nothing new).
    ASSERT_TRUE(Open("SPRAV"));
    fs::remove_all(Cache() / "report.htm");
    server.reset();
    const int index = pages.IndexOf(S.FormCaptionByName("SPRAV"));
    ASSERT_GE(index, 0);
    pages.Fill(index, PageContent::List, {}, {}, "text", "");
    dialogs.clear();
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    const auto shown = Shown();
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [](const std::string &t) {
                               return t.find("Возникла ошибка чтения из кэш.") != std::string::npos;
                           }),
              shown.end())
        << ::testing::PrintToString(shown);
    EXPECT_FALSE(fs::exists(Cache() / "report.htm"));

    // A report with workbook blocks fills the workbooks (here one that is
    // missing, which is said) and writes no document, whichever button.
    pages.Fill(index, PageContent::List, {}, {}, "text",
               "DDE EXCEL BEGIN " + (work.path() / "none.xlsx").string() +
                   "\r\n1, 1, 5\r\nDDE EXCEL END\r\n");
    for (QToolButton *button :
         {test::Named<QToolButton>(form, "Notepad"), test::Named<QToolButton>(form, "ExcelButton"),
          test::Named<QToolButton>(form, "ExplorerButton")}) {
        dialogs.clear();
        button->click();
        const auto said = Shown();
        EXPECT_NE(std::find_if(said.begin(), said.end(),
                               [](const std::string &t) {
                                   return t.find("none.xlsx") != std::string::npos;
                               }),
                  said.end())
            << ::testing::PrintToString(said);
    }
    EXPECT_FALSE(fs::exists(Cache() / "report.htm"));
    EXPECT_FALSE(fs::exists(Cache() / "report.txt"));
    EXPECT_FALSE(fs::exists(Cache() / "report.xls"));
}

TEST_F(PageExportAgainstServer, TheJournalIsATableOfItsGrid)
{
    pages.SetCurrent(kJournalPage);
    ASSERT_TRUE(pages.JournalActive());
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    const std::string doc = Document("journal.htm");
    EXPECT_NE(doc.find("<table border=1><tr><td>Дата</td><td>Сумма</td>"), std::string::npos)
        << doc.substr(0, 800);

    // With the side browser on, the journal page shows it there too.
    S.Regimes.UsePreviewBrowserWindow = true;
    desktop.opened.clear();
    test::Named<QToolButton>(form, "ExplorerButton")->click();
    EXPECT_TRUE(desktop.opened.empty());
    QWidget *panel =
        FindChildByName(test::Named<PageTabs>(form, "PageControl1")->widget(0), "PreviewPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GE(panel->width(), 100);
    EXPECT_TRUE(test::Named<QTableView>(form, "StringGrid1")->isVisible());
}

TEST_F(PageExportAgainstServer, SavingAList)
{
    TMyTabSheet *page = Open("DOLG");
    ASSERT_TRUE(page);
    const fs::path file = work.path() / "dolg.csv";
    chosen.path = file.string();
    chosen.filter = 3;
    test::Named<QToolButton>(form, "SpeedButton10")->click();
    const std::string csv = Iconv("CP1251", file);
    // The bars become ";", the fields keep their blanks, the rules go.
    EXPECT_NE(csv.find("\r\n; ООО Ромашка        ;     54000.00 ;              ;\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n; АО Поставщик       ;              ;     42300.00 ;\r\n"),
              std::string::npos);
    EXPECT_EQ(csv.find("---"), std::string::npos);

    // DOS text: the page's lines in code page 866, as iconv reads them.
    chosen.filter = 1;
    chosen.path = (work.path() / "dolg.txt").string();
    test::Named<QToolButton>(form, "SpeedButton10")->click();
    std::string shown;
    const TMyListBox *list = page->Parts().List;
    for (int i = 0; i < list->count(); ++i)
        shown += list->LineText(i).toStdString() + "\r\n";
    EXPECT_EQ(Iconv("CP866", work.path() / "dolg.txt"), shown);

    // The journal has no list.
    pages.SetCurrent(kJournalPage);
    dialogs.clear();
    chosen.path = (work.path() / "journal.txt").string();
    test::Named<QToolButton>(form, "SpeedButton10")->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Не могу найти текст для сохранения в файл."});
    EXPECT_FALSE(fs::exists(work.path() / "journal.txt"));

    // A filter the dialog does not name writes nothing, and says so.
    pages.SetCurrent(page->Index());
    dialogs.clear();
    chosen.filter = 0;
    chosen.path = (work.path() / "none.txt").string();
    test::Named<QToolButton>(form, "SpeedButton10")->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Не выбран тип файла: файл не записан."});
    EXPECT_FALSE(fs::exists(work.path() / "none.txt"));
}

// The dialog shows "Windows Text  (wtx)" with one blank or two: either is
// the Windows text filter.
TEST(SaveListDialog, TheChosenFilterIsFoundWhateverItsBlanks)
{
    EXPECT_EQ(SavedListFilterIndex(QStringLiteral("DOS Text (txt, rpt) (*.txt *.rpt)")), 1);
    EXPECT_EQ(SavedListFilterIndex(QStringLiteral("Windows Text  (wtx) (*.wtx)")), 2);
    EXPECT_EQ(SavedListFilterIndex(QStringLiteral("Windows Text (wtx) (*.wtx)")), 2);
    EXPECT_EQ(SavedListFilterIndex(QStringLiteral("Comma separated values (csv) (*.csv)")), 3);
    EXPECT_EQ(SavedListFilterIndex(QStringLiteral("All files (*)")), 0);
}

TEST_F(PageExportAgainstServer, PrintingAPageOrTheJournal)
{
    TMyTabSheet *page = Open("KURS");
    ASSERT_TRUE(page);
    TMyListBox *list = page->Parts().List;
    // The preview window (and its printer) is made by the first "Печать".
    EXPECT_EQ(preview.IfMade(), nullptr);
    test::Named<QToolButton>(form, "SpeedButton3")->click();
    ASSERT_NE(preview.IfMade(), nullptr);
    TStringsPrintJob &job = preview.Get().StringsPrintJob1();
    EXPECT_EQ(job.Title(), ":" + S.FormCaptionByName("KURS"));
    EXPECT_EQ(static_cast<int>(job.Strings().size()), list->count());
    EXPECT_EQ(job.Header(), 0);
    EXPECT_EQ(job.Margins(), TMargins{});

    // Two selected lines print alone; one selected line prints them all.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->clearSelection();
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select);
    commands[Command::N16]->trigger();
    ASSERT_EQ(job.Strings().size(), 2u);
    EXPECT_EQ(job.Strings()[1], QStringToWin(list->LineText(3)));
    list->clearSelection();
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
    test::Named<QToolButton>(form, "SpeedButton3")->click();
    EXPECT_EQ(static_cast<int>(job.Strings().size()), list->count());

    // A text page (the tree asked for as text) prints its text.
    dispatcher.SendAndProcess("T", 'T', "TabSheet");
    const FormPage *text = pages.Current();
    ASSERT_TRUE(text);
    ASSERT_EQ(text->Content, PageContent::Text);
    ASSERT_FALSE(text->Lines.empty());
    test::Named<QToolButton>(form, "SpeedButton3")->click();
    EXPECT_EQ(job.Title(), ":" + text->Caption);
    EXPECT_EQ(job.Strings().size(), text->Lines.size());

    pages.SetCurrent(kJournalPage);
    test::Named<QToolButton>(form, "SpeedButton3")->click();
    EXPECT_EQ(preview.Get().StringGridPrintJob1().Title(), ":" + JournalPageCaption());
    // The grid job reads the journal's view: its headings, then its rows;
    // the hidden operation-line column takes no width.
    const GridSource *grid = preview.Get().StringGridPrintJob1().StringGrid();
    ASSERT_NE(grid, nullptr);
    const QAbstractItemModel *model = test::Named<QTableView>(form, "StringGrid1")->model();
    EXPECT_EQ(grid->RowCount(), model->rowCount() + 1);
    EXPECT_EQ(grid->Cell(2, 0), Utf8ToWin("Дата"));
    for (int col = 0; col < grid->ColCount(); ++col)
        EXPECT_EQ(grid->ColWidth(col) == 0,
                  test::Named<QTableView>(form, "StringGrid1")->isColumnHidden(col))
            << col;
    EXPECT_TRUE(preview.Get().isVisible());
}

TEST_F(PageExportAgainstServer, TheMarkupOfShownLines)
{
    ReportMarkup markup(S);
    dispatcher.SetReportMarkup(&markup);
    dialogs.clear();
    TMyTabSheet *page = Open("RAZMETKA");
    ASSERT_TRUE(page);
    std::vector<std::string> lines;
    const TMyListBox *list = page->Parts().List;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->LineText(i).toStdString());
    const auto has = [&](const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Жирныйтекст и курсив")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("Сравнение a < b остается"));
    EXPECT_TRUE(has("Незакрытый тег <b без конца"));
    EXPECT_TRUE(has("Преформатированный   текст   без  переносов"));
    ASSERT_EQ(Shown().size(), 1u); // its one line of bad markup, after the fill
    EXPECT_NE(Shown()[0].find("Ошибка обработки HTML разметки."), std::string::npos);
    // The font directive went into the form's section.
    EXPECT_EQ(S.FormFont.Size, 11);
    EXPECT_EQ(ProfileFile(QdmIniPath()).ReadInteger("RAZMETKA", "ScreenWidth", 0), 1024);
}

} // namespace

#endif
