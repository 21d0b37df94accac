#pragma once
// Running corvena-cli as a shell runs it, for the tests of the command line:
// several commands at once, one started inside its transfer, and the fixture
// with a folder of its own and the emulator on a pseudo-terminal.
#include "support/file_bytes.h"
#include "support/sim_process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cli_process {

struct CliRun {
    CliRun(QStringList arguments, QStringList environment = {}) : args(std::move(arguments)), env(std::move(environment)) {}
    QStringList args;
    QStringList env;  // "NAME=value" on top of CORVENA_PORTS="" (no port of the machine)
    int status = -1;  // -1: did not end by itself within the limit
    QString dir;      // the working folder ("" keeps the test's)
    QString out;
    QString err;
};

// Runs every command at once (they are independent) and waits for all.
inline void RunAll(std::vector<CliRun>& runs)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (CliRun& run : runs) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVENA_PORTS"), QString());
        for (const QString& e : run.env)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        p->setProcessEnvironment(env);
        if (!run.dir.isEmpty())
            p->setWorkingDirectory(run.dir);
        p->start(QStringLiteral(CORVENA_CLI_BIN), run.args);
        processes.push_back(std::move(p));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        QProcess& p = *processes[i];
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(3000);
            runs[i].status = -1;
        } else {
            runs[i].status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        }
        runs[i].out = QString::fromUtf8(p.readAllStandardOutput());
        runs[i].err = QString::fromUtf8(p.readAllStandardError());
    }
}

inline CliRun RunCli(QStringList args, QStringList env = {})
{
    std::vector<CliRun> runs{CliRun(std::move(args), std::move(env))};
    RunAll(runs);
    return runs.front();
}

// Starts corvena-cli with `args` (a transfer at the line's pace, several
// seconds long) and returns once it is well inside the transfer: 0.8 s after
// it said it found the programmer. What it printed so far is in `err`.
inline void StartInsideTheTransfer(QProcess& cli, const QStringList& args, QByteArray& err)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVENA_PORTS"), QString());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(CORVENA_CLI_BIN), args);
    if (!cli.waitForStarted(10000))
        return;
    cli.setReadChannel(QProcess::StandardError);
    while (!err.contains("Programmer on") && cli.state() == QProcess::Running) {
        cli.waitForReadyRead(100);
        err += cli.readAllStandardError();
    }
    QThread::msleep(800);
}

class CliEndToEnd : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // corvena-sim with `args`, its pty as --port.
    QStringList on(const SimProcess& sim, QStringList args) const
    {
        return QStringList{QStringLiteral("--port"), sim.pty()} + args;
    }
    QTemporaryDir dir_;
};

#define START_SIM(name, ...)                                      \
    SimProcess name(QStringList{__VA_ARGS__});                    \
    ASSERT_TRUE(name.ok()) << "corvena-sim did not start"

} // namespace cli_process
