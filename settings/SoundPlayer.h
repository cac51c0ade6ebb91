// Plays the sound files of the options (`Session::SoundRequested`) with a player
// program of the system: the first of `Programs` that exists ("aplay",
// then "paplay"), started with the file as its only argument, without a
// shell and without waiting for it. A new sound stops the one still
// playing. When no player exists or playing fails, the status bar says so
// once per run; nothing else happens.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <string>

class QProcess;

namespace qdm {

class Session;

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // Programs: names looked up on the search path, or paths.
    explicit SoundPlayer(Session &S,
                         QStringList Programs = {QStringLiteral("aplay"), QStringLiteral("paplay")},
                         QObject *parent = nullptr);
    ~SoundPlayer() override;

    // FileName: Windows-1251; played as it is (the session has checked that
    // the file exists).
    void Play(const std::string &FileName);
    // True once a failure has been shown.
    bool FailureShown() const { return m_failureShown; }

private:
    QString PlayerProgram() const;
    void StopCurrent();
    void ReportFailure(const std::string &Text);

    Session &m_session;
    QStringList m_programs;
    QPointer<QProcess> m_current;
    bool m_failureShown = false;
};

} // namespace qdm
