#pragma once
// corvena-cli against the programmer's own firmware, unmodified, running in a
// simulated ATmega328P (corvena-avr-rig) on a modelled board with a modelled
// chip in its socket; what the firmware tests share.
//
// CORVENA_TEST_FIRMWARE_ELF and CORVENA_TEST_CLI_BIN run them against
// another build of the firmware or of corvena-cli (an older one, to show
// what a test catches).

#include "support/file_bytes.h"
#include "support/sim_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fwrig {

inline QString FirmwareElf()
{
    const QByteArray other = qgetenv("CORVENA_TEST_FIRMWARE_ELF");
    return other.isEmpty() ? QStringLiteral(CORVENA_FIRMWARE_ELF) : QString::fromLocal8Bit(other);
}

inline QString CliBinary()
{
    const QByteArray other = qgetenv("CORVENA_TEST_CLI_BIN");
    return other.isEmpty() ? QStringLiteral(CORVENA_CLI_BIN) : QString::fromLocal8Bit(other);
}

struct CliRun {
    explicit CliRun(QStringList arguments, QStringList environment = {})
        : args(std::move(arguments)), env(std::move(environment))
    {
    }
    QStringList args;
    QStringList env;  // NAME=VALUE added to the command's environment
    QString program;  // "": corvena-cli
    int status = -1;  // -1: did not end within the limit
    QString out;
    QString err;
    qint64 milliseconds = 0;
};

// Runs the commands of each chain one after the other (a chain is one rig's),
// the chains side by side, and waits for all. A command that has not ended
// after two minutes is killed.
inline void RunChains(const std::vector<std::vector<CliRun*>>& chains)
{
    struct Running {
        std::unique_ptr<QProcess> process;
        QElapsedTimer since;
        std::size_t next = 0;
    };
    std::vector<Running> running(chains.size());
    const auto startNext = [&](std::size_t c) {
        Running& r = running[c];
        r.process.reset();
        if (r.next >= chains[c].size())
            return;
        r.process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVENA_PORTS"), QString());
        for (const QString& e : chains[c][r.next]->env)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        r.process->setProcessEnvironment(env);
        const CliRun& run = *chains[c][r.next];
        r.process->start(run.program.isEmpty() ? CliBinary() : run.program, run.args);
        r.since.start();
    };
    for (std::size_t c = 0; c < chains.size(); ++c)
        startNext(c);
    for (bool any = true; any;) {
        any = false;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            Running& r = running[c];
            if (!r.process)
                continue;
            any = true;
            QProcess& p = *r.process;
            CliRun& run = *chains[c][r.next];
            if (p.waitForFinished(20) || p.state() == QProcess::NotRunning) {
                run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
            } else if (r.since.elapsed() > 120000) {
                p.kill();
                p.waitForFinished(3000);
                run.status = -1;
            } else {
                continue;
            }
            run.milliseconds = r.since.elapsed();
            run.out = QString::fromUtf8(p.readAllStandardOutput());
            run.err = QString::fromUtf8(p.readAllStandardError());
            ++r.next;
            startNext(c);
        }
    }
}

// Runs the commands side by side (each on its own rig) and waits for all.
inline void RunAll(const std::vector<CliRun*>& runs)
{
    std::vector<std::vector<CliRun*>> chains;
    for (CliRun* run : runs)
        chains.push_back({run});
    RunChains(chains);
}

using file_bytes::Read;
using file_bytes::Write;

// An image with runs of FF (pages the firmware need not write) among bytes
// that differ from address to address and from page to page.
inline QByteArray Image(int size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int a = 0; a < size; ++a)
        out[a] = static_cast<char>((a % 96) >= 80 ? 0xFF : (a * 7 + a / 256 + seed) & 0xFF);
    return out;
}

// Data in the first 256 bytes of every 4 KB, FF elsewhere: each of the
// address's high bits shows in where the bytes land, and the write cycles
// (one per byte that is not FF) stay few.
inline QByteArray Sparse(int size, int seed)
{
    QByteArray out(size, '\xFF');
    for (int a = 0; a < size; a += 4096)
        for (int i = 0; i < 256 && a + i < size; ++i)
            out[a + i] = static_cast<char>((i * 13 + a / 4096 * 31 + seed) & 0x7F);
    return out;
}

// One chip in the firmware's socket, the rig on a pty; stop() ends it and
// makes its memories readable. With `lines`, the rig takes the modem lines
// of the commands run through cli() with linesEnv() from a socket.
class Rig {
public:
    Rig(const QString& dir, const QString& chip, const QStringList& extra = {}, bool lines = false)
        : prefix_(dir + QLatin1Char('/') + chip + QString::number(++count_)),
          socket_(lines ? prefix_ + QStringLiteral(".lines") : QString()),
          process_(QStringLiteral(CORVENA_AVR_RIG_BIN),
                   QStringList{"--target", chip, "--dump", prefix_, "--log", prefix_ + QStringLiteral(".log")}
                       + (lines ? QStringList{"--lines", socket_} : QStringList{}) + extra
                       + QStringList{FirmwareElf()})
    {
    }
    bool ok() const { return process_.ok(); }
    QStringList cli(const QString& chip, const QStringList& args) const
    {
        return QStringList{"--lang", "en", "--timeout", "10", "--port", process_.pty(), "--chip", chip} + args;
    }
    const QString& pty() const { return process_.pty(); }
    // The environment that passes the command's modem lines to the rig.
    QStringList linesEnv() const
    {
        QStringList env{QStringLiteral("LD_PRELOAD=") + QStringLiteral(CORVENA_RIG_LINES_LIB),
                        QStringLiteral("CORVENA_RIG_LINES=") + socket_};
        // A sanitized build wants its runtime first; the library only passes
        // calls on.
        QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        env << QStringLiteral("ASAN_OPTIONS=") + asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0";
        return env;
    }
    // Ends the rig; returns what it printed after the terminal's path.
    QString stop()
    {
        if (!stopped_)
            printed_ = process_.stop();
        stopped_ = true;
        return printed_;
    }
    QByteArray flash() const { return Read(prefix_ + ".flash"); }
    QByteArray eeprom() const { return Read(prefix_ + ".eeprom"); }
    QByteArray config() const { return Read(prefix_ + ".config").trimmed(); }
    QString log() const { return QString::fromLatin1(Read(prefix_ + ".log")); }

private:
    static inline int count_ = 0;
    QString prefix_;
    QString socket_;
    SimProcess process_;
    bool stopped_ = false;
    QString printed_;
};

class FirmwareTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

#define START_RIG(name, ...)                   \
    fwrig::Rig name(dir_.path(), __VA_ARGS__); \
    ASSERT_TRUE(name.ok()) << "corvena-avr-rig did not start"

} // namespace fwrig
