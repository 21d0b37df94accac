/*
 * The constructor starts the child and reads its standard output up to the first newline, which
 * splits the pty path from everything later. A failed start, a missing line or a path that does
 * not exist leaves `pty_` empty, which ok() reports.
 */
#include "support/sim_process.h"

#include <QElapsedTimer>
#include <QFile>

#ifndef CORVENA_SIM_BIN
#error "CORVENA_SIM_BIN must name the corvena-sim program"
#endif

SimProcess::SimProcess(const QStringList& args) : SimProcess(QStringLiteral(CORVENA_SIM_BIN), args) {}

SimProcess::SimProcess(const QString& program, const QStringList& args)
{
    process_.setProgram(program);
    process_.setArguments(args);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(5000))
        return;
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains('\n') && waited.elapsed() < 5000) {
        // A quiet 100 ms is no failure while the child runs; the loop just waits again, within
        // five seconds overall.
        if (!process_.waitForReadyRead(100) && process_.state() != QProcess::Running)
            break;
        out += process_.readAllStandardOutput();
    }
    const qsizetype nl = out.indexOf('\n');
    if (nl < 0)
        return;
    const QString path = QString::fromLocal8Bit(out.left(nl)).trimmed();
    if (QFile::exists(path))
        pty_ = path;
    // One read may bring more than the first line; the surplus is kept for stop() to return.
    rest_ = QString::fromLocal8Bit(out.mid(nl + 1));
}

QString SimProcess::stop()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        // A sanitized build checks for leaks on its way out, which on a busy
        // machine takes seconds; what it prints last is wanted.
        if (!process_.waitForFinished(20000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    rest_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
    return rest_;
}

SimProcess::~SimProcess()
{
    stop();
}
