#include "support/PdfTools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace qdm::test {
namespace {

bool Run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

} // namespace

bool PdfToolsAvailable(std::string &why)
{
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
