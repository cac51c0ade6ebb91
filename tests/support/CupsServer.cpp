/*
 * Runs a private CUPS scheduler for printing tests and finds what it produced. Start checks for
 * root and the needed files and tools, then writes a configuration into a fresh temporary tree and
 * a cups-pdf file under /etc/cups. It then launches cupsd in the foreground, waits for it to
 * answer on its socket, adds the queue and points this process's CUPS clients at it. The helpers
 * drive lpstat and lpadmin through QProcess against that socket. Stop, run by the destructor, ends
 * cupsd, restores the client default and removes both the tree and the /etc file.
 */
#include "support/CupsServer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qdm::test {
namespace {

// Fixed system locations; Start refuses to run when any of them is absent.
const char *const kCupsd = "/usr/sbin/cupsd";
const char *const kBackend = "/usr/lib/cups/backend/cups-pdf";
const char *const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

int FreeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// True only when the file opened and the whole text was written; an existing file is replaced, not
// appended to.
bool WriteFile(const fs::path &p, const std::string &text)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
    return static_cast<bool>(f);
}

// Runs a CUPS command-line tool; its output in `out`.
bool Tool(const char *program, const QStringList &args, std::string *out = nullptr)
{
    // Output and errors come back merged, so a failure message shows both. `out` is filled even
    // when the tool fails or runs past 30 s.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromLatin1(program), args);
    const bool done = p.waitForFinished(30000);
    if (out)
        *out = p.readAll().toStdString();
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The files of `dir` whose name `name` matches whole, its first group the
// job's number, in the order of their jobs.
std::vector<fs::path> FilesByJob(const fs::path &dir, const std::regex &name)
{
    // The pairs sort by job number first, so job 9 comes before job 10 although a name sort would
    // put it after. A missing directory gives an empty list.
    std::vector<std::pair<int, fs::path>> found;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir, ec)) {
        std::smatch m;
        const std::string file = e.path().filename().string();
        if (std::regex_match(file, m, name))
            found.emplace_back(std::stoi(m[1]), e.path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> files;
    for (auto &f : found)
        files.push_back(f.second);
    return files;
}

} // namespace

void PointCupsClientsAt(const std::string &server)
{
    if (server.empty())
        ::unsetenv("CUPS_SERVER");
    else
        ::setenv("CUPS_SERVER", server.c_str(), 1);
    // The library keeps the server it found first; tell it again.
    using SetServer = void (*)(const char *);
    // RTLD_NOLOAD finds libcups only when the process has already loaded it. Otherwise nothing is
    // loaded, and only the environment variable takes effect, at the library's first use.
    if (void *lib = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
        if (auto set = reinterpret_cast<SetServer>(::dlsym(lib, "cupsSetServer")))
            set(server.empty() ? nullptr : server.c_str());
        ::dlclose(lib);
    }
}

CupsServer::CupsServer() = default;

CupsServer::~CupsServer()
{
    Stop();
}

bool CupsServer::WriteConfiguration(std::string &why)
{
    // mkdtemp replaces the six X in place, so the string's own buffer is handed to it and
    // afterwards holds the created directory's name.
    std::string tmpl = (fs::temp_directory_path() / "qdm-cups.XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        why = "no temporary directory";
        return false;
    }
    m_dir = tmpl;
    // The scheduler's helpers run as the user lp: the tree must be open to it.
    fs::permissions(m_dir, fs::perms(0755));
    // Each subdirectory is one the two configuration files below name; out and pdfspool are for
    // cups-pdf.
    for (const char *sub :
         {"conf/ppd", "conf/ssl", "spool/tmp", "cache", "state", "log", "out", "pdfspool"})
        fs::create_directories(m_dir / sub);
    fs::permissions(m_dir / "out", fs::perms(0755));
    m_socket = (m_dir / "cups.sock").string();
    m_port = FreeLoopbackPort();
    const std::string d = m_dir.string();
    std::ostringstream files;
    // cups-files.conf holds the file locations: every root, log, cache and state directory lives
    // under the temporary tree, while helper programs and data come from the system install.
    files << "ServerRoot " << d << "/conf\nRequestRoot " << d << "/spool\nTempDir " << d
          << "/spool/tmp\nCacheDir " << d << "/cache\nStateDir " << d << "/state\nErrorLog " << d
          << "/log/error_log\nAccessLog " << d << "/log/access_log\nPageLog " << d
          << "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
             "User lp\nGroup lp\nSystemGroup root\n";
    std::ostringstream conf;
    // The documents of finished jobs stay in the spool: the tests read the
    // PDF each client handed in there.
    conf << "Listen 127.0.0.1:" << m_port << "\nListen " << m_socket
         << "\nLogLevel info\nBrowsing Off\nBrowseLocalProtocols none\nWebInterface No\n"
            "PreserveJobFiles Yes\nPreserveJobHistory Yes\n"
            "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // The process id in the queue name keeps test processes that run at the same time apart, both
    // in their queues and in their files under /etc/cups.
    m_queue = "qdmtest" + std::to_string(::getpid());
    m_pdfConf = fs::path("/etc/cups") / ("cups-pdf-" + m_queue + ".conf");
    std::ostringstream pdf;
    pdf << "Out " << d << "/out\nAnonDirName " << d << "/out\nSpool " << d << "/pdfspool\nLog " << d
        << "/log\nLabel 1\n";
    // Writing under /etc/cups needs root, which Start checks before calling this.
    if (!WriteFile(m_dir / "conf/cups-files.conf", files.str()) ||
        !WriteFile(m_dir / "conf/cupsd.conf", conf.str()) || !WriteFile(m_pdfConf, pdf.str())) {
        why = "cannot write the configuration (" + m_pdfConf.string() + ")";
        return false;
    }
    return true;
}

bool CupsServer::WaitRunning(std::string &why)
{
    // Polls every 100 ms for at most 20 s. A cupsd that has exited ends the wait at once, with its
    // log as the reason.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (m_cupsd->state() == QProcess::NotRunning) {
            why = "cupsd ended at once: " + Log();
            return false;
        }
        std::string out;
        // Ready means the socket file exists and lpstat -r, asked over that socket, reports the
        // scheduler as running.
        if (fs::exists(m_socket) &&
            Tool("lpstat", {"-h", QString::fromStdString(m_socket), "-r"}, &out) &&
            out.find("is running") != std::string::npos)
            return true;
        QThread::msleep(100);
    }
    why = "cupsd did not answer within 20 s: " + Log();
    return false;
}

bool CupsServer::AddQueue(std::string &why)
{
    std::string out;
    // -E enables the new queue and makes it accept jobs; lpadmin's combined output becomes the
    // reason on failure.
    const QString q = QString::fromStdString(m_queue);
    // pdftocairo keeps the text of the pages readable through the
    // PostScript step that cups-pdf needs.
    if (!Tool("lpadmin",
              {"-h", QString::fromStdString(m_socket), "-p", q, "-v", "cups-pdf:/" + q, "-P", kPpd,
               "-E", "-o", "pdftops-renderer-default=pdftocairo"},
              &out)) {
        why = "lpadmin failed: " + out;
        return false;
    }
    return true;
}

bool CupsServer::Start(std::string &why)
{
    // These checks run before anything is written, so a refused start leaves no files behind.
    if (::geteuid() != 0) {
        why = "cups-pdf prints only for a scheduler run as root; this test runs as a user";
        return false;
    }
    for (const char *f : {kCupsd, kBackend, kPpd})
        if (!fs::exists(f)) {
            why = std::string(f) + " is missing: run bash scripts/setup-deps.sh";
            return false;
        }
    for (const char *tool : {"lpadmin", "lpstat"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            why = std::string(tool) + " is missing: run bash scripts/setup-deps.sh";
            return false;
        }
    if (!WriteConfiguration(why))
        return false;
    // -f keeps cupsd in the foreground so this QProcess tracks the scheduler itself; -c and -s
    // hand it the two files just written.
    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd->start(QString::fromLatin1(kCupsd),
                   {"-f", "-c", QString::fromStdString((m_dir / "conf/cupsd.conf").string()), "-s",
                    QString::fromStdString((m_dir / "conf/cups-files.conf").string())});
    // A failure from here on may leave the tree, the /etc file and a running cupsd; Stop in the
    // destructor removes them.
    if (!m_cupsd->waitForStarted(10000)) {
        why = "cupsd does not start";
        return false;
    }
    if (!WaitRunning(why) || !AddQueue(why))
        return false;
    // Clients are pointed at the socket only once the queue exists.
    PointCupsClientsAt(m_socket);
    return true;
}

bool CupsServer::WaitIdle(int seconds)
{
    // Polls lpstat -o for the queue every 200 ms. Output of only spaces and line ends means no job
    // is left, while a failing lpstat counts as busy. With `seconds` at 0 or less it returns false
    // at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string out;
        if (Tool("lpstat",
                 {"-h", QString::fromStdString(m_socket), "-o", QString::fromStdString(m_queue)},
                 &out) &&
            out.find_first_not_of(" \r\n") == std::string::npos)
            return true;
        QThread::msleep(200);
    }
    return false;
}

std::vector<fs::path> CupsServer::Outputs() const
{
    // cups-pdf's file names start with job_ and the job number, which the first group captures.
    return FilesByJob(m_dir / "out", std::regex("job_([0-9]+).*\\.pdf"));
}

std::vector<fs::path> CupsServer::Submitted() const
{
    // With PreserveJobFiles the spool keeps each job's first document under the name d, the job
    // number, then -001.
    return FilesByJob(m_dir / "spool", std::regex("d([0-9]+)-001"));
}

std::string CupsServer::Log() const
{
    // A missing log reads as empty. Only the last 4000 bytes are kept: a 10000-byte log returns
    // bytes 6000 to 9999.
    std::ifstream f(m_dir / "log/error_log");
    std::ostringstream s;
    s << f.rdbuf();
    std::string text = s.str();
    return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
}

void CupsServer::Stop()
{
    // terminate asks cupsd to stop; after 10 s it is killed and given 5 s more.
    if (m_cupsd && m_cupsd->state() != QProcess::NotRunning) {
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(10000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(5000);
        }
    }
    m_cupsd.reset();
    // m_socket is set once WriteConfiguration has run, so the client default is restored only when
    // Start got that far.
    if (!m_socket.empty())
        PointCupsClientsAt({});
    // Removal errors go into ec and are ignored, so an absent file or tree does not throw.
    std::error_code ec;
    if (!m_pdfConf.empty())
        fs::remove(m_pdfConf, ec);
    if (!m_dir.empty())
        fs::remove_all(m_dir, ec);
}

} // namespace qdm::test
