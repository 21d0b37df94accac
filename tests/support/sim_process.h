#pragma once
// corvena-sim started for a test: the emulated programmer on a pseudo-terminal.
#include <QProcess>
#include <QString>
#include <QStringList>

class SimProcess {
public:
    // Starts corvena-sim with `args` and waits for the pty path on its first
    // line. ok() tells whether it came up.
    explicit SimProcess(const QStringList& args = {});
    // Another program that prints its pty path first (corvena-avr-rig).
    SimProcess(const QString& program, const QStringList& args);
    ~SimProcess();  // SIGTERM, then kill if needed

    bool ok() const { return !pty_.isEmpty(); }
    const QString& pty() const { return pty_; }
    // Stops it and returns everything it printed after the path.
    QString stop();

private:
    QProcess process_;
    QString pty_;
    QString rest_;
};
