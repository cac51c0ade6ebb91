/*
 * Runs the office suite's converter as a child process on a copy of a workbook and reads the
 * converted package back into memory. ConvertToWorkbookPackage first screens the file by its
 * opening bytes. It then hands the file to RunOfficeConverter with an output directory of its own.
 * Finally it reads the one result file, named after the copy, under a size cap. RunOfficeConverter
 * keeps the copy, the profile and HOME in a temporary directory that is removed on return, polls
 * the process every tenth of a second, and kills its whole process group on timeout or stop.
 */
#include "reports/WorkbookConversion.h"

#include "core/Win1251.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <unistd.h>

namespace qdm {

namespace fs = std::filesystem;

std::string OfficeConverterProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice")).toStdString();
}

bool RunOfficeConverter(const fs::path &Source, const std::string &Format, const fs::path &OutPath,
                        std::string &Error, int TimeoutMs, const std::function<bool()> &Stop)
{
    const QString program = QString::fromStdString(OfficeConverterProgram());
    if (program.isEmpty()) {
        Error = "не найдена программа преобразования книг (soffice)"_w;
        return false;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        Error = "не создается временный каталог"_w;
        return false;
    }
    // The source goes in under a plain name: the converter names its result
    // after it, and the user's file is never touched.
    const QString ext = QString::fromStdString(Source.extension().string()).toLower();
    // The converter names its result after this file, so the output is always source plus the
    // target's extension in outDir; ConvertToWorkbookPackage relies on this when it opens
    // source.xlsx.
    const QString input = work.filePath(QStringLiteral("in/source") + ext);
    const QString outDir = QString::fromStdString(OutPath.string());
    QDir().mkpath(work.filePath(QStringLiteral("in")));
    // OutPath is created here, so a caller may pass a directory that does not exist yet.
    QDir().mkpath(outDir);
    QDir().mkpath(work.filePath(QStringLiteral("home")));
    if (!QFile::copy(QString::fromStdString(Source.string()), input)) {
        Error = "не читается файл книги"_w;
        return false;
    }

    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the -env:UserInstallation profile (passed as a file URL) both point inside the
    // temporary directory, so every per-user file the suite writes is removed with it.
    env.insert(QStringLiteral("HOME"), work.filePath(QStringLiteral("home")));
    office.setProcessEnvironment(env);
    // Merged channels let the failure message below quote whatever the suite printed on either
    // stream.
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.setProgram(program);
    office.setArguments(
        {QStringLiteral("-env:UserInstallation=") +
             QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
         QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
         QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
         QStringLiteral("--convert-to"), QString::fromStdString(Format), QStringLiteral("--outdir"),
         outDir, input});
    // Its own process group: the suite starts helpers, and a stop must end
    // them all.
    office.setChildProcessModifier([] { ::setpgid(0, 0); });
    office.start();
    // Starting gets its own 30 s allowance; TimeoutMs is counted only from here on.
    if (!office.waitForStarted(30000)) {
        Error = "не запускается программа преобразования книг"_w;
        return false;
    }
    const QDeadlineTimer deadline(TimeoutMs);
    bool stopped = false;
    // Waits in 100 ms slices so that Stop is asked about ten times a second; the state check ends
    // the loop when the process has already exited between slices.
    while (!office.waitForFinished(100)) {
        if (office.state() == QProcess::NotRunning)
            break;
        // SIGKILL sent to the negated pid reaches the whole group made by setpgid, helpers
        // included; the direct child is then killed and reaped for up to 5 s.
        if (deadline.hasExpired() || (Stop && Stop())) {
            stopped = true;
            ::kill(-static_cast<pid_t>(office.processId()), SIGKILL);
            office.kill();
            office.waitForFinished(5000);
            break;
        }
    }
    if (stopped) {
        // The deadline is checked again to tell a timeout from a stop; for example, the default
        // 180000 ms reads as 180 с.
        Error = deadline.hasExpired() ? "преобразование книги не уложилось в "_w +
                                            std::to_string(TimeoutMs / 1000) + " с"_w
                                      : "преобразование книги прервано"_w;
        return false;
    }
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        // Only the first 300 bytes of the suite's output are quoted, decoded as local 8-bit text
        // and converted to Windows-1251.
        Error = "книга не преобразуется: "_w +
                QStringToWin(QString::fromLocal8Bit(office.readAll().left(300)).trimmed());
        return false;
    }
    return true;
}

namespace {

// The suite reads any file, a damaged one as plain text; only a file that
// begins like a workbook is handed to it: a compound document (the binary
// format), a zip package (the open format), or markup (workbooks saved as
// HTML or XML under the old name).
bool LooksLikeWorkbook(const fs::path &Source)
{
    QFile f(QString::fromStdString(Source.string()));
    // A file that cannot be opened is refused as not a workbook; at most the first 512 bytes are
    // examined.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(512);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") || head.startsWith("PK\x03\x04"))
        return true;
    const QByteArray text =
        head.startsWith("\xEF\xBB\xBF") ? head.mid(3).trimmed() : head.trimmed();
    // After whitespace is trimmed, any text that starts with '<' passes, which lets HTML and XML
    // workbooks through.
    return text.startsWith('<');
}

} // namespace

bool ConvertToWorkbookPackage(const fs::path &Source, std::string &Package, std::string &Error,
                              int TimeoutMs, const std::function<bool()> &Stop,
                              std::size_t MaxBytes)
{
    // Package is emptied first, so no failure below leaves earlier bytes in it.
    Package.clear();
    if (!LooksLikeWorkbook(Source)) {
        Error = "файл не является книгой"_w;
        return false;
    }
    // A fresh output directory means source.xlsx can only be this run's result; it is removed with
    // the result on return.
    QTemporaryDir out;
    if (!out.isValid()) {
        Error = "не создается временный каталог"_w;
        return false;
    }
    if (!RunOfficeConverter(Source, "xlsx", out.path().toStdString(), Error, TimeoutMs, Stop))
        return false;
    QFile result(out.filePath(QStringLiteral("source.xlsx")));
    if (!result.open(QIODevice::ReadOnly)) {
        Error = "книга не преобразуется"_w;
        return false;
    }
    // The size is checked before reading, so an oversized result is never loaded; the cap is
    // reported in MB, so the default 100 << 20 shows as 100.
    if (result.size() > static_cast<qint64>(MaxBytes)) {
        Error = "преобразованная книга больше "_w + std::to_string(MaxBytes >> 20) + " МБ"_w;
        return false;
    }
    Package.resize(static_cast<std::size_t>(result.size()));
    // A short read empties Package again, so the caller gets the whole file or nothing.
    if (result.read(Package.data(), result.size()) != result.size()) {
        Package.clear();
        Error = "не читается преобразованная книга"_w;
        return false;
    }
    return true;
}

} // namespace qdm
