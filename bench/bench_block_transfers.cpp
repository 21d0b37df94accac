// Protocol 1 against block transfers with the open firmware, through the rig
// on an Uno's bridge (the host's 57600 runs at 58824 there): an ATMega8
// written with verify (8 KB), a 24C256 read (32 KB). Each in one run, as
// ratios: blocks against protocol 1, and blocks against what the line and the
// chip allow at best (the bytes at the line's rate, the datasheet's page
// write times), with the breakdown. Prints a table.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

#if defined(CORVENA_AVR_RIG_BIN) && defined(CORVENA_FIRMWARE_ELF) && defined(CORVENA_CLI_BIN)

namespace {

constexpr double kLineRate = 58824;  // the Uno's ATmega16U2 at "57600"
constexpr double kCharSeconds = 10.0 / kLineRate;

struct Case {
    const char* name;
    const char* chip;
    QStringList command;  // after the chip; %1: the folder
    QStringList rig;      // rig options beyond target and board
    double bestSeconds;   // what the line and the chip allow
    const char* breakdown;
};

// Seconds from starting corvena-cli to its end, or -1 when it failed.
double Run(const QTemporaryDir& dir, const Case& c, bool classic)
{
    QProcess rig;
    rig.start(QStringLiteral(CORVENA_AVR_RIG_BIN),
              QStringList{"--target", c.chip, "--board", "uno"} + c.rig + QStringList{CORVENA_FIRMWARE_ELF});
    if (!rig.waitForReadyRead(5000))
        return -1;
    const QString pty = QString::fromLocal8Bit(rig.readLine()).trimmed();
    QStringList args{"-q", "--port", pty, "--chip", c.chip};
    if (classic)
        args << "--classic-protocol";
    for (const QString& a : c.command)
        args << QString(a).replace(QStringLiteral("%1"), dir.path());
    QElapsedTimer t;
    t.start();
    QProcess cli;
    cli.start(QStringLiteral(CORVENA_CLI_BIN), args);
    cli.waitForFinished(600000);
    const double seconds = t.elapsed() / 1000.0;
    rig.terminate();
    rig.waitForFinished(5000);
    if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
        std::fprintf(stderr, "%s%s failed: %s\n", c.name, classic ? " (protocol 1)" : "",
                     cli.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    {
        QFile image(dir.filePath("image.bin"));
        image.open(QIODevice::WriteOnly);
        QByteArray bytes(8192, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 13 + 7) & 0xFF);
        image.write(bytes);
    }
    // ATMega8: 8192 bytes to the board and 8192 back (the verify), 128 pages
    // of 64 bytes at 4.5 ms each (tWD_FLASH).
    const double megaBest = 2 * 8192 * kCharSeconds + 128 * 0.0045;
    // 24C256: 32768 bytes to the host.
    const double serialBest = 32768 * kCharSeconds;
    const Case cases[] = {
        {"ATMega8 write with verify", "ATMega8", {"write", "%1/image.bin"}, {}, megaBest,
         "2 x 8192 bytes at 58824 baud 2.79 s + 128 pages x 4.5 ms 0.58 s"},
        {"24C256 read", "24C256", {"read", "%1/serial.bin", "--force"}, {}, serialBest,
         "32768 bytes at 58824 baud 5.57 s"},
    };
    std::printf("| Transfer (--board uno) | Protocol 1 | Blocks | Blocks / protocol 1 | Best the line and chip allow | Blocks / best |\n"
                "|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        const double classic = Run(dir, c, true);
        const double blocks = Run(dir, c, false);
        std::printf("| %s | %.1f s | %.1f s | %.3f | %.2f s (%s) | %.2f |\n", c.name, classic, blocks,
                    classic > 0 ? blocks / classic : 0.0, c.bestSeconds, c.breakdown,
                    blocks > 0 ? blocks / c.bestSeconds : 0.0);
        std::fflush(stdout);
    }
    return 0;
}

#else

int main()
{
    std::printf("bench_block_transfers: the rig or the firmware is not built here\n");
    return 0;
}

#endif
