// The rig's serial line against the 57600 baud it stands for (10 bits a
// character: 173.6 us): corvena-cli reads an ATtiny13's flash (512 words,
// four characters each, back to back) through the firmware in
// corvena-avr-rig on each board, and the rig reports the simulated time from
// one character to the next within a burst, each way. Prints a table.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

#if defined(CORVENA_AVR_RIG_BIN) && defined(CORVENA_FIRMWARE_ELF) && defined(CORVENA_CLI_BIN)

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("| Board | Bridge's rate | To the host | From the host | Nominal (57600) | Read of 512 words |\n"
                "|---|---|---|---|---|---|\n");
    const std::pair<const char*, const char*> boards[] = {
        {"direct", "57600"}, {"uno", "58824"}, {"ch340", "57600"}, {"ftdi", "57554"}};
    for (const auto& [board, rate] : boards) {
        QProcess rig;
        rig.start(QStringLiteral(CORVENA_AVR_RIG_BIN),
                  {"--target", "ATTiny13", "--board", board, QStringLiteral(CORVENA_FIRMWARE_ELF)});
        if (!rig.waitForReadyRead(5000)) {
            std::fprintf(stderr, "corvena-avr-rig did not start\n");
            return 1;
        }
        const QString pty = QString::fromLocal8Bit(rig.readLine()).trimmed();
        QElapsedTimer t;
        t.start();
        QProcess cli;
        cli.start(QStringLiteral(CORVENA_CLI_BIN), {"-q", "--port", pty, "--chip", "ATTiny13", "read",
                                                    dir.filePath(QStringLiteral("%1.bin").arg(board)), "--force"});
        cli.waitForFinished(120000);
        const double seconds = t.elapsed() / 1000.0;
        rig.terminate();
        rig.waitForFinished(5000);
        const QString printed = QString::fromLocal8Bit(rig.readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("bursts, ([0-9.]+) us each; \\d+ from the host, ([0-9.]+) us each"))
                .match(printed);
        std::printf("| %s | %s | %s us | %s us | 173.6 us | %.2f s%s |\n", board, rate,
                    qPrintable(m.captured(1)), qPrintable(m.captured(2)), seconds,
                    cli.exitCode() == 0 ? "" : " (failed)");
    }
    return 0;
}

#else

int main()
{
    std::printf("bench_rig_line: the rig or the firmware is not built here\n");
    return 0;
}

#endif
