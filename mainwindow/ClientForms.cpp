/*
 * Builds the client-forms tree from the directories on disk and turns a form file into the request
 * that opens it. `ScanClientForms` resolves the configured directory and hands it to a
 * `ClientFormsScan`, which recurses through the subdirectories. For each readable form it adds a
 * leaf node with the caption, and it adds a registry row to the `Session`. Each unreadable form
 * adds an error message, and all of them are returned once the scan ends. Two things keep the
 * recursion finite: a set of visited directories, kept by device and inode, and a depth limit. The
 * free functions derive the registry name and server name from file names and paths.
 */
#include "mainwindow/ClientForms.h"

#include "core/CodePages.h"
#include "core/LocalFiles.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "link/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace qdm {

namespace {

// The length of the extension, dot included; the name helpers compare or cut exactly this many
// trailing bytes.
constexpr std::size_t kExtensionLength = 4; // ".RPT"

std::string Utf8Of(const QString &s)
{
    return s.toUtf8().toStdString();
}

std::string WithoutExtension(const std::string &Name)
{
    // Drops the last four bytes whatever they are: "Sales.rpt" gives "Sales".
    return Name.substr(0, Name.size() - kExtensionLength);
}

UserMessage CannotLoad(const std::string &FileName)
{
    return ErrorMessage("Не могу загрузить форму на клиенте "_w + Utf8ToWin(FileName));
}

// The first line of a regular file, at most `MaxClientFormFirstLine` bytes;
// false when it is no regular file or cannot be read.
bool ReadFirstLine(const QFileInfo &Entry, std::string &Line)
{
    if (!Entry.isFile())
        return false;
    QFile file(Entry.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The read is capped, so a file with no line break reads no more than the cap.
    const QByteArray line = file.readLine(static_cast<qint64>(MaxClientFormFirstLine));
    // An empty read counts as a failure only when the device reports an error; an empty file still
    // counts as read, and its caption is ''.
    if (line.isEmpty() && file.error() != QFileDevice::NoError)
        return false;
    Line = line.toStdString();
    return true;
}

// A directory seen once: its device and inode.
using DirIdentity = std::pair<unsigned long long, unsigned long long>;

// Holds the state shared across the recursive `Scan` calls: the directories already entered and
// the error messages collected so far.
class ClientFormsScan {
public:
    explicit ClientFormsScan(Session &S) : m_session(S) {}
    void Scan(ClientFormsNode &Parent, const QString &Dir, int Depth);
    UserMessages TakeReports() { return std::move(m_reports); }

private:
    bool FirstVisit(const QString &Dir);
    void AddForm(ClientFormsNode &Parent, const QFileInfo &Entry);

    Session &m_session;
    std::set<DirIdentity> m_seen;
    UserMessages m_reports;
};

bool ClientFormsScan::FirstVisit(const QString &Dir)
{
    // `stat` follows links, so a directory reached by two paths has one identity and is scanned
    // once; a path that is no directory or cannot be examined is not entered.
    struct stat st {};
    if (::stat(QFile::encodeName(Dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return m_seen
        .insert({static_cast<unsigned long long>(st.st_dev),
                 static_cast<unsigned long long>(st.st_ino)})
        .second;
}

void ClientFormsScan::Scan(ClientFormsNode &Parent, const QString &Dir, int Depth)
{
    // The root is depth 0. A directory past the limit is not read, but its parent still gets an
    // empty node for it.
    if (Depth > MaxClientFormsDepth || !FirstVisit(Dir))
        return;
    // Hidden and system entries are listed too, sorted by name, so nodes come out in name order.
    const QFileInfoList entries = QDir(Dir).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link to a directory may lead back up the tree: not followed.
        if (entry.isDir() && !entry.isSymLink()) {
            ClientFormsNode node;
            node.Text = Utf8ToWin(Utf8Of(entry.fileName()));
            Scan(node, entry.filePath(), Depth + 1);
            // The node is added after its own subtree is scanned, and moved rather than copied.
            Parent.Children.push_back(std::move(node));
        }
        // Named like a form, a directory is tried as a form too: it cannot
        // be read, which is reported.
        if (IsClientFormFileName(Utf8Of(entry.fileName())))
            AddForm(Parent, entry);
    }
}

void ClientFormsScan::AddForm(ClientFormsNode &Parent, const QFileInfo &Entry)
{
    const std::string name = Utf8Of(Entry.fileName());
    std::string firstLine;
    if (!ReadFirstLine(Entry, firstLine)) {
        m_reports.push_back(CannotLoad(name));
        return;
    }
    const std::string caption = ClientFormCaption(firstLine);
    // The registry row is added before the tree node; an unreadable form gets neither, only its
    // message.
    m_session.AppendFormsRegistryRow(ClientFormRegistryName(name), caption);
    Parent.Children.push_back({caption, Utf8Of(Entry.filePath()), {}});
}

} // namespace

bool IsClientFormFileName(const std::string &Name)
{
    // "a.rpt" has 5 bytes and its tail ".rpt" upper-cases to ".RPT", so it is accepted; ".rpt"
    // alone has only 4 bytes and is rejected.
    return Name.size() > kExtensionLength &&
           UpperCaseLatin(Name.substr(Name.size() - kExtensionLength)) == ".RPT";
}

std::string ClientFormCaption(const std::string &FirstLine)
{
    const std::size_t star = FirstLine.find('*');
    if (star == std::string::npos)
        return {};
    std::string rest = FirstLine.substr(star + 1);
    // First line "REP * Sales total \r\n": the text after the star, cut at CR, is " Sales total ".
    // It is trimmed, converted from code page 866 and trimmed again, giving "Sales total".
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    return TrimCopy(DosTextToWin(TrimCopy(rest)));
}

std::string ClientFormRegistryName(const std::string &FileName)
{
    return UpperCaseWin(Utf8ToWin(WithoutExtension(FileName)));
}

std::string ClientFormServerName(const std::string &FilePath)
{
    return UpperCaseWin(Utf8ToWin(WithoutExtension(FilePath)));
}

UserMessages ScanClientForms(Session &S, ClientFormsNode &Parent, const std::string &Dir)
{
    const std::string local = LocalDirPath(Dir);
    // When the directory cannot be found, nothing is added and no messages come back.
    if (local.empty())
        return {};
    ClientFormsScan scan(S);
    scan.Scan(Parent, QString::fromUtf8(local.data(), qsizetype(local.size())), 0);
    return scan.TakeReports();
}

std::string ClientFormText(const std::string &FilePath)
{
    return DosTextToWin(ReadTextFile(FilePath));
}

ClientFormOpening ClientFormOpenRequest(const std::string &FilePath)
{
    const QFileInfo info(QString::fromUtf8(FilePath.data(), qsizetype(FilePath.size())));
    const std::string text = info.isFile() ? ClientFormText(FilePath) : std::string();
    // An empty form is sent as it is; a form that cannot be read is not.
    if (!info.isFile() || (text.empty() && info.size() > 0))
        return {{}, CannotLoad(Utf8Of(info.fileName()))};
    // Path "/f/Sales.rpt" gives "G /F/SALES" followed by CR LF and the converted text.
    return {"G " + ClientFormServerName(FilePath) + "\r\n" + text, std::nullopt};
}

} // namespace qdm
