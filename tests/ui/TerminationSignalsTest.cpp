// SIGTERM, SIGHUP and SIGINT arrive as a Qt signal through the event loop,
// and the programs the client starts do not inherit anything of it.
#include "EventLoopWaits.h"
#include "core/TerminationSignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// The signal mask of a program started the way the client starts programs
// (SigBlk of /proc/<pid>/status, as a bit set).
unsigned long long ChildsBlockedSignals()
{
    QProcess p;
    p.start(QStringLiteral("cat"), {QStringLiteral("/proc/self/status")});
    p.waitForFinished(5000);
    const QString status = QString::fromLatin1(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("SigBlk:\\s*([0-9a-f]+)")).match(status);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : ~0ULL;
}

} // namespace

TEST(TerminationSignals, ArriveThroughTheEventLoopAndLeaveStartedProgramsAlone)
{
    std::vector<int> received;
    {
        TerminationSignals endSignals;
        ASSERT_TRUE(endSignals.Listening());
        TerminationSignals second; // only one listens
        EXPECT_FALSE(second.Listening());
        QObject::connect(&endSignals, &TerminationSignals::Received,
                         [&](int n) { received.push_back(n); });
        ::raise(SIGHUP);
        test::RunUntil([&] { return received.size() >= 1; }, 5000);
        ::raise(SIGTERM);
        test::RunUntil([&] { return received.size() >= 2; }, 5000);
        const unsigned long long blocked = ChildsBlockedSignals();
        EXPECT_EQ(blocked & (1ULL << (SIGTERM - 1)), 0u);
        EXPECT_EQ(blocked & (1ULL << (SIGHUP - 1)), 0u);
        EXPECT_EQ(blocked & (1ULL << (SIGINT - 1)), 0u);
    }
    EXPECT_EQ(received, (std::vector<int>{SIGHUP, SIGTERM}));
    // The default actions are back.
    struct sigaction now = {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}
