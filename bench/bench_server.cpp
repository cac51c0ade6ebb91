// Speed of the stand-in server: requests per second over the TCP bridge from
// 8 concurrent clients on 127.0.0.1, and the median time of one "R <form>"
// exchange over each link (TCP bridge and exchange directory).
#include "core/CodePages.h"
#include "platform/Qddll.h"
#include "server/BoxWatcher.h"
#include "server/BridgeServer.h"
#include "server/Database.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using namespace qdm;
using namespace qdm::server;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One server for the whole run: demo books and an exchange directory in a
// temporary directory, the bridge on a free port, the watcher polling.
struct BenchServer {
    fs::path root;
    std::unique_ptr<Database> db;
    std::unique_ptr<BridgeServer> bridge;
    std::unique_ptr<BoxWatcher> box;

    BenchServer()
    {
        std::string tmpl = (fs::temp_directory_path() / "qdmbench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        fs::create_directory(root / "box");
        std::string error;
        db = std::make_unique<Database>(Books::Open((root / "books.sqlite").string(), &error),
                                        false);
        bridge = std::make_unique<BridgeServer>(*db, nullptr);
        bridge->Start("127.0.0.1", 0, &error);
        box = std::make_unique<BoxWatcher>(root / "box", *db);
        box->Start();
    }
    ~BenchServer()
    {
        box->Stop();
        bridge->Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

BenchServer &Server()
{
    static BenchServer server;
    return server;
}

std::string RequestText(const std::string &command)
{
    std::string header = "600A2L@@";
    header.resize(32, ' ');
    return WinToDos("REG\xB7"
                    "1\xB7" +
                        header + "\xB7" + command,
                    255);
}

// One exchange as the client makes it: connect, one frame out, one frame in.
std::string TcpExchange(std::uint16_t port, const std::string &text866)
{
    std::string packed = "ZRKBENCH\\.IN\r\n" + text866;
    qddll::compress(packed);
    qddll::encrypt(packed, qddll::kKey);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (WriteFrame(fd, packed) && ReadFrame(fd, answer)) {
            qddll::decrypt(answer, qddll::kKey);
            qddll::decompress(answer);
        }
    }
    ::close(fd);
    return answer;
}

void BM_TcpRequestsFromConcurrentClients(benchmark::State &state)
{
    const std::uint16_t port = Server().bridge->Port();
    const std::string request = RequestText("R  PLAN ");
    for (auto _ : state) {
        const std::string answer = TcpExchange(port, request);
        if (answer.empty())
            state.SkipWithError("no answer");
        benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TcpRequestsFromConcurrentClients)->Threads(8)->UseRealTime();

void ReportMedian(benchmark::State &state, std::vector<double> &times)
{
    if (times.empty())
        return;
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters["median_us"] = times[times.size() / 2];
}

void BM_TcpFormExchange(benchmark::State &state)
{
    const std::uint16_t port = Server().bridge->Port();
    const std::string request = RequestText("R  BALANS ");
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::string answer = TcpExchange(port, request);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        if (answer.empty())
            state.SkipWithError("no answer");
    }
    ReportMedian(state, times);
}
BENCHMARK(BM_TcpFormExchange)->UseRealTime();

// The client writes "<n>.REQ", renames it to "<n>.IN" and polls for
// "<n>.OUT"; here the polling is tight so the figure shows the server's part
// (the watcher looks every few milliseconds).
void BM_BoxFormExchange(benchmark::State &state)
{
    const fs::path box = Server().root / "box";
    const std::string request = RequestText("R  BALANS ");
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        const std::string name = std::to_string(1000 + (n++ % 60000));
        const auto t0 = Clock::now();
        {
            std::ofstream(box / (name + ".REQ"), std::ios::binary) << request;
        }
        fs::rename(box / (name + ".REQ"), box / (name + ".IN"));
        const fs::path out = box / (name + ".OUT");
        while (!fs::exists(out))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::ifstream in(out, std::ios::binary);
        std::string answer{std::istreambuf_iterator<char>(in), {}};
        in.close();
        fs::remove(out);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(answer);
    }
    ReportMedian(state, times);
}
BENCHMARK(BM_BoxFormExchange)->UseRealTime()->Iterations(200);

} // namespace

BENCHMARK_MAIN();
