// The program home of a window benchmark: the offscreen platform, and a
// temporary home (the log, the settings, the cache) unless QDM_HOME names
// one. Made first thing in `main`, before the application.
#pragma once

#include "core/ExeDir.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace qdm::bench {

class UiBenchHome {
public:
    UiBenchHome() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
    // After the application exists: the home chosen, with its cache directory.
    void Use()
    {
        if (qEnvironmentVariableIsEmpty("QDM_HOME"))
            qputenv("QDM_HOME", m_home.path().toLocal8Bit());
        InitExeDir();
        QDir().mkpath(QString::fromLocal8Bit(qgetenv("QDM_HOME")) + QStringLiteral("/qdmcache"));
    }

private:
    QTemporaryDir m_home;
};

} // namespace qdm::bench
