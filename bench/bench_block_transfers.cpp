// Protocol 1 against block transfers with the open firmware, through the rig
// on an Uno's bridge (the host's 57600 runs at 58824 there): an ATMega8
// written with verify (8 KB; on its factory 1 MHz oscillator, and on 8 MHz),
// a 24C256 read (32 KB). The window's own operations on the rig's port, in
// one run on one rig: protocol 1 at 57600, blocks at 57600, and blocks on the
// faster line agreed after the identification (1000000 baud), each timed
// from the operation's start to its end; as ratios: blocks against protocol
// 1, and blocks on the faster line against what that line and the chip allow
// at best, with the breakdown. Prints a table.
#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "link/clock.h"
#include "link/port_map.h"
#include "link/qt_serial_line.h"
#include "ops/operations.h"
#include "ops/programmer_session.h"
#include "ops/script_front_end.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#if defined(CORVENA_AVR_RIG_BIN) && defined(CORVENA_FIRMWARE_ELF)

namespace {

constexpr double kLineRate = 58824;  // the Uno's ATmega16U2 at "57600"
constexpr double kCharSeconds = 10.0 / kLineRate;
constexpr double kFastCharSeconds = 10.0 / 1e6;  // the agreed 1000000 baud, exact on the 16U2

struct Case {
    const char* name;
    const char* chip;
    QStringList rig;     // rig options beyond target and board
    bool write;          // a write with verify; else a read
    double bestSeconds;  // what the line and the chip allow
    QString breakdown;
};

QByteArray Image(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + 7) & 0xFF);
    return bytes;
}

struct Seconds {
    double classic = -1;     // protocol 1 at 57600
    double blocks = -1;      // blocks at 57600
    double fastBlocks = -1;  // blocks on the agreed faster line
    int baud = 0;            // the rate agreed
};

// The operation's seconds each way; -1 for a run that failed.
Seconds Run(const Case& c)
{
    Seconds seconds;
    QProcess rig;
    rig.start(QStringLiteral(CORVENA_AVR_RIG_BIN),
              QStringList{"--target", c.chip, "--board", "uno"} + c.rig + QStringList{CORVENA_FIRMWARE_ELF});
    if (!rig.waitForReadyRead(5000))
        return seconds;
    QString pty;
    while (!pty.startsWith(QLatin1String("/dev/")) && rig.canReadLine())
        pty = QString::fromLocal8Bit(rig.readLine()).trimmed();
    const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
    SteadyClock clock;
    QtEventPump pump;
    QtSerialLine port(PortMap({pty}));
    ProgrammerSession session(port, clock, pump);
    ScriptFrontEnd front;
    session.attach(front, 10.0);
    session.selection().selectGroup(QString::fromLatin1(chip->group));
    session.selection().selectChipPosition(chip->position);
    session.selection().setVerifyTicked(true);
    if (!port.open(1))
        return seconds;
    struct Way {
        bool classic;
        int maxBaud;
        double* into;
        const char* name;
    };
    const Way ways[] = {
        {true, 57600, &seconds.classic, "protocol 1"},
        {false, 57600, &seconds.blocks, "blocks at 57600"},
        {false, 1000000, &seconds.fastBlocks, "blocks on the faster line"},
    };
    for (const Way& way : ways) {
        session.settle();
        session.link().setClassicProtocol(way.classic);
        session.link().setMaxBaud(way.maxBaud);
        // The handshake agrees the line's rate for the way asked.
        session.connect();
        session.buffer().text = c.write ? Image(int(chip->flashSize)).toHex().toUpper() : QByteArray();
        QElapsedTimer t;
        t.start();
        const std::optional<OperationResult> r = session.run(c.write ? WriteChip : ReadChip);
        const double elapsed = t.elapsed() / 1000.0;
        const bool ok = r && r->ok() && (!c.write || r->verifiedSame.value_or(false));
        if (!ok)
            std::fprintf(stderr, "%s (%s) failed: %s\n", c.name, way.name, qPrintable(front.said));
        *way.into = ok ? elapsed : -1;
        if (way.maxBaud > 57600)
            seconds.baud = port.baudRate();
    }
    port.close();
    rig.terminate();
    rig.waitForFinished(5000);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double line = 8192 * kFastCharSeconds;
    const double pages = 128 * 0.0045;  // 128 pages of 64 bytes, tWD_FLASH 4.5 ms
    // SCK as the firmware sets it for the chip's clock (each phase more than
    // two of the chip's clocks): 125 kHz on its factory 1 MHz, 1 MHz on 8 MHz;
    // 32 bits a byte. The firmware reads and loads the chip while the line
    // carries the next bytes: the slower of the two counts.
    const double isp1 = 8192 * 32 / 125e3;
    const double isp8 = 8192 * 32 / 1e6;
    // The 24Cxx bus at 100 kHz: nine clocks a byte.
    const double twi = 32768 * 9 / 100e3;
    const Case cases[] = {
        {"ATMega8 (1 MHz) write with verify", "ATMega8", {}, true, 2 * std::max(line, isp1) + pages,
         QStringLiteral("2 x 8192 bytes at SCK 125 kHz %1 s (the line: 2 x %2 s) + 128 pages x 4.5 ms %3 s")
             .arg(2 * isp1, 0, 'f', 2).arg(line, 0, 'f', 2).arg(pages, 0, 'f', 2)},
        {"ATMega8 (8 MHz) write with verify", "ATMega8", {"--fuses", "FF,E4,D9"}, true, 2 * std::max(line, isp8) + pages,
         QStringLiteral("2 x 8192 bytes at SCK 1 MHz %1 s (the line: 2 x %2 s) + 128 pages x 4.5 ms %3 s")
             .arg(2 * isp8, 0, 'f', 2).arg(line, 0, 'f', 2).arg(pages, 0, 'f', 2)},
        {"24C256 read", "24C256", {}, false, std::max(twi, 32768 * kFastCharSeconds),
         QStringLiteral("32768 bytes on the 100 kHz bus %1 s (the line: %2 s)")
             .arg(twi, 0, 'f', 2).arg(32768 * kFastCharSeconds, 0, 'f', 2)},
    };
    std::printf("| Operation (rig, `--board uno`) | Protocol 1 | Blocks at 57600 | Blocks, faster line | Faster line / protocol 1 "
                "| Best the faster line and the chip allow | Faster line / best |\n"
                "|---|---|---|---|---|---|---|\n");
    // An argument picks the cases whose name holds it ("8 MHz").
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Case& c : cases) {
        if (!QString::fromLatin1(c.name).contains(only))
            continue;
        const Seconds s = Run(c);
        std::printf("| %s | %.1f s | %.2f s | %.2f s (%d baud) | %.3f | %.2f s (%s) | %.2f |\n", c.name, s.classic,
                    s.blocks, s.fastBlocks, s.baud, s.classic > 0 ? s.fastBlocks / s.classic : 0.0, c.bestSeconds,
                    qPrintable(c.breakdown), s.fastBlocks > 0 ? s.fastBlocks / c.bestSeconds : 0.0);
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
