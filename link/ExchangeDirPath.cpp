/*
 * Maps the protocol's directory text to a path on this file system by resolving each component
 * without regard to case against what exists. It then checks that the result is a directory.
 */
#include "link/ExchangeDirPath.h"

#include "core/Win1251.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace qdm {

std::string NativeDirectoryPath(const std::string &Dir)
{
    QString text = WinToQString(Dir);
    // Backslashes become slashes, so both separate. SkipEmptyParts drops the empty parts left by
    // doubled or trailing separators.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = text.startsWith(QLatin1Char('/'));
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString path = absolute ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        // A relative path that is still empty is looked up in the current directory.
        const QString base = path.isEmpty() ? QStringLiteral(".") : path;
        QString name = part;
        // The exact name is tried first. The parent is listed only when that name does not exist,
        // and the first case-insensitive match wins. "." and ".." are kept as written.
        if (part != QLatin1String(".") && part != QLatin1String("..") &&
            !QFileInfo::exists(QDir(base).filePath(part))) {
            const QStringList entries =
                QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    name = e;
                    break;
                }
            }
        }
        // For example, "\DATA\BOX\" with /data/Box on disk gives "/data/Box".
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += name;
    }
    return path.toStdString();
}

bool ExchangeDirExists(const std::string &Dir)
{
    const std::string native = NativeDirectoryPath(Dir);
    // An empty mapping, such as from an empty Dir, counts as missing.
    return !native.empty() && QFileInfo(QString::fromStdString(native)).isDir();
}

} // namespace qdm
