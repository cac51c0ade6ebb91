// The browser of the side preview ("PreviewBrowser"), without a web engine:
// a local directory is shown as the list of its entries, a local HTML or
// text file as its text, and a web address opens in the desktop's browser.
//
// What it shows of a document is bounded and loads nothing remote. A
// document comes from the server's world (a file it named, an export of its
// answer), so its links into local files are not followed and it may only
// load images from its own directory; web and mail links go to the desktop.
// The directory lists are the browser's own, and their links are followed.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <string>

namespace qdm {

class DesktopServices;

class PreviewBrowser : public QTextBrowser {
    Q_OBJECT
public:
    PreviewBrowser(DesktopServices &Desktop, QWidget *parent = nullptr);

    // TooLarge: a file over `kMaxLaidOutBytes`, not shown.
    enum class Shown { InPanel, InDesktopBrowser, NotFound, TooLarge };
    // Target (Windows-1251): a local path, a "file:" URL or a web address.
    Shown Navigate(const std::string &Target);
    // The location shown, as a URL; empty before anything was shown.
    QUrl Location() const { return m_location; }
    // The directory of a clicked line shown last (Windows-1251): where the
    // panel's home button goes back to; '' before one was shown.
    const std::string &Home() const { return m_home; }
    void SetHome(const std::string &Path) { m_home = Path; }

    // The most of a file the browser reads.
    static constexpr qint64 kMaxDocumentBytes = 8 * 1024 * 1024;
    // The largest document the browser lays out within a moment (a few
    // tenths of a second; the layout grows faster than the document, to
    // minutes for a few megabytes). A larger one is not laid out here.
    static constexpr qint64 kMaxLaidOutBytes = 512 * 1024;
    // The most entries a directory list shows.
    static constexpr int kMaxListedEntries = 2000;

    // A document's image or style sheet: only from the document's own
    // directory (within it, after links are resolved), nothing remote.
    QVariant loadResource(int Type, const QUrl &Name) override;

signals:
    // A location was shown (`PreviewBrowserNavigateComplete2`).
    void LocationShown(const QString &Url);

private:
    void FollowLink(const QUrl &Link);
    void ShowDirectory(const QString &Path);
    bool ShowFile(const QString &Path);
    void Shows(const QUrl &Location, bool OwnList);

    DesktopServices &m_desktop;
    QUrl m_location;
    QString m_documentDir; // a document's directory: the only place it loads images from
    bool m_ownList = false;
    std::string m_home;
};

} // namespace qdm
