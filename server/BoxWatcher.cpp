#include "server/BoxWatcher.h"

#include "core/Win1251.h"
#include "server/BridgeServer.h"
#include "server/RequestLog.h"
#include "server/WireText.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qdm::server {
namespace fs = std::filesystem;
namespace {

// The longest request file read, as for the bridge's frames.
constexpr std::uintmax_t kMaxRequestFile = kMaxFrame;

// Writes `bytes` to `target` through a temporary name and a rename.
bool WriteThroughRename(const fs::path &target, const fs::path &temp, const std::string &bytes)
{
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

bool IsRequestFileName(const std::string &fileName)
{
    if (fileName.size() < 4 || fileName.compare(fileName.size() - 3, 3, ".IN") != 0)
        return false;
    const std::string n = fileName.substr(0, fileName.size() - 3);
    if (n.empty() || n.size() > 11)
        return false;
    for (char c : n)
        if (c < '0' || c > '9')
            return false;
    return true;
}

BoxWatcher::BoxWatcher(fs::path dir, const Database &db) : m_dir(std::move(dir)), m_db(db)
{
}

BoxWatcher::~BoxWatcher()
{
    Stop();
}

void BoxWatcher::Start()
{
    WriteDuvo();
    m_stopping = false;
    m_thread = std::thread([this] {
        while (!m_stopping) {
            PollOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(kBoxPollMs));
        }
    });
}

void BoxWatcher::Stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void BoxWatcher::WriteDuvo()
{
    const std::string stamp = m_db.Stamp();
    if (stamp == m_writtenStamp)
        return;
    if (WriteThroughRename(m_dir / "duvo", m_dir / "duvo.tmp", stamp))
        m_writtenStamp = stamp;
    else
        LogLine("BOX cannot write " + (m_dir / "duvo").string());
}

int BoxWatcher::PollOnce()
{
    int answered = 0;
    std::error_code ec;
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        if (!IsRequestFileName(fileName))
            continue;
        if (AnswerRequest(it->path(), fileName.substr(0, fileName.size() - 3)))
            ++answered;
    }
    WriteDuvo();
    return answered;
}

bool BoxWatcher::AnswerRequest(const fs::path &inFile, const std::string &name)
{
    std::error_code ec;
    std::string request;
    const std::uintmax_t size = fs::file_size(inFile, ec);
    if (ec)
        return false;
    if (size > kMaxRequestFile) {
        // Never a request of the client; answered without being read.
        if (!fs::remove(inFile, ec))
            return false;
        const std::string answer = Dos("E-01: Слишком длинный запрос\r\n"_w);
        return WriteThroughRename(m_dir / (name + ".OUT"), m_dir / (name + ".TMP"), answer);
    }
    {
        std::ifstream in(inFile, std::ios::binary);
        if (!in)
            return false;
        request.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!fs::remove(inFile, ec)) // another watcher took it first
        return false;
    const std::string answer = m_db.Answer(request, "BOX");
    // The data may have changed: the stamp is current before the answer
    // appears, because the client reads "duvo" right after the answer.
    WriteDuvo();
    if (!WriteThroughRename(m_dir / (name + ".OUT"), m_dir / (name + ".TMP"), answer)) {
        LogLine("BOX cannot write the answer " + (m_dir / (name + ".OUT")).string());
        return false;
    }
    return true;
}

} // namespace qdm::server
