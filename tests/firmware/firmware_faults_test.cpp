// What a board on a desk shows and the firmware's own rig used to hide: a
// board that resets from DTR, a bridge at another baud rate, chips as their
// part descriptions and datasheets have them (instruction formats, polling
// values, lock modes, slow clocks, chips out of step), a page that does not
// program, a 24Cxx holding SDA, a 93Cxx in 16-bit organisation or missing.
// Each test runs corvena-cli as a script would against the firmware in its
// rig and checks the exit status, what is said, and what lands in the chip.

#include "firmware_rig.h"

#include <QRegularExpression>

namespace {

using namespace fwrig;
using FirmwareFaults = FirmwareTest;

// On an Uno (and on a Nano of either bridge) DTR going on resets the board:
// each command resets it once, opening the port, and nothing after that;
// the write and the lock (which raised DTR) reach the firmware, not its
// bootloader.
TEST_F(FirmwareFaults, WritesAndLocksLeaveTheBoardRunning)
{
    const QByteArray image = Image(1024, 3);
    Write(path("image.bin"), image);
    START_RIG(uno, "ATTiny13", {"--board", "uno"}, true);
    START_RIG(nano, "ATTiny13", {"--board", "ch340"}, true);
    CliRun unoWrite{uno.cli("ATTiny13", {"write", path("image.bin")}), uno.linesEnv()};
    CliRun unoLock{uno.cli("ATTiny13", {"fuses", "--set", "FC,6A,FF"}), uno.linesEnv()};
    CliRun nanoWrite{nano.cli("ATTiny13", {"write", path("image.bin")}), nano.linesEnv()};
    CliRun nanoLock{nano.cli("ATTiny13", {"fuses", "--set", "FC,6A,FF"}), nano.linesEnv()};
    RunChains({{&unoWrite, &unoLock}, {&nanoWrite, &nanoLock}});
    for (Rig* rig : {&uno, &nano}) {
        const bool isUno = rig == &uno;
        SCOPED_TRACE(isUno ? "uno" : "ch340");
        const CliRun& write = isUno ? unoWrite : nanoWrite;
        const CliRun& lock = isUno ? unoLock : nanoLock;
        EXPECT_EQ(write.status, 0) << write.err.toStdString();
        EXPECT_TRUE(write.err.contains(QStringLiteral("Content of chip ATTiny13 matches the buffer !")))
            << write.err.toStdString();
        EXPECT_EQ(lock.status, 0) << lock.err.toStdString();
        rig->stop();
        EXPECT_EQ(rig->flash(), image);
        EXPECT_EQ(rig->config(), "FC,6A,FF,FF");
        EXPECT_EQ(rig->log().count(QStringLiteral("DTR on: the board resets")), 2) << rig->log().toStdString();
    }
}

// The Uno's bridge runs 58824 baud; the exact-rate bridges 57600: the
// firmware takes the rate of the host's probes either way (the line kept
// there, not moved to a faster rate after the identification).
TEST_F(FirmwareFaults, EveryBridgesRateIsTaken)
{
    START_RIG(uno, "ATMega8", {"--board", "uno"});
    START_RIG(ftdi, "ATMega8", {"--board", "ftdi"});
    CliRun onUno{uno.cli("ATMega8", {"-q", "--max-baud", "57600", "identify"})};
    CliRun onFtdi{ftdi.cli("ATMega8", {"-q", "--max-baud", "57600", "identify"})};
    RunAll({&onUno, &onFtdi});
    for (const CliRun* run : {&onUno, &onFtdi}) {
        EXPECT_EQ(run->status, 0) << run->err.toStdString();
        EXPECT_TRUE(run->out.startsWith(QStringLiteral("1E9307E1D9FFFF\n"))) << run->out.toStdString();
    }
    // The firmware answered at the board's rate: 58824 baud, ten bits a
    // character, 170.0 us (the rig reports its characters' spacing).
    const QString printed = uno.stop();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("bursts, ([0-9.]+) us each;")).match(printed);
    ASSERT_TRUE(m.hasMatch()) << printed.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 170.0, 0.5) << printed.toStdString();
}

// The AT90S1200, AT90S2313 and ATtiny15 take their two lock bits in the
// second byte of Write Lock Bits: asked for lock bit 1 only, that is what
// they get (not both, not none).
TEST_F(FirmwareFaults, ClassicAvrsGetTheLockBitsAsked)
{
    struct Case {
        const char* chip;
        const char* set;
        QStringList rig;
    };
    const Case cases[] = {
        {"AT90S2313", "FD,FF", {"--clock-hz", "4000000"}},
        {"AT90S1200", "FD,FF", {"--clock-hz", "4000000"}},
        {"ATTiny15", "FD,5C", {}},
    };
    std::vector<std::unique_ptr<Rig>> rigs;
    std::vector<std::unique_ptr<CliRun>> runs;
    std::vector<CliRun*> all;
    for (const Case& c : cases) {
        rigs.push_back(std::make_unique<Rig>(dir_.path(), QString::fromLatin1(c.chip), c.rig));
        ASSERT_TRUE(rigs.back()->ok());
        runs.push_back(std::make_unique<CliRun>(rigs.back()->cli(QString::fromLatin1(c.chip), {"fuses", "--set", c.set})));
        all.push_back(runs.back().get());
    }
    RunAll(all);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].chip);
        EXPECT_EQ(runs[i]->status, 0) << runs[i]->err.toStdString();
        rigs[i]->stop();
        const QByteArray config = rigs[i]->config();
        bool ok = false;
        const int lock = config.left(2).toInt(&ok, 16);
        ASSERT_TRUE(ok) << config.toStdString();
        EXPECT_EQ(lock & 0x06, 0x04) << config.toStdString();  // LB1 programmed, LB2 not
    }
}

// While a classic AVR writes, the location reads 7F (flash) or 80 then 7F
// (EEPROM): bytes of those values are waited for, not taken as written.
TEST_F(FirmwareFaults, ClassicPollingValuesAreWaitedFor)
{
    QByteArray flash(2048, '\xFF');
    for (int a = 0; a < 192; ++a)
        flash[a] = static_cast<char>(a % 3 == 0 ? 0x7F : (a * 5) & 0x7E);
    QByteArray eeprom(128, Qt::Uninitialized);
    for (int a = 0; a < 128; ++a)
        eeprom[a] = static_cast<char>(a % 3 == 0 ? 0x80 : a % 3 == 1 ? 0x7F : a);
    Write(path("flash.bin"), flash);
    Write(path("eeprom.bin"), eeprom);
    START_RIG(rig, "AT90S2313", {"--clock-hz", "4000000"});
    CliRun write{rig.cli("AT90S2313", {"write", path("flash.bin")})};
    CliRun eepromWrite{rig.cli("AT90S2313", {"eeprom-write", path("eeprom.bin")})};
    RunChains({{&write, &eepromWrite}});
    EXPECT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_EQ(eepromWrite.status, 0) << eepromWrite.err.toStdString();
    rig.stop();
    EXPECT_EQ(rig.flash(), flash);
    EXPECT_EQ(rig.eeprom(), eeprom);
    EXPECT_FALSE(rig.log().contains(QStringLiteral("busy:"))) << rig.log().toStdString();
}

// The last page (paged flash) or byte (byte-wise flash) that does not
// program is told as any other: the command fails at its address.
TEST_F(FirmwareFaults, ALastPageOrByteThatDoesNotProgramIsTold)
{
    struct Case {
        const char* chip;
        int size;
        const char* badAt;
        const char* address;
        QStringList rig;
    };
    const Case cases[] = {
        {"ATTiny13", 1024, "1000", "3FFH", {}},                              // its last page: 992..1023
        {"AT90S2313", 2048, "2047", "7FFH", {"--clock-hz", "4000000"}},      // its last byte
    };
    std::vector<std::unique_ptr<Rig>> rigs;
    std::vector<std::unique_ptr<CliRun>> runs;
    std::vector<CliRun*> all;
    for (const Case& c : cases) {
        QByteArray image(c.size, '\xFF');
        for (int a = c.size - 40; a < c.size; ++a)
            image[a] = static_cast<char>(a & 0x3F);
        const QString file = path(QStringLiteral("%1.bin").arg(c.chip));
        Write(file, image);
        rigs.push_back(std::make_unique<Rig>(dir_.path(), QString::fromLatin1(c.chip),
                                             QStringList{"--bad-page", c.badAt} + c.rig));
        ASSERT_TRUE(rigs.back()->ok());
        runs.push_back(std::make_unique<CliRun>(
            rigs.back()->cli(QString::fromLatin1(c.chip), {"write", "--no-verify", file})));
        all.push_back(runs.back().get());
    }
    RunAll(all);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].chip);
        EXPECT_EQ(runs[i]->status, 4) << runs[i]->err.toStdString();
        EXPECT_TRUE(runs[i]->err.contains(QStringLiteral(" cannot be written at address "))
                    && runs[i]->err.contains(QLatin1String(cases[i].address)))
            << runs[i]->err.toStdString();
    }
}

// Lock mode 4 of an AT89S52: modes 2, 3 and 4 one after the other, as the
// chip takes them, and read back.
TEST_F(FirmwareFaults, At89sLockModesInOrder)
{
    Write(path("none.bin"), QByteArray(16, '\xFF'));
    START_RIG(rig, "AT89S52");
    CliRun lock{rig.cli("AT89S52", {"program", path("none.bin"), "--steps", "lock"})};
    RunAll({&lock});
    EXPECT_EQ(lock.status, 0) << lock.err.toStdString();
    rig.stop();
    EXPECT_TRUE(rig.config().startsWith("04,")) << rig.config().toStdString();
    EXPECT_FALSE(rig.log().contains(QStringLiteral("asked in mode"))) << rig.log().toStdString();
}

// A chip out of step with the programmer's bytes comes back with SCK
// pulses; an AT90S1200 gives no echo at all; an ATtiny13 at 16 kHz (its
// 128 kHz oscillator divided by 8) is reached with a slower clock.
TEST_F(FirmwareFaults, ProgrammingModeIsEnteredWhateverTheChipSays)
{
    struct Case {
        const char* chip;
        QStringList rig;
        const char* signature;
    };
    const Case cases[] = {
        {"AT90S2313", {"--clock-hz", "4000000", "--out-of-step", "5"}, "1E9101"},
        {"AT90S1200", {"--clock-hz", "4000000"}, "1E9001"},
        {"ATTiny13", {"--fuses", "FF,6B,FF"}, "1E9007"},
    };
    std::vector<std::unique_ptr<Rig>> rigs;
    std::vector<std::unique_ptr<CliRun>> runs;
    std::vector<CliRun*> all;
    for (const Case& c : cases) {
        rigs.push_back(std::make_unique<Rig>(dir_.path(), QString::fromLatin1(c.chip), c.rig));
        ASSERT_TRUE(rigs.back()->ok());
        runs.push_back(std::make_unique<CliRun>(rigs.back()->cli(QString::fromLatin1(c.chip), {"-q", "identify"})));
        all.push_back(runs.back().get());
    }
    RunAll(all);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].chip);
        EXPECT_EQ(runs[i]->status, 0) << runs[i]->err.toStdString();
        EXPECT_TRUE(runs[i]->out.startsWith(QLatin1String(cases[i].signature))) << runs[i]->out.toStdString();
    }
}

// A 24Cxx left in the middle of a read holds SDA low: nine clocks and a
// STOP free the bus, and the read finds what the chip holds.
TEST_F(FirmwareFaults, AHeld24CxxBusIsFreed)
{
    const QByteArray held = Image(256, 11);
    Write(path("held.bin"), held);
    START_RIG(rig, "24C02", {"--hold-sda", "6", "--flash", path("held.bin")});
    CliRun read{rig.cli("24C02", {"-q", "read", path("back.bin")})};
    RunAll({&read});
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), held);
}

// A 93Cxx with ORG high is read and written in 16-bit words, the image the
// same; a missing one fails a write instead of passing it.
TEST_F(FirmwareFaults, Microwire16BitWordsAndAMissingChip)
{
    const QByteArray image = Image(128, 21);
    Write(path("93.bin"), image);
    Write(path("93c66.bin"), Image(512, 22));
    START_RIG(org16, "93C46", {"--org", "16"});
    START_RIG(missing, "93C66", {"--missing"});
    CliRun write{org16.cli("93C46", {"write", path("93.bin")})};
    CliRun read{org16.cli("93C46", {"-q", "read", path("back.bin")})};
    CliRun writeMissing{missing.cli("93C66", {"write", "--no-verify", path("93c66.bin")})};
    RunChains({{&write, &read}, {&writeMissing}});
    EXPECT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("matches the buffer"))) << write.err.toStdString();
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), image);
    org16.stop();
    EXPECT_EQ(org16.flash(), image);
    EXPECT_EQ(writeMissing.status, 4) << writeMissing.err.toStdString();
    EXPECT_TRUE(writeMissing.err.contains(QStringLiteral(" cannot be written at address 0H !")))
        << writeMissing.err.toStdString();
}

} // namespace
