// Protocol 1 against block transfers with the open firmware, through the rig
// on an Uno's bridge (the host's 57600 runs at 58824 there): an ATMega8
// written with verify (8 KB; on its factory 1 MHz oscillator, and on 8 MHz),
// a 24C256 read (32 KB). The window's own operations on the rig's port, both
// protocols in one run on one rig, timed from the operation's start to its
// end; as ratios: blocks against protocol 1, and blocks against what the line
// and the chip allow at best, with the breakdown. Prints a table.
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

// The operation's seconds with protocol 1 and with blocks; -1 for a run that
// failed.
std::pair<double, double> Run(const Case& c)
{
    QProcess rig;
    rig.start(QStringLiteral(CORVENA_AVR_RIG_BIN),
              QStringList{"--target", c.chip, "--board", "uno"} + c.rig + QStringList{CORVENA_FIRMWARE_ELF});
    if (!rig.waitForReadyRead(5000))
        return {-1, -1};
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
        return {-1, -1};
    session.connect();
    std::pair<double, double> seconds{-1, -1};
    for (const bool classic : {true, false}) {
        session.settle();
        session.link().setClassicProtocol(classic);
        session.buffer().text = c.write ? Image(int(chip->flashSize)).toHex().toUpper() : QByteArray();
        QElapsedTimer t;
        t.start();
        const std::optional<OperationResult> r = session.run(c.write ? WriteChip : ReadChip);
        const double elapsed = t.elapsed() / 1000.0;
        const bool ok = r && r->ok() && (!c.write || r->verifiedSame.value_or(false));
        if (!ok)
            std::fprintf(stderr, "%s%s failed: %s\n", c.name, classic ? " (protocol 1)" : "", qPrintable(front.said));
        (classic ? seconds.first : seconds.second) = ok ? elapsed : -1;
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
    const double line = 8192 * kCharSeconds;
    const double pages = 128 * 0.0045;  // 128 pages of 64 bytes, tWD_FLASH 4.5 ms
    // On its factory 1 MHz a chip takes SCK up to 125 kHz (each phase more
    // than two of its clocks): 32 bits a byte, 256 us. The firmware reads and
    // loads the chip while the line carries the next bytes: the slower of
    // the two counts.
    const double isp = 8192 * 32 / 125e3;
    const Case cases[] = {
        {"ATMega8 (1 MHz) write with verify", "ATMega8", {}, true, 2 * std::max(line, isp) + pages,
         QStringLiteral("2 x 8192 bytes at SCK 125 kHz %1 s (the line: 2 x %2 s) + 128 pages x 4.5 ms %3 s")
             .arg(2 * isp, 0, 'f', 2).arg(line, 0, 'f', 2).arg(pages, 0, 'f', 2)},
        {"ATMega8 (8 MHz) write with verify", "ATMega8", {"--fuses", "FF,E4,D9"}, true, 2 * line + pages,
         QStringLiteral("2 x 8192 bytes at 58824 baud %1 s + 128 pages x 4.5 ms %2 s")
             .arg(2 * line, 0, 'f', 2).arg(pages, 0, 'f', 2)},
        {"24C256 read", "24C256", {}, false, 32768 * kCharSeconds,
         QStringLiteral("32768 bytes at 58824 baud %1 s").arg(32768 * kCharSeconds, 0, 'f', 2)},
    };
    std::printf("| Operation (rig, `--board uno`) | Protocol 1 | Blocks | Blocks / protocol 1 | Best the line and chip allow | Blocks / best |\n"
                "|---|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        const auto [classic, blocks] = Run(c);
        std::printf("| %s | %.1f s | %.2f s | %.3f | %.2f s (%s) | %.2f |\n", c.name, classic, blocks,
                    classic > 0 ? blocks / classic : 0.0, c.bestSeconds, qPrintable(c.breakdown),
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
