// The application of a window benchmark: Qt on the offscreen platform, and
// the program's home (its log, its settings) in a temporary directory unless
// QDM_HOME names one.
#pragma once

#include "core/ExeDir.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace qdm::bench {

class OffscreenBenchApp {
public:
    OffscreenBenchApp(int &argc, char **argv)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(argc, argv);
        // The dispatcher logs; keep the log out of the working directory.
        if (qEnvironmentVariableIsEmpty("QDM_HOME"))
            qputenv("QDM_HOME", m_home.path().toLocal8Bit());
        InitExeDir();
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<QApplication> m_app;
};

} // namespace qdm::bench
