// corvena-cli against the programmer's own firmware, unmodified, running in a
// simulated ATmega328P (corvena-avr-rig) with a modelled chip in its socket:
// the bytes on a real UART's pace, the chip's busy times, its lock bits.
// What is checked: the exit status and output a script sees, the files, and
// the modelled chip's memories as the rig dumps them when it stops.

#include "firmware_rig.h"

namespace {

using namespace fwrig;
using FirmwareEndToEnd = FirmwareTest;

} // namespace

// identify names the chip from its signature and shows its fuse bytes in the
// order the host decodes them; fuses --set writes them (what is shown is
// what the chip read back) and refuses RSTDISBL without --force.
TEST_F(FirmwareEndToEnd, IdentifyAndFusesWithTheLockOutGuard)
{
    START_RIG(mega8, "ATMega8");
    START_RIG(tiny13, "ATTiny13");
    START_RIG(at89, "AT89S52");
    START_RIG(guarded, "ATMega8");
    START_RIG(set, "ATMega8");
    CliRun identify{mega8.cli("ATMega8", {"identify"})};
    CliRun identifyTiny{tiny13.cli("ATTiny13", {"identify"})};
    CliRun identifyAt89{at89.cli("AT89S52", {"-q", "identify"})};
    CliRun refused{guarded.cli("ATMega8", {"fuses", "--set", "FF,E1,59"})};
    CliRun fuses{set.cli("ATMega8", {"fuses", "--set", "FF,F1,D9"})};
    RunAll({&identify, &identifyTiny, &identifyAt89, &refused, &fuses});

    EXPECT_EQ(identify.status, 0) << identify.err.toStdString();
    EXPECT_TRUE(identify.out.startsWith(QStringLiteral("1E9307E1D9FFFF\n"))) << identify.out.toStdString();
    // The programmer named itself in answer to "Y".
    EXPECT_TRUE(identify.out.endsWith(
        QStringLiteral(
            "\nFlash 8kb\nATMega8\nProgrammer: Corvena programmer 1.3; protocol 2; baud 1000000 500000; AVR AT89S 24Cxx 93Cxx; "
            "transfers in blocks of 256 bytes; 1000000 baud; SCK 125 kHz\n")))
        << identify.out.toStdString();
    EXPECT_EQ(identifyTiny.status, 0) << identifyTiny.err.toStdString();
    EXPECT_TRUE(identifyTiny.out.startsWith(QStringLiteral("1E9007FFFF6A\n"))) << identifyTiny.out.toStdString();
    EXPECT_EQ(identifyAt89.status, 0) << identifyAt89.err.toStdString();
    EXPECT_TRUE(identifyAt89.out.startsWith(QStringLiteral("1E5206\n"))) << identifyAt89.out.toStdString();

    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("RSTDISBL (byte 3 bit 7): 1 -> 0"))) << refused.err.toStdString();
    ASSERT_EQ(fuses.status, 0) << fuses.err.toStdString();
    EXPECT_TRUE(fuses.out.startsWith(QStringLiteral("ATMega8: FF,F1,D9\n"))) << fuses.out.toStdString();

    guarded.stop();
    set.stop();
    EXPECT_EQ(guarded.config(), "FF,E1,D9,FF");
    EXPECT_EQ(set.config(), "FF,F1,D9,FF");
}

// The flash of an ATTiny13: written with the verify, read back; the lock
// bits then make the chip read as FF while its memory holds the program,
// and the next write (its chip erase) opens it again.
TEST_F(FirmwareEndToEnd, AvrFlashWriteVerifyReadAndLock)
{
    START_RIG(rig, "ATTiny13");
    const QByteArray image = Image(1024, 5);
    const QByteArray second = Image(1024, 77);
    Write(path("image.bin"), image);
    Write(path("second.bin"), second);

    CliRun write{rig.cli("ATTiny13", {"write", path("image.bin")})};
    RunAll({&write});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("Content of chip ATTiny13 matches the buffer !"))) << write.err.toStdString();

    CliRun read{rig.cli("ATTiny13", {"-q", "read", path("back.bin")})};
    RunAll({&read});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), image);

    CliRun lock{rig.cli("ATTiny13", {"fuses", "--set", "FC,6A,FF"})};
    RunAll({&lock});
    ASSERT_EQ(lock.status, 0) << lock.err.toStdString();
    EXPECT_TRUE(lock.out.startsWith(QStringLiteral("ATTiny13: FC,6A,FF\n"))) << lock.out.toStdString();

    CliRun locked{rig.cli("ATTiny13", {"-q", "read", path("locked.bin")})};
    RunAll({&locked});
    ASSERT_EQ(locked.status, 0) << locked.err.toStdString();
    EXPECT_EQ(Read(path("locked.bin")), QByteArray(1024, '\xFF'));

    CliRun rewrite{rig.cli("ATTiny13", {"write", path("second.bin")})};
    RunAll({&rewrite});
    EXPECT_EQ(rewrite.status, 0) << rewrite.err.toStdString();

    rig.stop();
    EXPECT_EQ(rig.flash(), second);
    EXPECT_EQ(rig.config(), "FF,6A,FF,FF");  // the erase cleared the lock bits
}

// The data EEPROM of an ATTiny13 and the flash of an ATMega8 that holds a
// program already (the bigger chip: 4096 words).
TEST_F(FirmwareEndToEnd, EepromWriteReadAndABiggerFlashRead)
{
    const QByteArray program = Image(8192, 9);
    Write(path("program.bin"), program);
    START_RIG(tiny, "ATTiny13");
    START_RIG(mega, "ATMega8", {"--flash", path("program.bin")});
    const QByteArray data = Image(64, 3);
    Write(path("data.bin"), data);

    CliRun eepromWrite{tiny.cli("ATTiny13", {"eeprom-write", path("data.bin")})};
    CliRun flashRead{mega.cli("ATMega8", {"-q", "read", path("mega.bin")})};
    RunAll({&eepromWrite, &flashRead});
    ASSERT_EQ(eepromWrite.status, 0) << eepromWrite.err.toStdString();
    ASSERT_EQ(flashRead.status, 0) << flashRead.err.toStdString();
    EXPECT_EQ(Read(path("mega.bin")), program);

    // The two characters of a byte come one UART frame apart: the read must
    // gather them, however the host's reads fall between them.
    CliRun eepromRead{tiny.cli("ATTiny13", {"-q", "eeprom-read", path("eeprom.bin")})};
    RunAll({&eepromRead});
    ASSERT_EQ(eepromRead.status, 0) << eepromRead.err.toStdString();
    EXPECT_EQ(Read(path("eeprom.bin")), data);

    tiny.stop();
    mega.stop();
    EXPECT_EQ(tiny.eeprom(), data);
    EXPECT_EQ(tiny.flash(), QByteArray(1024, '\xFF'));
    EXPECT_EQ(mega.flash(), program);
}

// Serial EEPROMs: a 24C02 (one address byte), a 24C16 (block bits in the
// device address), a 24C32 (two address bytes) and 93C46, 93C56, 93C66
// (Microwire, 7 and 9 address bits; the 93C56 ignores its top one): written
// with the verify, read back, erased.
TEST_F(FirmwareEndToEnd, SerialEepromsWriteReadErase)
{
    struct Case {
        const char* chip;
        int size;
    };
    const Case cases[] = {{"24C02", 256}, {"24C16", 2048}, {"24C32", 4096},
                          {"93C46", 128}, {"93C56", 256}, {"93C66", 512}};
    std::vector<std::unique_ptr<Rig>> rigs;
    std::vector<CliRun> writes, reads, erases;
    for (const Case& c : cases) {
        rigs.push_back(std::make_unique<Rig>(dir_.path(), QString::fromLatin1(c.chip)));
        ASSERT_TRUE(rigs.back()->ok());
        Write(path(QStringLiteral("%1.bin").arg(c.chip)), Image(c.size, c.size));
    }
    const auto each = [&](std::vector<CliRun>& runs, auto args) {
        runs.clear();
        for (std::size_t i = 0; i < std::size(cases); ++i)
            runs.push_back(CliRun{rigs[i]->cli(QString::fromLatin1(cases[i].chip), args(cases[i]))});
        std::vector<CliRun*> all;
        for (CliRun& r : runs)
            all.push_back(&r);
        RunAll(all);
    };
    each(writes, [&](const Case& c) { return QStringList{"write", path(QStringLiteral("%1.bin").arg(c.chip))}; });
    each(reads, [&](const Case& c) { return QStringList{"-q", "read", path(QStringLiteral("%1.back.bin").arg(c.chip))}; });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].chip);
        EXPECT_EQ(writes[i].status, 0) << writes[i].err.toStdString();
        EXPECT_TRUE(writes[i].err.contains(QStringLiteral("matches the buffer"))) << writes[i].err.toStdString();
        EXPECT_EQ(reads[i].status, 0) << reads[i].err.toStdString();
        EXPECT_EQ(Read(path(QStringLiteral("%1.back.bin").arg(cases[i].chip))), Image(cases[i].size, cases[i].size));
    }
    each(erases, [](const Case&) { return QStringList{"erase"}; });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].chip);
        EXPECT_EQ(erases[i].status, 0) << erases[i].err.toStdString();
        rigs[i]->stop();
        EXPECT_EQ(rigs[i]->flash(), QByteArray(cases[i].size, '\xFF'));
    }
}

// AT89S chips of both serial instruction sets: the program a chip holds is
// read, another is written with the verify and found in the chip. The
// AT89S53's upper 4 KB need A13, which its instructions carry in bit 2 of
// the first byte; its 12 KB take longest, so its reads are those of the
// write's verify alone (a read that lost A13 would find the lower 4 KB's
// bytes there). An AT89S53/8252 has no signature to read in serial mode, so
// identify names no chip.
TEST_F(FirmwareEndToEnd, At89sReadAndWriteWithVerify)
{
    struct Case {
        const char* chip;
        int size;
        const char* signature;
        bool readHeld;
    };
    const Case cases[] = {{"AT89S52", 8192, "1E5206", true},
                          {"AT89S53", 12288, "FFFFFF", false},
                          {"AT89S8252", 8192, "FFFFFF", true}};
    const auto file = [&](const Case& c, const char* what) { return path(QStringLiteral("%1.%2.bin").arg(c.chip, what)); };
    std::vector<std::unique_ptr<Rig>> rigs;
    // Each chip's commands one after the other, the chips side by side.
    std::vector<CliRun> identifies, reads, writes;
    std::vector<std::vector<CliRun*>> chains;
    for (const Case& c : cases) {
        Write(file(c, "held"), Image(c.size, c.size / 1024));
        Write(file(c, "new"), Sparse(c.size, c.size / 1024));
        rigs.push_back(std::make_unique<Rig>(dir_.path(), QString::fromLatin1(c.chip), QStringList{"--flash", file(c, "held")}));
        ASSERT_TRUE(rigs.back()->ok()) << c.chip;
        const QString chip = QString::fromLatin1(c.chip);
        identifies.emplace_back(rigs.back()->cli(chip, {"-q", "identify"}));
        reads.emplace_back(rigs.back()->cli(chip, {"-q", "read", file(c, "back")}));
        writes.emplace_back(rigs.back()->cli(chip, {"write", file(c, "new")}));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].readHeld)
            chains.push_back({&identifies[i], &reads[i], &writes[i]});
        else
            chains.push_back({&identifies[i], &writes[i]});
    }
    RunChains(chains);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.chip);
        EXPECT_TRUE(identifies[i].out.startsWith(QLatin1String(c.signature) + QLatin1Char('\n')))
            << identifies[i].out.toStdString() << identifies[i].err.toStdString();
        if (c.readHeld) {
            EXPECT_EQ(reads[i].status, 0) << reads[i].err.toStdString();
            EXPECT_EQ(Read(file(c, "back")), Image(c.size, c.size / 1024));
        }
        EXPECT_EQ(writes[i].status, 0) << writes[i].err.toStdString();
        EXPECT_TRUE(writes[i].err.contains(QStringLiteral("Content of chip %1 matches the buffer !").arg(c.chip)))
            << writes[i].err.toStdString();
        rigs[i]->stop();
        EXPECT_EQ(rigs[i]->flash(), Sparse(c.size, c.size / 1024));
    }
}
