// Speed of the stand-in server, each figure beside what it is compared with
// in the same run:
// - requests per second over the TCP bridge from 8 and from 64 concurrent
//   clients beside a plain echo server (same framing, same loopback, same
//   number of network threads; the servers take turns over several rounds),
//   with the ratio and the 99th percentile of the exchange time; and the
//   server's own work for one such request, without the network;
// - the journal of a year of 25,000 operations answered over the bridge;
// - 1,000 registrations, one after another, each committed before its answer;
// - one "R <form>" exchange over the exchange directory, woken by inotify.
#include "core/CodePages.h"
#include "core/Win1251.h"
#include "platform/Qddll.h"
#include "server/BoxWatcher.h"
#include "server/BridgeServer.h"
#include "server/Database.h"

#include <algorithm>
#include <arpa/inet.h>
#include <asio.hpp>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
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
using asio::ip::tcp;

constexpr int kGenerated = 25000;

// A plain echo server: reads one frame and writes it back, on as many
// threads as the bridge has.
class EchoServer {
public:
    EchoServer()
    {
        m_acceptor.open(tcp::v4());
        m_acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_acceptor.bind(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
        m_acceptor.listen(1024);
        Accept();
        for (int i = 0; i < BridgeLimits{}.workers; ++i)
            m_threads.emplace_back([this] { m_io.run(); });
    }
    ~EchoServer()
    {
        m_io.stop();
        for (auto &t : m_threads)
            t.join();
    }
    std::uint16_t Port() const { return m_acceptor.local_endpoint().port(); }

private:
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(tcp::socket s) : socket(std::move(s)) {}
        void Start()
        {
            socket.set_option(tcp::no_delay(true));
            asio::async_read(socket, asio::buffer(head), [self = shared_from_this()](auto e, auto) {
                if (e)
                    return;
                const std::uint32_t n = (std::uint32_t(self->head[0]) << 24) |
                                        (std::uint32_t(self->head[1]) << 16) |
                                        (std::uint32_t(self->head[2]) << 8) | self->head[3];
                self->body.resize(n);
                asio::async_read(self->socket, asio::buffer(self->body), [self](auto e2, auto) {
                    if (e2)
                        return;
                    std::array<asio::const_buffer, 2> out{asio::buffer(self->head),
                                                          asio::buffer(self->body)};
                    asio::async_write(self->socket, out, [self](auto, auto) {});
                });
            });
        }
        tcp::socket socket;
        std::array<unsigned char, 4> head{};
        std::string body;
    };
    void Accept()
    {
        m_acceptor.async_accept(asio::make_strand(m_io), [this](auto e, tcp::socket s) {
            if (!e)
                std::make_shared<Session>(std::move(s))->Start();
            Accept();
        });
    }

    asio::io_context m_io;
    tcp::acceptor m_acceptor{m_io};
    std::vector<std::thread> m_threads;
};

// One server for the whole run: 25,000 generated operations, the bridge on
// a free port, the watcher on an exchange directory, and the echo server.
struct BenchServer {
    fs::path root;
    std::unique_ptr<Database> db;
    std::unique_ptr<BridgeServer> bridge;
    std::unique_ptr<BoxWatcher> box;
    std::unique_ptr<EchoServer> echo;

    BenchServer()
    {
        std::string tmpl = (fs::temp_directory_path() / "qdmbench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        fs::create_directory(root / "box");
        std::string error;
        db = std::make_unique<Database>(
            Books::Open((root / "books.sqlite").string(), &error, BooksSeed{0, kGenerated}), false);
        bridge = std::make_unique<BridgeServer>(*db, nullptr);
        bridge->Start("127.0.0.1", 0, &error);
        box = std::make_unique<BoxWatcher>(root / "box", *db);
        box->Start();
        echo = std::make_unique<EchoServer>();
    }
    ~BenchServer()
    {
        box->Stop();
        bridge->Stop();
        echo.reset();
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

std::string Packed(const std::string &text866)
{
    std::string packed = "ZRKBENCH\\.IN\r\n" + text866;
    qddll::compress(packed);
    qddll::encrypt(packed, qddll::kKey);
    return packed;
}

// One exchange as the client makes it: connect, one frame out, one frame in.
// Returns the answer payload as it came (still packed).
std::string RawExchange(std::uint16_t port, const std::string &payload)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!WriteFrame(fd, payload) || !ReadFrame(fd, answer, 64u << 20))
            answer.clear();
    }
    ::close(fd);
    return answer;
}

std::string Unpacked(std::string payload)
{
    qddll::decrypt(payload, qddll::kKey);
    qddll::decompress(payload);
    return payload;
}

struct Load {
    double perSecond = 0;
    double p99ms = 0;
};

// `clients` threads exchanging `payload` with `port` for `seconds`.
Load RunLoad(std::uint16_t port, const std::string &payload, int clients, double seconds)
{
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<double> times;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            std::vector<double> mine;
            while (!stop) {
                const auto t0 = Clock::now();
                if (RawExchange(port, payload).empty())
                    continue;
                mine.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            std::lock_guard lock(mutex);
            times.insert(times.end(), mine.begin(), mine.end());
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto &t : threads)
        t.join();
    Load load;
    load.perSecond = static_cast<double>(times.size()) / seconds;
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        load.p99ms = times[times.size() * 99 / 100];
    }
    return load;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The bridge beside the echo server, 8 and then 64 clients. The two servers
// take turns, a second each, over several rounds, and each figure is the
// median of the rounds: the load of the rest of the machine changes from
// second to second, and a ratio of two runs far apart would measure that
// change as much as the servers. The counters carry the ratios.
void BM_BridgeBesideEcho(benchmark::State &state)
{
    constexpr int kRounds = 5;
    constexpr double kSeconds = 1.0;
    BenchServer &s = Server();
    const std::string payload = Packed(RequestText("R  PLAN "));
    for (auto _ : state) {
        for (int clients : {8, 64}) {
            std::vector<double> echoRps, qdmRps, ratios, p99;
            for (int round = 0; round < kRounds; ++round) {
                const Load echo = RunLoad(s.echo->Port(), payload, clients, kSeconds);
                const Load qdm = RunLoad(s.bridge->Port(), payload, clients, kSeconds);
                echoRps.push_back(echo.perSecond);
                qdmRps.push_back(qdm.perSecond);
                ratios.push_back(echo.perSecond > 0 ? qdm.perSecond / echo.perSecond : 0);
                p99.push_back(qdm.p99ms);
            }
            const std::string n = std::to_string(clients);
            state.counters["echo_rps_" + n] = Median(echoRps);
            state.counters["qdm_rps_" + n] = Median(qdmRps);
            state.counters["ratio_" + n] = Median(ratios);
            state.counters["qdm_p99_ms_" + n] = Median(p99);
        }
        state.counters["qdm_64_vs_8"] = state.counters["qdm_rps_64"] / state.counters["qdm_rps_8"];
    }
}
BENCHMARK(BM_BridgeBesideEcho)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The server's own work for one "R <form>" request of that load, without
// the network: unpacking the request, the books' answer, packing it.
void BM_BridgeFormAnswerWork(benchmark::State &state)
{
    BenchServer &s = Server();
    const std::string payload = Packed(RequestText("R  PLAN "));
    for (auto _ : state) {
        const std::string answer = s.bridge->AnswerPayload(payload);
        if (answer.empty())
            state.SkipWithError("no answer");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_BridgeFormAnswerWork)->Unit(benchmark::kMicrosecond);

void ReportMedian(benchmark::State &state, std::vector<double> &times, const char *name)
{
    if (!times.empty())
        state.counters[name] = Median(times);
}

// The year's journal of 25,000 operations (and more) over the bridge.
void BM_Journal25000(benchmark::State &state)
{
    BenchServer &s = Server();
    const std::string payload = Packed(RequestText("J O MC=1,12 1,31 ALL"));
    std::vector<double> times;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::string answer = Unpacked(RawExchange(s.bridge->Port(), payload));
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        bytes = answer.size();
        if (answer.find("DUVO*END") == std::string::npos)
            state.SkipWithError("no journal");
    }
    ReportMedian(state, times, "median_ms");
    state.counters["operations"] = static_cast<double>(s.db->books().Data()->operations.size());
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Journal25000)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1,000 registrations, one after another, each an fsynced transaction.
void BM_Registrations1000(benchmark::State &state)
{
    BenchServer &s = Server();
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i, ++n) {
            const std::string op = "O PD=0 DC=" + std::to_string(1 + n % 28) + " MC=11  " +
                                   std::to_string(100 + n) + ".00 " +
                                   Utf8ToWin("·Касса·Приход наличных·\x7F"
                                             "50·\x7F"
                                             "62····");
            const std::string answer =
                Unpacked(RawExchange(s.bridge->Port(), Packed(RequestText(op))));
            if (answer.find("E-") != std::string::npos)
                state.SkipWithError("registration refused");
        }
        state.counters["per_registration_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / 1000;
    }
}
BENCHMARK(BM_Registrations1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The client writes "<n>.REQ", renames it to "<n>.IN" and looks for
// "<n>.OUT"; here it looks tightly, so the figure shows the server's part.
void BM_BoxFormExchange(benchmark::State &state)
{
    const fs::path box = Server().root / "box";
    const std::string request = RequestText("R  PLAN ");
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
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::ifstream in(out, std::ios::binary);
        std::string answer{std::istreambuf_iterator<char>(in), {}};
        in.close();
        fs::remove(out);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(answer);
    }
    ReportMedian(state, times, "median_us");
}
BENCHMARK(BM_BoxFormExchange)->UseRealTime()->Iterations(200);

} // namespace

BENCHMARK_MAIN();
