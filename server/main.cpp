// qdm-server: the stand-in accounting server (see server/README.md).
#include "server/BoxWatcher.h"
#include "server/BridgeServer.h"
#include "server/Database.h"
#include "server/RequestLog.h"
#include "server/ServerOptions.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <pthread.h>

using namespace qdm::server;
namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    std::string error;
    // Only the arguments after the program name are parsed.
    const auto options =
        ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "qdm-server: %s\nTry 'qdm-server --help'.\n", error.c_str());
        // Exit code 2 marks a bad command line, and 1 marks a failure to start.
        return 2;
    }
    if (options->help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as "not a directory"
    // instead of throwing.
    if (!options->dir.empty() && !fs::is_directory(options->dir, ec)) {
        std::fprintf(stderr, "qdm-server: --dir %s is not a directory\n", options->dir.c_str());
        return 2;
    }

    // Every thread started from here on inherits the blocked signals; the
    // main thread waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The signals are blocked before any watcher or bridge thread exists, so none of those threads
    // is interrupted; only sigwait below receives SIGINT or SIGTERM.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // A "_NY_" subdirectory of the exchange directory turns on a second set of books for the
    // following year.
    const bool hasNewYear =
        !options->dir.empty() && fs::is_directory(fs::path(options->dir) / "_NY_", ec);
    auto mainBooks = Books::Open(options->books, &error, BooksSeed{0, options->generate});
    if (!mainBooks) {
        std::fprintf(stderr, "qdm-server: %s\n", error.c_str());
        return 1;
    }
    // The new-year books are opened for the year after the main books' year.
    const int year = mainBooks->Data()->year;
    Database mainDb(std::move(mainBooks), hasNewYear);
    std::unique_ptr<Database> newYearDb;
    if (hasNewYear) {
        auto nyBooks = Books::Open(NewYearBooksPath(options->books), &error, year + 1);
        if (!nyBooks) {
            std::fprintf(stderr, "qdm-server: %s\n", error.c_str());
            return 1;
        }
        newYearDb = std::make_unique<Database>(std::move(nyBooks), false);
    }

    std::unique_ptr<BoxWatcher> box, boxNewYear;
    if (!options->dir.empty()) {
        box = std::make_unique<BoxWatcher>(options->dir, mainDb);
        box->Start();
        std::printf("watching %s\n", options->dir.c_str());
        if (newYearDb) {
            boxNewYear = std::make_unique<BoxWatcher>(fs::path(options->dir) / "_NY_", *newYearDb);
            boxNewYear->Start();
            std::printf("watching %s\n", (fs::path(options->dir) / "_NY_").string().c_str());
        }
    }
    std::unique_ptr<BridgeServer> bridge;
    if (options->port) {
        BridgeLimits limits;
        limits.workers = options->workers;
        limits.maxConnections = options->maxConnections;
        limits.deadline = std::chrono::seconds(options->deadlineSeconds);
        // The bridge gets null for the new-year database when there is no "_NY_" directory.
        bridge = std::make_unique<BridgeServer>(mainDb, newYearDb.get(), limits);
        if (!bridge->Start(options->listen, *options->port, &error)) {
            std::fprintf(stderr, "qdm-server: %s\n", error.c_str());
            return 1;
        }
        // Port gives the port actually bound, which differs from the requested one when --port was
        // 0.
        std::printf("listening on %s:%u\n", options->listen.c_str(), bridge->Port());
    }
    // Flushed before blocking, so the "watching" and "listening" lines appear even when stdout is
    // a pipe.
    std::fflush(stdout);

    int sig = 0;
    sigwait(&signals, &sig);
    LogLine("qdm-server stopping");
    // The bridge and the watchers stop before returning. They were declared after the databases,
    // so they are destroyed first and never outlive the books they use.
    if (bridge)
        bridge->Stop();
    if (boxNewYear)
        boxNewYear->Stop();
    if (box)
        box->Stop();
    return 0;
}
