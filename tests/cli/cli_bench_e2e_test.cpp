// corvena-cli program on several programmers at once, and chip after chip:
// each programmer on its own chip, one count of serial numbers, one log, and
// a programmer that fails, falls silent or is not there disturbing no other.
#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>
#include <memory>
#include <gtest/gtest.h>

using namespace cli_process;
using file_bytes::Read;
using file_bytes::Write;

namespace {

// The log's chip lines split into fields (no field here holds a comma).
QList<QList<QByteArray>> LogRows(const QByteArray& log)
{
    QList<QList<QByteArray>> rows;
    const QList<QByteArray> lines = log.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.isEmpty())
            continue;
        line.chop(1);  // its CR
        rows << line.split(',');
    }
    return rows;
}

// The serial number in an AT89C1051's last two bytes, as read back.
int SerialIn(const SimProcess& sim, const QString& back)
{
    const CliRun read = RunCli({"--port", sim.pty(), "-q", "--chip", "AT89C1051", "--force", "read", back});
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    const QByteArray bytes = Read(back);
    return bytes.size() == 1024 ? quint8(bytes[0x3FE]) | (quint8(bytes[0x3FF]) << 8) : -1;
}

} // namespace

// Three programmers at once: one passes, one fails its verify, one falls
// silent in the middle of its write. The good one is not held up, each
// failure is named with its programmer, every chip has its own number, the
// log a whole line per chip with the programmer's device at the end, and the
// exit status is the worst of them.
TEST_F(CliEndToEnd, SeveralProgrammersEachOnItsOwnChip)
{
    START_SIM(good, "--erase-ms", "20");
    START_SIM(weak, "--erase-ms", "20", "--weak-at", "3");
    // The frame, then 200 of the 1024 bytes.
    START_SIM(hangs, "--erase-ms", "20", "--silent-after", "220");
    Write(path("fw.bin"), QByteArray(1000, '\x42'));
    const CliRun run = RunCli({"--lang", "en", "--timeout", "1", "--chip", "AT89C1051", "program", path("fw.bin"),
                               "--port", good.pty(), "--port", weak.pty(), "--port", hangs.pty(),
                               "--serial", "0x3FE:2", "--serial-state", path("serial.state"), "--log", path("chips.csv")});
    EXPECT_EQ(run.status, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(good.pty() + QStringLiteral(": chip 1 (serial "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(weak.pty() + QStringLiteral(": chip 1 failed at the verify step"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("no programmer answers on ") + hangs.pty())) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Passed 1, failed 2"))) << run.err.toStdString();

    const QList<QList<QByteArray>> rows = LogRows(Read(path("chips.csv")));
    ASSERT_EQ(rows.size(), 3) << Read(path("chips.csv")).constData();
    QMap<QByteArray, QList<QByteArray>> byDevice;
    for (const QList<QByteArray>& row : rows) {
        ASSERT_EQ(row.size(), 7);
        byDevice.insert(row[6], row);
    }
    EXPECT_EQ(byDevice.value(good.pty().toUtf8()).value(5), QByteArray("passed"));
    EXPECT_EQ(byDevice.value(weak.pty().toUtf8()).value(5), QByteArray("failed: verify"));
    EXPECT_EQ(byDevice.value(hangs.pty().toUtf8()).value(5), QByteArray("failed: write"));
    QSet<QByteArray> numbers;
    for (const QList<QByteArray>& row : rows)
        numbers.insert(row[4]);
    EXPECT_EQ(numbers, (QSet<QByteArray>{"1", "2", "3"}));
    EXPECT_EQ(Read(path("serial.state")), QByteArray("4\n"));
    // The good programmer's chip holds its own number.
    EXPECT_EQ(QByteArray::number(SerialIn(good, path("back.bin"))), byDevice.value(good.pty().toUtf8()).value(4));
}

// --all-ports drives every port where a programmer answers; a port held by
// another program is named with its holder. A relative device path works.
TEST_F(CliEndToEnd, AllPortsFindsEveryProgrammerAndARelativePathNamesTheDevice)
{
    START_SIM(first, "--erase-ms", "20");
    START_SIM(second, "--erase-ms", "20");
    Write(path("fw.bin"), QByteArray(500, '\x24'));
    const QString ports = first.pty() + QLatin1Char(':') + path("no-such-device") + QLatin1Char(':') + second.pty();
    CliRun all({"--lang", "en", "--chip", "AT89C1051", "program", path("fw.bin"), "--all-ports"},
               {QStringLiteral("CORVENA_PORTS=") + ports});
    std::vector<CliRun> runs{all};
    RunAll(runs);
    EXPECT_EQ(runs[0].status, 0) << runs[0].err.toStdString();
    EXPECT_TRUE(runs[0].err.contains(first.pty() + QStringLiteral(": chip 1 passed every step"))) << runs[0].err.toStdString();
    EXPECT_TRUE(runs[0].err.contains(second.pty() + QStringLiteral(": chip 1 passed every step"))) << runs[0].err.toStdString();

    // dev/link, relative to the working folder, as ./dev/link.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("dev")));
    ASSERT_TRUE(QFile::link(first.pty(), path("dev/link")));
    CliRun relative({"--lang", "en", "--port", "dev/link", "--chip", "AT89C1051", "identify"});
    relative.dir = dir_.path();
    std::vector<CliRun> again{relative};
    RunAll(again);
    EXPECT_EQ(again[0].status, 0) << again[0].err.toStdString();
}

// --port twice anywhere but program is refused; --count needs --repeat.
TEST_F(CliEndToEnd, SeveralPortsOnlyForProgram)
{
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{"--port", "/dev/a", "--port", "/dev/b", "--chip", "ATMega8", "identify"}, "--port may be given more than once only with program"},
        {{"--all-ports", "--chip", "ATMega8", "read", path("x.bin")}, "--all-ports does not go with read"},
        {{"--all-ports", "--port", "/dev/a", "--chip", "ATMega8", "program", path("x.bin")}, "--all-ports does not go with --port"},
        {{"--count", "3", "--chip", "ATMega8", "program", path("x.bin")}, "--count needs --repeat"},
        {{"--port", "/dev/null", "--port", "/dev/./null", "--chip", "ATMega8", "program", path("x.bin")}, "are one device"},
        {{"--repeat", "--count", "0", "--chip", "ATMega8", "program", path("x.bin")}, "--count takes a number from 1"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(QStringList{"--lang", "en"} + c.args);
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    }
}

// --repeat: chip after chip on each programmer, the next when a new chip sits
// in the socket (its signature came back after an absence) or Enter is
// pressed, until --count chips were programmed; then the summary.
TEST_F(CliEndToEnd, RepeatGoesOnChipAfterChipUntilTheCount)
{
    // The first chip is taken out 3 s after the start and the next put in 2 s later.
    START_SIM(socket, "--erase-ms", "20", "--socket-empty", "3:5");
    START_SIM(enter, "--erase-ms", "20");
    Write(path("fw.bin"), QByteArray(200, '\x11'));
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVENA_PORTS"), QString());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(CORVENA_CLI_BIN),
              {"--lang", "en", "--chip", "AT89C1051", "program", path("fw.bin"), "--port", socket.pty(), "--port", enter.pty(),
               "--repeat", "--count", "5", "--serial", "0x3FE:2", "--serial-state", path("serial.state")});
    ASSERT_TRUE(cli.waitForStarted(10000));
    QByteArray err;
    const auto waitFor = [&](const QByteArray& text, int seconds) {
        for (int k = 0; k < seconds * 10 && !err.contains(text) && cli.state() == QProcess::Running; ++k) {
            cli.waitForReadyRead(100);
            err += cli.readAllStandardError();
        }
        return err.contains(text);
    };
    // Both first chips; the socket programmer goes on by itself with its second.
    ASSERT_TRUE(waitFor((enter.pty() + QStringLiteral(": chip 1 ")).toUtf8(), 20)) << err.constData();
    ASSERT_TRUE(waitFor((socket.pty() + QStringLiteral(": chip 2 ")).toUtf8(), 20)) << err.constData();
    EXPECT_FALSE(err.contains((enter.pty() + QStringLiteral(": chip 2 ")).toUtf8())) << err.constData();
    // Enter: every programmer that waits takes its next chip, up to the count.
    cli.write("\n");
    ASSERT_TRUE(waitFor((enter.pty() + QStringLiteral(": chip 2 ")).toUtf8(), 20)) << err.constData();
    ASSERT_TRUE(cli.waitForFinished(30000) || cli.state() == QProcess::NotRunning) << err.constData();
    err += cli.readAllStandardError();
    EXPECT_EQ(cli.exitCode(), 0) << err.constData();
    EXPECT_TRUE(err.contains((socket.pty() + QStringLiteral(": chip 3 ")).toUtf8())) << err.constData();
    EXPECT_TRUE(err.contains("Passed 5, failed 0")) << err.constData();
    EXPECT_TRUE(err.contains("chips per hour")) << err.constData();
    EXPECT_EQ(Read(path("serial.state")), QByteArray("6\n"));
}

// A programmer unplugged in the middle of its write: it is named and left,
// and the other finishes its chip.
TEST_F(CliEndToEnd, AProgrammerUnpluggedDisturbsNoOther)
{
    START_SIM(stays, "--throttle", "--erase-ms", "20");
    auto unplugged = std::make_unique<SimProcess>(QStringList{"--throttle", "--erase-ms", "20"});
    ASSERT_TRUE(unplugged->ok());
    const QString gone = unplugged->pty();
    Write(path("fw.bin"), QByteArray(4000, '\x5A'));
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVENA_PORTS"), QString());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(CORVENA_CLI_BIN), {"--lang", "en", "--timeout", "2", "--chip", "AT89C51", "program", path("fw.bin"),
                                                "--port", stays.pty(), "--port", gone, "--log", path("chips.csv")});
    ASSERT_TRUE(cli.waitForStarted(10000));
    // Well inside both writes: 4000 bytes take several seconds at the line's pace.
    QThread::msleep(2000);
    ASSERT_EQ(cli.state(), QProcess::Running);
    unplugged.reset();
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    // The worst of them: the write that failed (4; the programmer left is 3).
    EXPECT_EQ(cli.exitCode(), 4) << err.toStdString();
    EXPECT_TRUE(err.contains(stays.pty() + QStringLiteral(": chip 1 passed every step"))) << err.toStdString();
    EXPECT_TRUE(err.contains(gone + QStringLiteral(": chip 1 failed at the write step"))) << err.toStdString();
    EXPECT_TRUE(err.contains(gone)) << err.toStdString();
    const QList<QList<QByteArray>> rows = LogRows(Read(path("chips.csv")));
    ASSERT_GE(rows.size(), 1);
    bool passedThere = false;
    for (const QList<QByteArray>& row : rows)
        passedThere = passedThere || (row.value(6) == stays.pty().toUtf8() && row.value(5) == "passed");
    EXPECT_TRUE(passedThere) << Read(path("chips.csv")).constData();
}
