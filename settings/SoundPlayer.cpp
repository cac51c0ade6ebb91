/*
 * Runs one external player process per sound request from the Session. The constructor connects
 * SoundRequested to Play. Play stops any running process through StopCurrent, finds the player
 * with PlayerProgram, and starts a new QProcess without waiting, tracking it in m_current; the
 * QPointer clears itself once the process is deleted. Failures from either process signal go
 * through ReportFailure.
 */
#include "settings/SoundPlayer.h"

#include "core/Session.h"
#include "core/Win1251.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qdm {

SoundPlayer::SoundPlayer(Session &S, QStringList Programs, QObject *parent)
    : QObject(parent), m_session(S), m_programs(std::move(Programs))
{
    connect(&S, &Session::SoundRequested, this, &SoundPlayer::Play);
}

SoundPlayer::~SoundPlayer()
{
    StopCurrent();
}

QString SoundPlayer::PlayerProgram() const
{
    // Entries containing '/' are taken as paths and must be executable, while other entries are
    // searched on PATH. The first match wins; an empty string means none was found.
    for (const QString &p : m_programs) {
        if (p.contains(QLatin1Char('/'))) {
            if (QFileInfo(p).isExecutable())
                return p;
        } else if (const QString found = QStandardPaths::findExecutable(p); !found.isEmpty()) {
            return found;
        }
    }
    return {};
}

void SoundPlayer::Play(const std::string &FileName)
{
    StopCurrent();
    const QString program = PlayerProgram();
    if (program.isEmpty()) {
        ReportFailure("Звук не воспроизводится: не найдена программа aplay или paplay"_w);
        return;
    }
    auto *p = new QProcess(this);
    p->setProgram(program);
    p->setArguments({QString::fromStdString(WinToUtf8(FileName))});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    const std::string failure = "Не удалось воспроизвести звук "_w + FileName;
    // A failing process can emit both errorOccurred and finished, and ReportFailure's flag keeps
    // this to one message.
    connect(p, &QProcess::errorOccurred, this, [this, p, failure](QProcess::ProcessError) {
        ReportFailure(failure);
        p->deleteLater();
    });
    connect(p, &QProcess::finished, this, [this, p, failure](int code, QProcess::ExitStatus st) {
        if (st != QProcess::NormalExit || code != 0)
            ReportFailure(failure);
        p->deleteLater();
    });
    m_current = p;
    p->start();
}

void SoundPlayer::StopCurrent()
{
    QProcess *p = m_current;
    m_current = nullptr;
    if (!p)
        return;
    // A sound stopped on purpose is no failure.
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        // Waits at most 1000 ms for the killed process.
        p->waitForFinished(1000);
    }
    p->deleteLater();
}

void SoundPlayer::ReportFailure(const std::string &Text)
{
    // m_failureShown is never reset, so only the first failure of this player reaches the status
    // bar.
    if (m_failureShown)
        return;
    m_failureShown = true;
    m_session.ShowStatus(Text, 0);
}

} // namespace qdm
