/*
 * A QTextBrowser that shows local directories and files itself and passes web and mail addresses
 * to DesktopServices. Navigate sorts a target into a web address, a directory, a file too large to
 * show, or a file. ShowDirectory and ShowFile render the target, and Shows records the location
 * and whether it is the browser's own list. FollowLink and loadResource then use that record:
 * links never open by themselves, and only the directory lists lead into local files.
 */
#include "mainwindow/ui/PreviewBrowser.h"

#include "core/Win1251.h"
#include "mainwindow/SoftCommands.h"
#include "mainwindow/ui/DesktopServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qdm {
namespace {

bool IsWeb(const QUrl &Url)
{
    // The scheme is lowered first, so "HTTP" and "Https" count as web too.
    const QString scheme = Url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QByteArray ReadBounded(const QString &Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most kMaxDocumentBytes are read; a file that cannot be opened gives empty bytes.
    return f.read(PreviewBrowser::kMaxDocumentBytes);
}

// UTF-8 when the bytes are UTF-8, else the program's Windows-1251.
QString DecodeText(const QByteArray &Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(Bytes);
    // Any invalid UTF-8 anywhere in the bytes switches the whole text to Windows-1251.
    return utf8.hasError() ? WinToQString(std::string_view(Bytes.constData(), Bytes.size())) : text;
}

QString Link(const QFileInfo &Entry, const QString &Caption)
{
    // The href is fully encoded so that unusual characters in file names survive as a URL, and the
    // caption is escaped for HTML.
    return QStringLiteral("<li><a href=\"%1\">%2</a></li>")
        .arg(QUrl::fromLocalFile(Entry.absoluteFilePath()).toString(QUrl::FullyEncoded),
             Caption.toHtmlEscaped());
}

} // namespace

PreviewBrowser::PreviewBrowser(DesktopServices &Desktop, QWidget *parent)
    : QTextBrowser(parent), m_desktop(Desktop)
{
    // Automatic link opening is off, so every click reaches FollowLink.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &PreviewBrowser::FollowLink);
}

PreviewBrowser::Shown PreviewBrowser::Navigate(const std::string &Target)
{
    const QString text = WinToQString(Target).trimmed();
    const QUrl url(text);
    if (IsWeb(url)) {
        m_desktop.OpenWebAddress(QStringToWin(text));
        return Shown::InDesktopBrowser;
    }
    // A "file:" URL becomes its local path; any other text is taken as a path as typed.
    const QString path = url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0
                             ? url.toLocalFile()
                             : text;
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isDir()) {
        ShowDirectory(info.absoluteFilePath());
        return Shown::InPanel;
    }
    // The size is checked before anything is read: a file over kMaxLaidOutBytes returns TooLarge
    // and leaves the view as it was. Directories never reach this check.
    if (!path.isEmpty() && info.isFile() && info.size() > kMaxLaidOutBytes)
        return Shown::TooLarge;
    if (!path.isEmpty() && info.isFile() && ShowFile(info.absoluteFilePath()))
        return Shown::InPanel;
    // An empty path, a missing path or an unreadable file ends as NotFound and leaves the view
    // unchanged.
    return Shown::NotFound;
}

void PreviewBrowser::ShowDirectory(const QString &Path)
{
    const QDir dir(Path);
    QString html = QStringLiteral("<h3>%1</h3><ul>").arg(Path.toHtmlEscaped());
    QFileInfo parent(Path);
    // The root of a file system gets no ".." line.
    if (!dir.isRoot())
        html += Link(QFileInfo(parent.absolutePath()), QStringLiteral(".."));
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    int shown = 0;
    for (const QFileInfo &e : entries) {
        // With the cap at 2000, the 2001st entry adds "..." and ends the loop, so at most 2000
        // links are shown.
        if (++shown > kMaxListedEntries) {
            html += QStringLiteral("<li>...</li>");
            break;
        }
        html += Link(e, e.isDir() ? e.fileName() + QLatin1Char('/') : e.fileName());
    }
    setHtml(html + QStringLiteral("</ul>"));
    // Clearing the document directory makes loadResource refuse everything while a list is shown.
    m_documentDir.clear();
    Shows(QUrl::fromLocalFile(Path), true);
}

bool PreviewBrowser::ShowFile(const QString &Path)
{
    // Opening the file once first separates an unreadable file (false, and so NotFound) from an
    // empty one, which the bounded read alone would not.
    QFile probe(Path);
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    probe.close();
    const QString text = DecodeText(ReadBounded(Path));
    const QFileInfo info(Path);
    m_documentDir = info.absolutePath();
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html")) {
        // The base URL ends in a slash so that relative image paths resolve inside the document's
        // directory.
        document()->setBaseUrl(QUrl::fromLocalFile(m_documentDir + QLatin1Char('/')));
        setHtml(text);
    } else {
        setPlainText(text);
    }
    Shows(QUrl::fromLocalFile(Path), false);
    return true;
}

void PreviewBrowser::Shows(const QUrl &Location, bool OwnList)
{
    m_location = Location;
    m_ownList = OwnList;
    emit LocationShown(Location.toString());
}

void PreviewBrowser::FollowLink(const QUrl &Link)
{
    // A same-document link such as "#part" only scrolls.
    if (Link.isRelative() && Link.path().isEmpty() && Link.hasFragment()) {
        scrollToAnchor(Link.fragment());
        return;
    }
    if (IsWeb(Link)) {
        m_desktop.OpenWebAddress(QStringToWin(Link.toString(QUrl::FullyEncoded)));
        return;
    }
    // A mailto link reaches the desktop only when MailAddressOf yields an address; otherwise it is
    // dropped.
    if (Link.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        if (const auto address = MailAddressOf(QStringToWin(Link.toString(QUrl::FullyEncoded))))
            m_desktop.OpenMail(*address);
        return;
    }
    // Only the browser's own directory lists lead into local files.
    if (m_ownList && Link.isLocalFile())
        Navigate(QStringToWin(Link.toLocalFile()));
}

QVariant PreviewBrowser::loadResource(int Type, const QUrl &Name)
{
    // Resources load only for a shown file, never for a list, and only images and style sheets;
    // every other request gets an empty value and nothing is read.
    if (m_ownList || m_documentDir.isEmpty() ||
        (Type != QTextDocument::ImageResource && Type != QTextDocument::StyleSheetResource))
        return {};
    const QUrl url = Name.isRelative() ? document()->baseUrl().resolved(Name) : Name;
    if (!url.isLocalFile())
        return {}; // nothing remote
    // Canonical paths resolve ".." and links, and are empty for missing files. A document in /d
    // asking for "../e/x.png" resolves to /e/x.png, which does not start with "/d/" and is
    // refused.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString dir = QFileInfo(m_documentDir).canonicalFilePath();
    if (file.isEmpty() || dir.isEmpty() || !file.startsWith(dir + QLatin1Char('/')))
        return {};
    // The resource is read through the same bound as a document.
    return ReadBounded(file);
}

} // namespace qdm
