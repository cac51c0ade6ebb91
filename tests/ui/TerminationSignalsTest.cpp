// SIGTERM, SIGHUP and SIGINT arrive as a Qt signal through the event loop.
#include "core/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>

using namespace qdm;

TEST(TerminationSignals, ArriveThroughTheEventLoop)
{
    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    ASSERT_TRUE(BlockTerminationSignals());
    std::vector<int> received;
    {
        TerminationSignals endSignals;
        ASSERT_TRUE(endSignals.Listening());
        QObject::connect(&endSignals, &TerminationSignals::Received,
                         [&](int n) { received.push_back(n); });
        for (int n : {SIGHUP, SIGTERM}) {
            // Sent to this thread, which blocks it: it waits for the read.
            pthread_kill(pthread_self(), n);
            QElapsedTimer t;
            t.start();
            while (received.size() < (n == SIGHUP ? 1u : 2u) && t.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    EXPECT_EQ(received, (std::vector<int>{SIGHUP, SIGTERM}));
    // Nothing may stay pending when the mask is given back.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGHUP));
    EXPECT_FALSE(sigismember(&pending, SIGTERM));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
