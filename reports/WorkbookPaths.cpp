/*
 * Maps the Windows-style workbook paths of report blocks onto files inside one workbook directory,
 * and writes filled copies under names that are not yet taken. The two directory functions resolve
 * a setting or a fixed name against ExeDir unless it is already absolute. MapWorkbookPath drops a
 * drive letter, checks the path's form, walks each step through FindEntry (exact spelling first,
 * then any letter case) and finally uses Inside to check that the canonical result lies within the
 * directory. WriteFilledCopy creates each candidate name through one HeldDirectory and adds a
 * counter until a name is free.
 */
#include "reports/WorkbookPaths.h"

#include "core/ExeDir.h"
#include "core/HeldDirectory.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <QDir>
#include <QStringList>

namespace qdm {

namespace fs = std::filesystem;

namespace {

// An absolute Dir is kept as it is; a relative one is joined to ExeDir, so "filled" becomes
// ExeDir/filled.
fs::path UnderExeDir(const std::string &Dir)
{
    const fs::path p = fs::path(Dir);
    return p.is_absolute() ? p : fs::path(ExeDir) / p;
}

// The entry of Dir named Name, the exact spelling first, then any spelling
// that differs only in letter case.
bool FindEntry(const fs::path &Dir, const QString &Name, fs::path &Found)
{
    // Hidden and system entries are listed too, so they can be matched like any other name.
    const QDir dir(QString::fromStdString(Dir.string()));
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QString match;
    // An exact match ends the search at once; a case-insensitive match is only remembered, and
    // only the first one in the listing's name order, so an exact spelling always wins over a
    // differently cased one.
    for (const QString &e : entries) {
        if (e == Name) {
            match = e;
            break;
        }
        if (match.isEmpty() && e.compare(Name, Qt::CaseInsensitive) == 0)
            match = e;
    }
    if (match.isEmpty())
        return false;
    Found = Dir / fs::path(match.toStdString());
    return true;
}

// Both paths are canonicalised, so links and "." steps are resolved before the comparison; a path
// that cannot be resolved counts as outside. Every component of Dir must open File, and File must
// have at least one more: with Dir "/books", "/books/a/b.xls" is inside, but "/books" itself is
// not.
bool Inside(const fs::path &File, const fs::path &Dir)
{
    std::error_code ec;
    const fs::path f = fs::canonical(File, ec);
    if (ec)
        return false;
    const fs::path d = fs::canonical(Dir, ec);
    if (ec)
        return false;
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi)
        if (fi == f.end() || *fi != *di)
            return false;
    return fi != f.end();
}

} // namespace

fs::path WorkbooksDirectory()
{
    const ProfileFile ini(QdmIniPath());
    const std::string dir =
        ini.ReadString(keys::WorkbooksDirectory.Section, keys::WorkbooksDirectory.Key,
                       keys::WorkbooksDirectory.Default);
    // The setting is stored in Windows-1251; it is converted to a QString before it becomes a
    // path.
    return UnderExeDir(WinToQString(dir).toStdString());
}

fs::path FilledCopiesDirectory()
{
    return UnderExeDir("filled");
}

bool MapWorkbookPath(const std::string &WinPath, const fs::path &Directory, fs::path &File,
                     std::string &Error)
{
    // The conversion comes first, so the checks below and the step comparisons work on characters
    // rather than on Windows-1251 bytes.
    QString path = WinToQString(WinPath);
    if (path.isEmpty()) {
        Error = "путь к книге пуст"_w;
        return false;
    }
    for (QChar c : path)
        if (c.unicode() < 0x20) {
            Error = "в пути к книге управляющий знак"_w;
            return false;
        }
    if (path.startsWith(u"\\\\") || path.startsWith(u"//")) {
        Error = "сетевой путь к книге не поддерживается"_w;
        return false;
    }
    // A drive prefix is dropped only when it is an ASCII letter: "C:\REPORTS\BAL.XLS" becomes
    // "\REPORTS\BAL.XLS", which is then looked up under Directory.
    if (path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 0x80)
        path = path.mid(2);
    fs::path current = Directory;
    // Both separators are unified and empty steps are dropped, so "\REPORTS\\BAL.XLS" gives the
    // steps REPORTS and BAL.XLS, and a path made only of separators gives none.
    const QStringList steps = path.replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    if (steps.isEmpty()) {
        Error = "в пути нет имени книги"_w;
        return false;
    }
    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        if (step == u".")
            continue;
        if (step == u"..") {
            Error = "путь к книге выходит из каталога книг"_w;
            return false;
        }
        fs::path next;
        std::error_code ec;
        // Each step except the last must be a directory, and the last must be a regular file. Both
        // tests follow links, so a step that is a link passes here and is judged only by the
        // Inside check after the loop.
        const bool last = i == steps.size() - 1;
        if (!FindEntry(current, step, next) ||
            (last ? !fs::is_regular_file(next, ec) : !fs::is_directory(next, ec))) {
            Error = "нет файла "_w +
                    QStringToWin(QString::fromStdString((current / step.toStdString()).string()));
            return false;
        }
        current = next;
    }
    // This check catches a link within the path that leads out of Directory.
    if (!Inside(current, Directory)) {
        Error = "путь к книге выходит из каталога книг"_w;
        return false;
    }
    File = current;
    return true;
}

bool WriteFilledCopy(const fs::path &Directory, const fs::path &Workbook, const std::string &Stamp,
                     const std::string &Extension, std::string_view Bytes, fs::path &Copy,
                     std::string &Error)
{
    const HeldDirectory dir = HeldDirectory::Open(Directory.string(), true);
    if (!dir.IsOpen()) {
        Error = "не открывается каталог копий "_w +
                QStringToWin(QString::fromStdString(Directory.string())) +
                " (нет его, не каталог или ссылка)"_w;
        return false;
    }
    // A name of at most 255 bytes: the workbook's own name is cut, on a
    // character's boundary, to leave room for the rest.
    QString stem = QString::fromStdString(Workbook.stem().string());
    while (stem.toUtf8().size() > 160)
        stem.chop(1);
    // Chopping one UTF-16 unit at a time can split a surrogate pair and leave a lone high
    // surrogate at the end; that unit is dropped as well.
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
        stem.chop(1);
    const std::string base = stem.toStdString() + " " + Stamp;
    // The first try has no counter, then " (2)" up to " (999)" are tried. A taken name moves on to
    // the next one, and any other failure ends the call at once.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + Extension;
        switch (dir.CreateNewFile(name, Bytes)) {
        case HeldDirectory::NewFile::Written:
            Copy = Directory / name;
            return true;
        case HeldDirectory::NewFile::NameTaken:
            continue;
        case HeldDirectory::NewFile::Failed:
            Error = "не записывается копия книги "_w +
                    QStringToWin(QString::fromStdString((Directory / name).string()));
            return false;
        }
    }
    Error = "все имена копии книги заняты: "_w +
            QStringToWin(QString::fromStdString((Directory / base).string()));
    return false;
}

} // namespace qdm
