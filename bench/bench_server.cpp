// Speed of the stand-in server, each figure beside a baseline doing the same
// work in the same run (the two take turns over several rounds, and each
// figure is the median of the rounds: the load of the rest of the machine
// changes from second to second). Server threads run on one half of the
// processors and client threads on the other.
// - BM_BridgeBesideEcho: requests per second over the TCP bridge from 8 and
//   64 concurrent clients beside a plain server that answers each frame with
//   a payload of the bridge's answer size (same framing, same loopback, same
//   number of network threads), with the exchange time's p50 and p99; and
//   the server's own work for one such request, without the network;
// - BM_JournalBesidePackAndSend: the journal of a year of 25,000 operations
//   over the bridge beside a plain server that packs the same answer text
//   and sends it;
// - BM_RegistrationBesideRawInsert: registrations on books of 25,000
//   operations, each committed before its answer, beside a plain SQLite
//   insert of a row of the same table in its own transaction (WAL,
//   synchronous=FULL, so fsynced as well);
// - BM_RegistrationGrowth: the server's work for one registration (no
//   network) on books of 1,000, 10,000 and 100,000 operations;
// - one "R <form>" exchange over the exchange directory, woken by inotify.
// The program ends with the ratio of each to its baseline.
#include "RunTimesReporter.h"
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
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sqlite3.h>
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

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The processors this process may use, split in two halves: servers on the
// first, clients on the second, so that neither side's threads queue behind
// the other's on one processor.
cpu_set_t Half(bool servers)
{
    cpu_set_t all, half;
    CPU_ZERO(&half);
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return half;
    const int n = CPU_COUNT(&all);
    for (int cpu = 0, seen = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &all))
            continue;
        if ((seen < n / 2) == servers || n < 2)
            CPU_SET(cpu, &half);
        ++seen;
    }
    return half;
}

void PinThisThread(bool servers)
{
    const cpu_set_t set = Half(servers);
    if (CPU_COUNT(&set) > 0)
        sched_setaffinity(0, sizeof set, &set);
}

// A plain server: reads one frame and answers it with what `answer` makes
// of it, on as many threads as the bridge has.
class PlainServer {
public:
    using Answer = std::function<std::string(const std::string &request)>;
    explicit PlainServer(Answer answer) : m_answer(std::move(answer))
    {
        m_acceptor.open(tcp::v4());
        m_acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_acceptor.bind(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
        m_acceptor.listen(1024);
        Accept();
        for (int i = 0; i < BridgeLimits{}.workers; ++i)
            m_threads.emplace_back([this] { m_io.run(); });
    }
    ~PlainServer()
    {
        m_io.stop();
        for (auto &t : m_threads)
            t.join();
    }
    std::uint16_t Port() const { return m_acceptor.local_endpoint().port(); }

private:
    struct Session : std::enable_shared_from_this<Session> {
        Session(tcp::socket s, const Answer &a) : socket(std::move(s)), answer(a) {}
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
                    self->body = self->answer(self->body);
                    const auto size = static_cast<std::uint32_t>(self->body.size());
                    self->head = {static_cast<unsigned char>(size >> 24),
                                  static_cast<unsigned char>(size >> 16),
                                  static_cast<unsigned char>(size >> 8),
                                  static_cast<unsigned char>(size)};
                    std::array<asio::const_buffer, 2> out{asio::buffer(self->head),
                                                          asio::buffer(self->body)};
                    asio::async_write(self->socket, out, [self](auto, auto) {});
                });
            });
        }
        tcp::socket socket;
        const Answer &answer;
        std::array<unsigned char, 4> head{};
        std::string body;
    };
    void Accept()
    {
        m_acceptor.async_accept(asio::make_strand(m_io), [this](auto e, tcp::socket s) {
            if (!e)
                std::make_shared<Session>(std::move(s), m_answer)->Start();
            Accept();
        });
    }

    Answer m_answer;
    asio::io_context m_io;
    tcp::acceptor m_acceptor{m_io};
    std::vector<std::thread> m_threads;
};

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

std::string Unpacked(std::string payload)
{
    qddll::decrypt(payload, qddll::kKey);
    qddll::decompress(payload);
    return payload;
}

// A registration of one cash operation on day `n` of November.
std::string Registration(int n)
{
    return "O PD=0 DC=" + std::to_string(1 + n % 28) + " MC=11  " + std::to_string(100 + n % 9000) +
           ".00 " +
           Utf8ToWin("·Касса·Приход наличных·\x7F"
                     "50·\x7F"
                     "62····");
}

// One server for the whole run: 25,000 generated operations, the bridge on
// a free port, the watcher on an exchange directory. Made on the servers'
// half of the processors, which its threads keep.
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
        db = std::make_unique<Database>(
            Books::Open((root / "books.sqlite").string(), &error, BooksSeed{0, kGenerated}), false);
        cpu_set_t mine;
        sched_getaffinity(0, sizeof mine, &mine);
        PinThisThread(true);
        bridge = std::make_unique<BridgeServer>(*db, nullptr);
        bridge->Start("127.0.0.1", 0, &error);
        box = std::make_unique<BoxWatcher>(root / "box", *db);
        box->Start();
        sched_setaffinity(0, sizeof mine, &mine);
    }
    ~BenchServer()
    {
        box->Stop();
        bridge->Stop();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A plain server made on the servers' half, as the bridge was.
    std::unique_ptr<PlainServer> Plain(PlainServer::Answer answer) const
    {
        cpu_set_t mine;
        sched_getaffinity(0, sizeof mine, &mine);
        PinThisThread(true);
        auto plain = std::make_unique<PlainServer>(std::move(answer));
        sched_setaffinity(0, sizeof mine, &mine);
        return plain;
    }
};

BenchServer &Server()
{
    static BenchServer server;
    return server;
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

struct Load {
    double perSecond = 0;
    double p50ms = 0;
    double p99ms = 0;
};

// `clients` threads, on the clients' half, exchanging `payload` with `port`
// for `seconds`.
Load RunLoad(std::uint16_t port, const std::string &payload, int clients, double seconds)
{
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<double> times;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            PinThisThread(false);
            std::vector<double> mine;
            while (!stop) {
                const auto t0 = Clock::now();
                if (RawExchange(port, payload).empty())
                    continue;
                mine.push_back(Milliseconds(t0));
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
        load.p50ms = times[times.size() / 2];
        load.p99ms = times[times.size() * 99 / 100];
    }
    return load;
}

// The bridge beside the plain server, 8 and then 64 clients, a second each
// in turn over several rounds. The plain server answers every frame with a
// payload of the size of the bridge's answer to the same request. The
// counters carry the ratios (bridge over plain: 1 is as fast).
void BM_BridgeBesideEcho(benchmark::State &state)
{
    constexpr int kRounds = 5;
    constexpr double kSeconds = 1.0;
    BenchServer &s = Server();
    const std::string payload = Packed(RequestText("R  PLAN "));
    const std::string reply(s.bridge->AnswerPayload(payload).size(), 'a');
    const auto plain = s.Plain([&](const std::string &) { return reply; });
    for (auto _ : state) {
        for (int clients : {8, 64}) {
            std::vector<double> plainRps, qdmRps, ratios, p50, p99, plainP50;
            for (int round = 0; round < kRounds; ++round) {
                const Load base = RunLoad(plain->Port(), payload, clients, kSeconds);
                const Load qdm = RunLoad(s.bridge->Port(), payload, clients, kSeconds);
                plainRps.push_back(base.perSecond);
                qdmRps.push_back(qdm.perSecond);
                ratios.push_back(qdm.perSecond > 0 ? base.perSecond / qdm.perSecond : 0);
                p50.push_back(qdm.p50ms);
                p99.push_back(qdm.p99ms);
                plainP50.push_back(base.p50ms);
            }
            const std::string n = std::to_string(clients);
            state.counters["plain_rps_" + n] = bench::Median(plainRps);
            state.counters["qdm_rps_" + n] = bench::Median(qdmRps);
            state.counters["ratio_time_" + n] = bench::Median(ratios);
            state.counters["plain_p50_ms_" + n] = bench::Median(plainP50);
            state.counters["qdm_p50_ms_" + n] = bench::Median(p50);
            state.counters["qdm_p99_ms_" + n] = bench::Median(p99);
        }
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

// The year's journal of 25,000 operations (and more) over the bridge,
// beside a plain server that packs the same answer (the data stamp, the
// journal text) for each request and sends it: what any server must do to
// answer with those bytes.
void BM_JournalBesidePackAndSend(benchmark::State &state)
{
    constexpr int kRounds = 15;
    BenchServer &s = Server();
    const std::string payload = Packed(RequestText("J O MC=1,12 1,31 ALL"));
    const std::string answer = Unpacked(s.bridge->AnswerPayload(payload));
    if (answer.find("DUVO*END") == std::string::npos) {
        state.SkipWithError("no journal");
        return;
    }
    const auto plain = s.Plain([&](const std::string &) {
        std::string packed = answer;
        qddll::compress(packed);
        qddll::encrypt(packed, qddll::kKey);
        return packed;
    });
    std::vector<double> qdm, base;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            auto t0 = Clock::now();
            const std::string a = RawExchange(plain->Port(), payload);
            base.push_back(Milliseconds(t0));
            t0 = Clock::now();
            const std::string b = RawExchange(s.bridge->Port(), payload);
            qdm.push_back(Milliseconds(t0));
            if (a.empty() || b.empty())
                state.SkipWithError("no answer");
        }
    }
    state.counters["qdm_ms"] = bench::Median(qdm);
    state.counters["pack_and_send_ms"] = bench::Median(base);
    state.counters["ratio"] = bench::Median(qdm) / bench::Median(base);
    state.counters["operations"] = static_cast<double>(s.db->books().Data()->operations.size());
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_JournalBesidePackAndSend)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The server's own work for that journal, without the network: unpacking
// the request, the journal's text, packing it.
void BM_JournalAnswerWork(benchmark::State &state)
{
    BenchServer &s = Server();
    const std::string payload = Packed(RequestText("J O MC=1,12 1,31 ALL"));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.bridge->AnswerPayload(payload));
}
BENCHMARK(BM_JournalAnswerWork)->Unit(benchmark::kMillisecond);

// A plain SQLite table of the operations' shape and index, WAL and
// synchronous=FULL as the books: one row inserted per transaction.
class RawInserts {
public:
    explicit RawInserts(const fs::path &file)
    {
        sqlite3_open(file.c_str(), &m_db);
        sqlite3_exec(m_db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE IF NOT EXISTS operations(key TEXT NOT NULL, seq INTEGER NOT "
                     "NULL, month INTEGER NOT NULL, day INTEGER NOT NULL, position INTEGER NOT "
                     "NULL, amount REAL NOT NULL, has_amount INTEGER NOT NULL, path TEXT NOT "
                     "NULL, fields TEXT NOT NULL, comment TEXT NOT NULL, operator TEXT NOT NULL, "
                     "stamp TEXT NOT NULL, PRIMARY KEY(key, seq));"
                     "CREATE INDEX IF NOT EXISTS operations_order ON operations(month, day, "
                     "position, key, seq);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT INTO operations VALUES (?,0,11,?,0,?,1,?,?,'','REG',?)",
                           -1, &m_insert, nullptr);
    }
    ~RawInserts()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    bool Insert(int n)
    {
        const std::string key = KeyFromNumber(static_cast<std::uint64_t>(n) + 1);
        const std::string path = Utf8ToWin("Касса·Приход наличных");
        sqlite3_bind_text(m_insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(m_insert, 2, 1 + n % 28);
        sqlite3_bind_double(m_insert, 3, 100 + n % 9000);
        sqlite3_bind_text(m_insert, 4, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 5,
                          "50\xB7"
                          "62",
                          -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 6, "0101000000", -1, SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(m_insert) == SQLITE_DONE;
        sqlite3_reset(m_insert);
        return ok;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

// Registrations over the bridge on books of 25,000 operations beside plain
// inserts of such a row, 100 of each in turn over several rounds; the
// figures are the medians of the rounds' times per write.
// The baseline's inserts run on the servers' half of the processors, where
// the bridge commits its registrations: the disk's completions are taken on
// one processor, and a commit on a thread allowed onto it is woken there
// without a cross-processor wake-up (about 0.03-0.04 ms each, two per
// commit, on the machine of the README's table). The same inserts on the
// main thread, which the system may move there, are kept as a second figure.
void BM_RegistrationBesideRawInsert(benchmark::State &state)
{
    constexpr int kRounds = 7, kPerRound = 100;
    BenchServer &s = Server();
    RawInserts raw(s.root / "raw.sqlite");
    int n = 0, rows = 0;
    // Milliseconds per insert of one round.
    const auto rawRound = [&] {
        const auto t0 = Clock::now();
        for (int i = 0; i < kPerRound; ++i)
            if (!raw.Insert(rows++))
                state.SkipWithError("raw insert failed");
        return Milliseconds(t0) / kPerRound;
    };
    std::vector<double> qdm, base, anyCpu;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            std::thread([&] {
                PinThisThread(true);
                base.push_back(rawRound());
            }).join();
            anyCpu.push_back(rawRound());
            const auto t0 = Clock::now();
            for (int i = 0; i < kPerRound; ++i, ++n) {
                const std::string answer =
                    Unpacked(RawExchange(s.bridge->Port(), Packed(RequestText(Registration(n)))));
                if (answer.find("E-") != std::string::npos)
                    state.SkipWithError("registration refused");
            }
            qdm.push_back(Milliseconds(t0) / kPerRound);
        }
    }
    state.counters["qdm_ms"] = bench::Median(qdm);
    state.counters["raw_insert_ms"] = bench::Median(base);
    state.counters["raw_any_cpu_ms"] = bench::Median(anyCpu);
    state.counters["ratio"] = bench::Median(qdm) / bench::Median(base);
    state.counters["ratio_any_cpu"] = bench::Median(qdm) / bench::Median(anyCpu);
}
BENCHMARK(BM_RegistrationBesideRawInsert)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The server's work for one registration (parsing, checks, the insert, the
// commit and its fsync, the new snapshot) on books of 1,000, 10,000 and
// 100,000 operations, without the network; the sizes take turns.
void BM_RegistrationGrowth(benchmark::State &state)
{
    constexpr int kRounds = 7, kPerRound = 50;
    const int sizes[] = {1000, 10000, 100000};
    BenchServer &s = Server();
    std::vector<std::unique_ptr<Database>> books;
    for (int size : sizes) {
        std::string error;
        const fs::path file = s.root / ("growth-" + std::to_string(size) + ".sqlite");
        books.push_back(std::make_unique<Database>(
            Books::Open(file.string(), &error, BooksSeed{0, size}), false));
    }
    std::vector<std::vector<double>> times(std::size(sizes));
    int n = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (std::size_t b = 0; b < books.size(); ++b) {
                const auto t0 = Clock::now();
                for (int i = 0; i < kPerRound; ++i, ++n)
                    if (books[b]->Answer(RequestText(Registration(n)), "TCP").rfind("E-", 0) == 0)
                        state.SkipWithError("registration refused");
                times[b].push_back(Milliseconds(t0) / kPerRound);
            }
    }
    for (std::size_t b = 0; b < books.size(); ++b)
        state.counters["ms_at_" + std::to_string(sizes[b])] = bench::Median(times[b]);
    state.counters["ratio_100k_to_1k"] = bench::Median(times[2]) / bench::Median(times[0]);
}
BENCHMARK(BM_RegistrationGrowth)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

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
    state.counters["median_us"] = bench::Median(times);
}
BENCHMARK(BM_BoxFormExchange)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    bench::RunTimesReporter reporter;
    if (!bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    const auto ratio = [&](const char *run, const char *counter) {
        return reporter.Ratio(run, counter);
    };
    bench::PrintRatio("bridge time per request over plain server, 8 clients",
                      ratio("BM_BridgeBesideEcho/iterations:1/real_time", "ratio_time_8"), "-");
    bench::PrintRatio("bridge time per request over plain server, 64 clients",
                      ratio("BM_BridgeBesideEcho/iterations:1/real_time", "ratio_time_64"), "-");
    bench::PrintRatio("journal of 25,000 over packing and sending the same bytes",
                      ratio("BM_JournalBesidePackAndSend/iterations:1/real_time", "ratio"),
                      "<= 1.5");
    bench::PrintRatio("registration on 25,000 over a raw fsynced insert",
                      ratio("BM_RegistrationBesideRawInsert/iterations:1/real_time", "ratio"),
                      "<= 1.5");
    bench::PrintRatio(
        "registration on 25,000 over a raw fsynced insert on any processor",
        ratio("BM_RegistrationBesideRawInsert/iterations:1/real_time", "ratio_any_cpu"), "<= 1.5");
    bench::PrintRatio("registration at 100,000 over at 1,000",
                      ratio("BM_RegistrationGrowth/iterations:1/real_time", "ratio_100k_to_1k"),
                      "flat, about 1");
    return 0;
}
