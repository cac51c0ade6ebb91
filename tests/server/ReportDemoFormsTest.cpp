// The demo forms of reports: in fresh books and added to older books by
// the upgrade; what their answers hold for the export.
#include "ServerTestSupport.h"
#include "reports/BoxTables.h"
#include "reports/ExportDocument.h"
#include "reports/ReportMarkup.h"
#include "server/Books.h"
#include "server/ServerForms.h"
#include "support/Occurrences.h"

#include <sqlite3.h>

namespace qdm::server::test {
namespace {

// The seven report forms that both fresh and upgraded books must contain.
const char *const kReportForms[] = {"RAZMETKA", "RAMKI",   "EXPKIR",  "EXPSLASH",
                                    "EXPUP",    "EXPROOT", "EXPEMPTY"};

std::string Answer(const BookData &d, const char *name)
{
    const Form *form = d.FindForm(name);
    // The form is built with no question answers. A missing form gives an empty string.
    return form ? BuildForm(d, *form, std::vector<std::string>{}) : std::string();
}

TEST(ReportDemoForms, InFreshBooksAndAddedToOlderOnes)
{
    qdm::test::TempDir dir;
    const std::string path = (dir.path() / "books.sqlite").string();
    std::string error;
    // The first Open creates fresh books. The next one lives in its own scope, so it is closed
    // before SQLite edits the file directly.
    ASSERT_TRUE(Books::Open(path, &error)) << error;
    {
        auto books = Books::Open(path, &error);
        ASSERT_TRUE(books) << error;
        for (const char *name : kReportForms)
            EXPECT_NE(books->Data()->FindForm(name), nullptr) << name;
    }
    // Books made before the forms existed, one of them changed since.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // This removes every form at ord 40 or above except RAMKI and gives RAMKI its own body.
    // Reopening must restore the missing forms and keep the changed body.
    ASSERT_EQ(sqlite3_exec(db,
                           "DELETE FROM forms WHERE name <> 'RAMKI' AND ord >= 40;"
                           "UPDATE forms SET body = 'own' WHERE name = 'RAMKI';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto books = Books::Open(path, &error);
    ASSERT_TRUE(books) << error;
    for (const char *name : kReportForms)
        EXPECT_NE(books->Data()->FindForm(name), nullptr) << name;
    EXPECT_EQ(books->Data()->FindForm("RAMKI")->bodyUtf8, "own");
}

TEST(ReportDemoForms, AnswersDriveEveryBranchOfTheExport)
{
    qdm::test::TempDir dir;
    std::string error;
    auto books = Books::Open((dir.path() / "books.sqlite").string(), &error);
    ASSERT_TRUE(books) << error;
    const BookData &d = *books->Data();

    const std::string markup = Answer(d, "RAZMETKA");
    EXPECT_EQ(GetExportFileName(markup), "razmetka");
    // A form feed after a line break in the markup must come out in the browser body as
    // page-break-before. The N:F2 and n:F5 lines must not reach that body.
    EXPECT_NE(markup.find("\r\n\x0C"), std::string::npos);
    const std::string body = ReportBody(markup, ExportTarget::Browser);
    EXPECT_NE(body.find("page-break-before"), std::string::npos);
    EXPECT_EQ(body.find("N:F2"), std::string::npos);
    EXPECT_EQ(body.find("n:F5"), std::string::npos);

    const std::string html = TextToHtml(Answer(d, "RAMKI"));
    // The answer holds four frames, but only three become tables because the unclosed one stays
    // text.
    EXPECT_EQ(qdm::test::Occurrences(html, "<TABLE"), 3u); // the unclosed frame is text
    EXPECT_NE(html.find("COLSPAN=2"), std::string::npos);
    EXPECT_NE(html.find("ROWSPAN=2"), std::string::npos);
    EXPECT_NE(html.find("<TD ALIGN=RIGHT>-1200,50<br>"), std::string::npos);

    // SafeExportPath gives each export name a usable path. An empty name falls back to "report".
    EXPECT_EQ(SafeExportPath(GetExportFileName(Answer(d, "EXPKIR"))), "Ведомость долгов");
    EXPECT_EQ(SafeExportPath(GetExportFileName(Answer(d, "EXPSLASH"))), "otchety/svod");
    EXPECT_EQ(SafeExportPath(GetExportFileName(Answer(d, "EXPUP"))), "vne_kesha");
    EXPECT_EQ(SafeExportPath(GetExportFileName(Answer(d, "EXPROOT"))), "tmp/vne_kesha");
    EXPECT_EQ(SafeExportPath(GetExportFileName(Answer(d, "EXPEMPTY"))), "report");
}

} // namespace
} // namespace qdm::server::test
