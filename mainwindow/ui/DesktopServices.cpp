/*
 * Carries out desktop requests with Qt. Programs start detached through `QProcess`. Directories,
 * mail and web addresses open through `QDesktopServices::openUrl`, behind the local `Open` helper.
 * Each method checks its input before acting and turns every failure into a `ShellOutcome`. Texts
 * arrive in Windows-1251 and are converted with `WinToQString`.
 */
#include "mainwindow/ui/DesktopServices.h"

#include "core/Win1251.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace qdm {
namespace {

// An invalid URL and one that no handler opens both give NoAssociation.
ShellOutcome Open(const QUrl &url)
{
    if (!url.isValid())
        return ShellOutcome::NoAssociation;
    return QDesktopServices::openUrl(url) ? ShellOutcome::Done : ShellOutcome::NoAssociation;
}

} // namespace

ShellOutcome QtDesktopServices::StartProgram(const std::string &Program,
                                             const std::vector<std::string> &Arguments)
{
    const QString program = WinToQString(Program);
    QString found = program;
    // A name that contains a slash is checked as a path as it stands; a bare name is looked up on
    // the executable search path.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        if (!info.exists())
            return ShellOutcome::FileNotFound;
        // A path that exists but is a directory or lacks execute permission gives AccessDenied,
        // not FileNotFound.
        if (!info.isFile() || !info.isExecutable())
            return ShellOutcome::AccessDenied;
    } else {
        found = QStandardPaths::findExecutable(program);
        if (found.isEmpty())
            return ShellOutcome::FileNotFound;
    }
    QStringList args;
    for (const std::string &a : Arguments)
        args << WinToQString(a);
    // Arguments go as a list and never through a shell, so spaces stay inside their argument. A
    // start that fails after the checks gives InvalidProgram.
    return QProcess::startDetached(found, args) ? ShellOutcome::Done : ShellOutcome::InvalidProgram;
}

ShellOutcome QtDesktopServices::OpenDirectory(const std::string &Path)
{
    const QString path = WinToQString(Path);
    if (!QFileInfo(path).isDir())
        return ShellOutcome::PathNotFound;
    return Open(QUrl::fromLocalFile(path));
}

ShellOutcome QtDesktopServices::OpenMail(const std::string &MailtoAddress)
{
    const QUrl url(WinToQString(MailtoAddress), QUrl::StrictMode);
    // StrictMode refuses malformed text. Any scheme other than "mailto" gives NoAssociation
    // without opening anything.
    return url.scheme() == QLatin1String("mailto") ? Open(url) : ShellOutcome::NoAssociation;
}

ShellOutcome QtDesktopServices::OpenWebAddress(const std::string &Url)
{
    const QUrl url(WinToQString(Url), QUrl::StrictMode);
    // The scheme is compared in lower case, so "HTTPS:" passes while "ftp:" or "file:" does not.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return ShellOutcome::NoAssociation;
    return Open(url);
}

} // namespace qdm
