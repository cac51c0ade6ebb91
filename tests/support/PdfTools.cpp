/*
 * Wraps poppler's pdfinfo, pdftotext and pdftoppm for tests. Each call runs one tool through Run
 * and reads what the tool writes to standard output. Page counts and fields come from pdfinfo's
 * report, and text lines come from pdftotext. The likeness check renders each page of both files
 * to grey PGM through RenderGrey and compares them square by square.
 */
#include "support/PdfTools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace qdm::test {
namespace {

bool Run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Each tool gets at most 60000 ms. A tool still running then, crashed or exiting nonzero
    // counts as a failure, and `out` is left untouched.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// A page rendered in grey: its size and one byte a pixel.
struct GreyPage {
    int Width = 0;
    int Height = 0;
    QByteArray Pixels;
};

// Page `page` of `path` at `dpi`, from pdftoppm's PGM ("P5", width, height,
// the largest value 255, then the bytes); an empty page on failure.
GreyPage RenderGrey(const std::string &path, int page, double dpi)
{
    QByteArray out;
    GreyPage g;
    if (!Run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
              QString::number(page), QStringLiteral("-r"), QString::number(dpi),
              QStringLiteral("-gray"), QStringLiteral("-singlefile"), QString::fromStdString(path)},
             &out))
        return g;
    // The header holds three decimal fields after "P5", each after blanks; "P5\n827 1169\n255\n"
    // gives 827, 1169 and 255.
    int fields[3] = {};
    qsizetype at = 0;
    if (!out.startsWith("P5"))
        return g;
    at = 2;
    for (int &field : fields) {
        while (at < out.size() && std::isspace(static_cast<unsigned char>(out[at])))
            ++at;
        while (at < out.size() && out[at] >= '0' && out[at] <= '9')
            field = field * 10 + (out[at++] - '0');
    }
    ++at; // the one blank after the header
    // Only 8-bit grey passes, and exactly width × height bytes must remain, one per pixel, so
    // darkness never indexes past the data.
    if (fields[2] != 255 || out.size() - at != qsizetype(fields[0]) * fields[1])
        return g;
    g.Width = fields[0];
    g.Height = fields[1];
    g.Pixels = out.mid(at);
    return g;
}

} // namespace

bool PdfPagesLookAlike(const std::string &a, const std::string &b, std::string &why)
{
    constexpr double kDpi = 100;
    constexpr int kSquare = 4;      // dots a side
    constexpr int kInk = 8;         // the least darkness of a square with ink
    constexpr int kApart = 64;      // darkness apart that counts
    constexpr int kAllowance = 500; // one square apart in so many with ink
    const int pages = PdfPageCount(a);
    // The counts must match and be at least 1, so an unreadable file (-1) fails here.
    if (pages < 1 || pages != PdfPageCount(b)) {
        why = "pages: " + std::to_string(pages) + " against " + std::to_string(PdfPageCount(b));
        return false;
    }
    for (int p = 1; p <= pages; ++p) {
        const GreyPage x = RenderGrey(a, p, kDpi);
        const GreyPage y = RenderGrey(b, p, kDpi);
        const std::string page = "page " + std::to_string(p) + ": ";
        // Only x is checked for emptiness; a failed render of y gives 0x0 and fails the size test.
        if (x.Pixels.isEmpty() || x.Width != y.Width || x.Height != y.Height) {
            why = page + "sizes " + std::to_string(x.Width) + "x" + std::to_string(x.Height) +
                  " and " + std::to_string(y.Width) + "x" + std::to_string(y.Height);
            return false;
        }
        // The mean darkness (255 less the grey) of the square at column c,
        // row r.
        auto darkness = [](const GreyPage &g, int c, int r) {
            int sum = 0;
            for (int dy = 0; dy < kSquare; ++dy)
                for (int dx = 0; dx < kSquare; ++dx)
                    sum += 255 -
                           static_cast<unsigned char>(
                               g.Pixels[qsizetype(r * kSquare + dy) * g.Width + c * kSquare + dx]);
            return sum / (kSquare * kSquare);
        };
        int inked = 0, apart = 0;
        // The grid drops the last Width % 4 columns and Height % 4 rows; 827 x 1169 dots give 206
        // x 292 squares.
        for (int r = 0; r < x.Height / kSquare; ++r)
            for (int c = 0; c < x.Width / kSquare; ++c) {
                const int u = darkness(x, c, r);
                const int v = darkness(y, c, r);
                // A square counts as inked when either file has ink there, so ink missing on one
                // side still counts.
                inked += u > kInk || v > kInk;
                apart += std::abs(u - v) > kApart;
            }
        if (inked == 0) {
            why = page + "no ink";
            return false;
        }
        // At most one inked square in 500 may differ, and never fewer than one: 12000 inked
        // squares allow 24 apart, 800 allow 1.
        if (apart > std::max(1, inked / kAllowance)) {
            why = page + std::to_string(apart) + " of " + std::to_string(inked) +
                  " squares with ink apart";
            return false;
        }
    }
    return true;
}

bool PdfToolsAvailable(std::string &why)
{
    // Stops at the first tool not found on PATH, so `why` names only that one.
    for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            why = std::string(tool) + " is missing: run bash scripts/setup-deps.sh (poppler-utils)";
            return false;
        }
    }
    return true;
}

std::string PdfInfoField(const std::string &path, const std::string &field)
{
    QByteArray out;
    if (!Run(QStringLiteral("pdfinfo"), {QString::fromStdString(path)}, &out))
        return {};
    // The colon ends the key, so "Pages" does not match a longer name starting with it. Trimming
    // turns "Pages:          3" into "3".
    const QByteArray key = QByteArray::fromStdString(field) + ':';
    for (const QByteArray &line : out.split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().toStdString();
    return {};
}

int PdfPageCount(const std::string &path)
{
    const std::string pages = PdfInfoField(path, "Pages");
    return pages.empty() ? -1 : std::stoi(pages);
}

std::vector<std::string> PdfPageLines(const std::string &path, int page, bool layout)
{
    // "-" sends the text to standard output; "-enc UTF-8" fixes the encoding.
    QStringList args{QStringLiteral("-f"),  QString::number(page),  QStringLiteral("-l"),
                     QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args << QStringLiteral("-layout");
    args << QString::fromStdString(path) << QStringLiteral("-");
    QByteArray out;
    std::vector<std::string> lines;
    if (!Run(QStringLiteral("pdftotext"), args, &out))
        return lines;
    for (QByteArray line : out.split('\n')) {
        // pdftotext ends a page with a form feed; removing it keeps the last line from looking
        // non-empty.
        line.replace('\f', "");
        while (!line.isEmpty() && (line.endsWith(' ') || line.endsWith('\r')))
            line.chop(1);
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    }
    return lines;
}

bool PdfPageToPng(const std::string &path, int page, double dpi, const std::string &png)
{
    // pdftoppm appends ".png" to the root it gets with -singlefile, so "page.png" is passed as
    // "page" to land on that name.
    QString base = QString::fromStdString(png);
    if (base.endsWith(QLatin1String(".png")))
        base.chop(4);
    return Run(QStringLiteral("pdftoppm"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                QStringLiteral("-png"), QStringLiteral("-singlefile"), QString::fromStdString(path),
                base});
}

} // namespace qdm::test
