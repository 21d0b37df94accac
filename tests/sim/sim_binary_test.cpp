// corvena-sim as a process: its pseudo-terminal answers like the programmer.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads from fd until `want` bytes came or `limitMs` of silence passed.
QByteArray ReadUntil(int fd, qsizetype want, int limitMs)
{
    // Returns what has come so far when the wait ends, so a short answer shows up in the caller's
    // comparison instead of hanging the test.
    QByteArray got;
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        // The full `limitMs` applies to each wait, so an answer that trickles in may take longer
        // than that in total.
        const int r = ::poll(&p, 1, limitMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        char buf[256];
        // Asks for a bufferful, not just what is left of `want`: surplus bytes that came along are
        // returned too and make an exact comparison fail.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, n);
    }
    return got;
}

// The caller closes the descriptor; -1 means the device did not open. O_NOCTTY keeps the terminal
// from becoming the test's controlling terminal. Raw mode matters because a cooked terminal holds
// input back until a line ends, and with ICRNL set turns "ok\r\n" into "ok\n\n".
int OpenRaw(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Runs one simulator per test: start() leaves the device path in `path`, and stop() checks the
// orderly end.
class SimProcess : public ::testing::Test {
protected:
    void start(const QStringList& args)
    {
        proc.setProgram(QStringLiteral(CORVENA_SIM_BIN));
        proc.setArguments(args);
        proc.start();
        ASSERT_TRUE(proc.waitForStarted(10000)) << proc.errorString().toStdString();
        // Output can arrive in pieces, so this waits for a whole line before the path is read.
        while (!proc.canReadLine())
            ASSERT_TRUE(proc.waitForReadyRead(10000)) << "no device path printed";
        path = proc.readLine().trimmed();
        ASSERT_TRUE(path.startsWith("/dev/")) << path.constData();
    }
    // SIGTERM, not QProcess::kill(), which sends SIGKILL: a normal exit with code 0 shows that the
    // program handled the signal itself.
    void stop()
    {
        ::kill(static_cast<pid_t>(proc.processId()), SIGTERM);
        ASSERT_TRUE(proc.waitForFinished(10000));
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc.exitCode(), 0);
    }
    // A failed ASSERT leaves the test before stop(), so a process still running is killed here.
    void TearDown() override
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }

    QProcess proc;
    QByteArray path;
};

TEST_F(SimProcess, ProbeOverThePseudoTerminalThenStopsOnSigterm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("received.log");
    start({"--log", log, "--print-received-on-exit"});

    const int fd = OpenRaw(path);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, "T", 1), 1);
    EXPECT_EQ(ReadUntil(fd, 2, 5000), "OK");

    // Each "N" fetches one byte as two hex characters, so two of them give the four awaited below.
    const QByteArray read = QByteArray("A") + QByteArray::fromHex("0301010000") + "NN";
    ASSERT_EQ(::write(fd, read.constData(), size_t(read.size())), read.size());
    // A one-byte read of an untouched 24C02: its byte 0 (00), then past the end.
    EXPECT_EQ(ReadUntil(fd, 4, 5000), "00FF");
    ::close(fd);
    stop();

    // Read only after stop(), since the record is printed on exit. "T" is 54, "A" 41 and each "N"
    // 4E, around the five frame bytes.
    const QByteArray out = proc.readAllStandardOutput();
    EXPECT_TRUE(out.contains("received: 544103010100004E4E")) << out.constData();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Line breaks are dropped, so the check holds however the log splits the bytes.
    EXPECT_EQ(f.readAll().replace("\n", ""), "544103010100004E4E");
}

TEST_F(SimProcess, KnobsFromTheCommandLine)
{
    start({"--ok-reply", "ok", "--ok-line-end", "--signature", "1E9502"});
    const int fd = OpenRaw(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "T", 1), 1);
    EXPECT_EQ(ReadUntil(fd, 4, 5000), "ok\r\n");
    const QByteArray sig = QByteArray("E") + QByteArray::fromHex("0D08002000");
    ASSERT_EQ(::write(fd, sig.constData(), size_t(sig.size())), sig.size());
    // Three signature bytes come back as six hex characters.
    EXPECT_EQ(ReadUntil(fd, 6, 5000), "1E9502");
    ::close(fd);

    // A client that went away leaves the device usable for the next one.
    const int again = OpenRaw(path);
    ASSERT_GE(again, 0);
    ASSERT_EQ(::write(again, "T", 1), 1);
    EXPECT_EQ(ReadUntil(again, 4, 5000), "ok\r\n");
    ::close(again);
    stop();
}

TEST(SimBinary, HelpAndBadOptions)
{
    QProcess help;
    help.start(QStringLiteral(CORVENA_SIM_BIN), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* option : {"--delay-ms", "--silent", "--lower-case", "--garbage", "--ok-line-end",
                               "--erase-fails", "--erase-silent", "--fail-at", "--signature",
                               "--throttle", "--lock-nok", "--log", "--print-received-on-exit"})
        EXPECT_TRUE(text.contains(option)) << option;

    QProcess bad;
    bad.start(QStringLiteral(CORVENA_SIM_BIN), {"--delay-ms", "soon"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 2);
}

}  // namespace
