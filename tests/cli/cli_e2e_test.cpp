// corvena-cli end to end: the program itself, run as a shell runs it, against
// corvena-sim on a pseudo-terminal. What is checked is what a script sees:
// the exit status, standard output and error, the files, and what the
// emulated programmer received and holds.

#include "buffer/intel_hex.h"
#include "support/file_bytes.h"
#include "link/qt_serial_line.h"
#include "support/sim_process.h"
#include "cli_process.h"
#include "support/crc32_bit_by_bit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <pty.h>
#include <unistd.h>

namespace {

using namespace cli_process;

using file_bytes::Read;

using file_bytes::Write;

// The emulator's untouched memory: (a + a/256) mod 256 at address a.
QByteArray Untouched(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int a = 0; a < size; ++a)
        out[a] = static_cast<char>((a + a / 256) & 0xFF);
    return out;
}

// Intel HEX as another tool might write it: records of 32 bytes, lower-case
// digits, LF line ends.
QByteArray OtherToolsHex(const QByteArray& image)
{
    QByteArray text;
    const auto record = [&text](int type, int address, const QByteArray& data) {
        QByteArray bytes;
        bytes.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF)).append(char(type)).append(data);
        int sum = 0;
        for (const char c : bytes)
            sum += static_cast<unsigned char>(c);
        bytes.append(char(-sum & 0xFF));
        text += ':' + bytes.toHex() + '\n';
    };
    for (int at = 0; at < image.size(); at += 32)
        record(0, at, image.mid(at, 32));
    record(1, 0, {});
    return text;
}

// The checksum line for these bytes, put together here: the CRC-32 worked
// out bit by bit (no table), the 16-bit sum and the offsets covered.
QString ChecksumLineOf(const QByteArray& bytes, bool english = false)
{
    const quint32 crc = Crc32BitByBit(bytes);
    quint32 sum = 0;
    for (const char byte : bytes)
        sum += static_cast<quint8>(byte);
    const QString pattern = english ? QStringLiteral("CRC-32 %1, 16-bit sum %2 (0000-%3H)")
                                    : QString::fromUtf8("CRC-32 %1, tổng 16 bit %2 (0000–%3H)");
    return pattern.arg(QString::number(crc, 16).toUpper().rightJustified(8, '0'),
                       QString::number(sum % 65536, 16).toUpper().rightJustified(4, '0'),
                       QString::number(bytes.size() - 1, 16).toUpper().rightJustified(4, '0'));
}

} // namespace

// An Intel HEX file as another tool writes it (records of 32 bytes, lower-case
// digits, LF line ends), written into an AT89C1051 with the verify, then read
// back as binary and as Intel HEX: both hold the file's image byte for byte.
TEST_F(CliEndToEnd, WriteAHexFileWithVerifyThenReadItBackAsBinAndHex)
{
    START_SIM(sim, "--erase-ms", "20");
    QByteArray image(1000, Qt::Uninitialized);
    for (int a = 0; a < image.size(); ++a)
        image[a] = static_cast<char>((a * 7 + 3) & 0xFF);
    Write(path("firmware.hex"), OtherToolsHex(image));

    const CliRun write = RunCli(on(sim, {"--lang", "en", "--chip", "AT89C1051", "write", path("firmware.hex")}));
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("Content of chip AT89C1051 matches the buffer !"))) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("Wrote 1000 bytes of"))) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(ChecksumLineOf(image, true) + '\n')) << write.err.toStdString();
    // Standard error is no terminal: messages only, no progress line.
    EXPECT_FALSE(write.err.contains(QLatin1Char('\r')));
    EXPECT_FALSE(write.err.contains(QLatin1Char('%')));
    EXPECT_TRUE(write.out.isEmpty());

    // The whole chip comes back: the file, then what the erase left (FF).
    const QByteArray chip = image + QByteArray(1024 - 1000, '\xFF');
    const CliRun bin = RunCli(on(sim, {"-q", "--chip", "AT89C1051", "read", path("back.bin")}));
    ASSERT_EQ(bin.status, 0) << bin.err.toStdString();
    EXPECT_TRUE(bin.err.isEmpty()) << bin.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), chip);

    const CliRun hex = RunCli(on(sim, {"-q", "--chip", "AT89C1051", "read", path("back.hex")}));
    ASSERT_EQ(hex.status, 0) << hex.err.toStdString();
    const HexImage back = ReadIntelHex(Read(path("back.hex")));
    EXPECT_EQ(back.bytes, chip);
    EXPECT_EQ(back.badLines, 0);
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
    if (!objcopy.isEmpty()) {
        QProcess p;
        p.start(objcopy, {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"), QStringLiteral("binary"),
                          path("back.hex"), path("objcopy.bin")});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(Read(path("objcopy.bin")), chip);
    }
}

// What a read puts in the file is what the programmer's memory holds (the
// emulator's pattern), for a byte-wide serial EEPROM and a word-wide AVR;
// --force replaces an earlier file. A programmer answering in lower case
// gives the same file.
TEST_F(CliEndToEnd, ReadsGiveTheProgrammersMemoryByteForByte)
{
    START_SIM(serial);
    START_SIM(avr);
    START_SIM(lower, "--lower-case");
    START_SIM(paced, "--throttle");
    START_SIM(split, "--split-replies", "--split-seed", "7");
    Write(path("avr.hex"), "an earlier file");
    std::vector<CliRun> runs{
        on(serial, {"--chip", "24C02", "read", path("serial.bin")}),
        on(avr, {"--chip", "ATTiny13", "--force", "read", path("avr.hex")}),
        on(lower, {"--lang", "en", "--chip", "24C02", "read", path("lower.bin")}),
        // The two characters of an EEPROM byte arrive apart at the line's pace.
        on(paced, {"--chip", "ATMega8", "eeprom-read", path("eeprom.bin")}),
        on(split, {"--chip", "ATTiny13", "read", path("split.bin")}),
    };
    RunAll(runs);
    ASSERT_EQ(runs[3].status, 0) << runs[3].err.toStdString();
    QByteArray eeprom = Untouched(512);
    for (char& b : eeprom)
        b = char(~b);
    EXPECT_EQ(Read(path("eeprom.bin")), eeprom);
    ASSERT_EQ(runs[4].status, 0) << runs[4].err.toStdString();
    EXPECT_EQ(Read(path("split.bin")), Untouched(1024));
    ASSERT_EQ(runs[0].status, 0) << runs[0].err.toStdString();
    EXPECT_EQ(Read(path("serial.bin")), Untouched(256));
    EXPECT_TRUE(runs[0].err.contains(ChecksumLineOf(Untouched(256)) + '\n')) << runs[0].err.toStdString();
    ASSERT_EQ(runs[1].status, 0) << runs[1].err.toStdString();
    EXPECT_EQ(ReadIntelHex(Read(path("avr.hex"))).bytes, Untouched(1024));
    // Lower-case digits mean the same bytes.
    ASSERT_EQ(runs[2].status, 0) << runs[2].err.toStdString();
    EXPECT_EQ(Read(path("lower.bin")), Untouched(256));
}

// checksum needs no programmer: the file as the window loads it for the
// chip (a file larger than the chip is refused), its sums on standard output.
TEST_F(CliEndToEnd, ChecksumOfAFileOverTheChipsFlash)
{
    QByteArray big(10000, Qt::Uninitialized);
    for (int a = 0; a < big.size(); ++a)
        big[a] = static_cast<char>((a * 13 + 5) & 0xFF);
    Write(path("big.bin"), big);
    Write(path("whole.bin"), big.left(8192));
    Write(path("small.hex"), OtherToolsHex(big.left(100)));
    Write(path("empty.bin"), QByteArray());
    std::vector<CliRun> runs{
        CliRun({"--chip", "ATMega8", "checksum", path("whole.bin")}),
        CliRun({"--lang", "en", "checksum", path("small.hex"), "--chip", "ATMega8"}),
        CliRun({"--lang", "en", "--chip", "AT89C1051", "checksum", path("big.bin")}),
        CliRun({"--chip", "ATMega8", "checksum", path("empty.bin")}),
        CliRun({"--chip", "ATMega8", "checksum", path("missing.bin")}),
    };
    RunAll(runs);
    ASSERT_EQ(runs[0].status, 0) << runs[0].err.toStdString();
    EXPECT_EQ(runs[0].out, ChecksumLineOf(big.left(8192)) + '\n');
    ASSERT_EQ(runs[1].status, 0) << runs[1].err.toStdString();
    EXPECT_EQ(runs[1].out, ChecksumLineOf(big.left(100), true) + '\n');
    EXPECT_TRUE(runs[2].err.contains(QStringLiteral("The file has 10000 bytes, more than the 1024 bytes of chip AT89C1051.")))
        << runs[2].err.toStdString();
    // A file the window would not load gives no sums.
    for (const int i : {2, 3, 4}) {
        EXPECT_EQ(runs[i].status, 5) << runs[i].err.toStdString();
        EXPECT_TRUE(runs[i].out.isEmpty()) << runs[i].out.toStdString();
    }
}

TEST_F(CliEndToEnd, VerifyMismatchExitsWithOneAndSaysWhere)
{
    START_SIM(sim1);
    START_SIM(sim2);
    START_SIM(sim3);
    QByteArray image = Untouched(2048);
    Write(path("same.bin"), image);
    image[0x12C] = static_cast<char>(0xA5);
    image[0x700] = static_cast<char>(image[0x700] ^ 0xFF);
    Write(path("differs.bin"), image);

    std::vector<CliRun> runs{
        on(sim1, {"--chip", "AT89C2051", "verify", path("same.bin")}),
        on(sim2, {"--lang", "en", "--chip", "AT89C2051", "verify", path("differs.bin")}),
        on(sim3, {"--chip", "AT89C2051", "verify", path("differs.bin")}),
    };
    RunAll(runs);
    EXPECT_EQ(runs[0].status, 0) << runs[0].err.toStdString();

    EXPECT_EQ(runs[1].status, 1) << runs[1].err.toStdString();
    EXPECT_TRUE(runs[1].err.contains(QStringLiteral("Content of chip AT89C2051 differs from the buffer !")))
        << runs[1].err.toStdString();
    // 0x12C of the chip holds (0x12C + 1) mod 256 = 2D.
    EXPECT_TRUE(runs[1].err.contains(QStringLiteral("First difference at $012C: buffer A5, chip 2D. Bytes that differ in all: 2.")))
        << runs[1].err.toStdString();

    EXPECT_EQ(runs[2].status, 1);
    EXPECT_TRUE(runs[2].err.contains(QStringLiteral(u"Sai từ địa chỉ $012C: bộ đệm A5, chip 2D. Tổng cộng 2 byte khác nhau.")))
        << runs[2].err.toStdString();
}

TEST_F(CliEndToEnd, IdentifyNamesTheChipOrFails)
{
    START_SIM(sim);
    START_SIM(other, "--signature", "1E9403FFE1D9FF");  // an ATMega16
    START_SIM(empty, "--signature", "FFFFFFFFFFFFFF");  // no chip in the socket
    START_SIM(mcs51);
    // A programmer serves one command at a time: each run has its own.
    std::vector<CliRun> runs{
        on(sim, {"--chip", "ATMega8", "identify"}),
        on(other, {"--lang", "en", "--chip", "ATMega8", "identify"}),
        on(empty, {"--lang", "en", "--chip", "ATMega8", "identify"}),
        on(mcs51, {"-q", "--chip", "AT89S52", "identify"}),
    };
    RunAll(runs);
    EXPECT_EQ(runs[0].status, 0) << runs[0].err.toStdString();
    EXPECT_EQ(runs[0].out, QStringLiteral(u"1E9307E1D9FFFF\n Hãng sản xuất Atmel \nFlash 8kb\nATMega8\n"));
    EXPECT_EQ(runs[1].status, 4);
    EXPECT_TRUE(runs[1].err.contains(QStringLiteral("the chip in the socket is ATMega16, not ATMega8"))) << runs[1].err.toStdString();
    EXPECT_EQ(runs[2].status, 4);
    EXPECT_TRUE(runs[2].err.contains(QStringLiteral("No chip identified"))) << runs[2].err.toStdString();
    EXPECT_EQ(runs[3].status, 0) << runs[3].err.toStdString();
    EXPECT_TRUE(runs[3].out.startsWith(QStringLiteral("1E5206\n"))) << runs[3].out.toStdString();
}

// A programmer the window holds through a /dev/serial/by-id style link is
// not opened again by the command line on the device itself: it is told, in
// its own language, which program holds the port, and no byte is sent.
TEST_F(CliEndToEnd, APortHeldThroughALinkIsRefusedNamingItsHolder)
{
    START_SIM(sim);
    const QString link = path(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    ASSERT_TRUE(QFile::link(sim.pty(), link));
    QtSerialLine window(PortMap({link}));
    ASSERT_TRUE(window.open(1)) << window.errorText().toStdString();
    // One after the other: a command refused at the same moment holds the
    // device for that moment too, and could be the one named.
    const std::vector<CliRun> runs{
        RunCli(on(sim, {"--chip", "ATMega8", "identify"})),
        RunCli(on(sim, {"--lang", "en", "--chip", "ATMega8", "identify"})),
        RunCli(QStringList{"--port", sim.pty(), "ports"}),
    };
    const QString holder = QStringLiteral("(pid %1)").arg(::getpid());
    EXPECT_NE(runs[0].status, 0);
    EXPECT_TRUE(runs[0].err.contains(QStringLiteral(u"Cổng COM 1 (%1) đang bị chương trình ").arg(sim.pty()))) << runs[0].err.toStdString();
    EXPECT_TRUE(runs[0].err.contains(holder)) << runs[0].err.toStdString();
    EXPECT_FALSE(runs[0].err.contains(QStringLiteral("Permission error"))) << runs[0].err.toStdString();
    EXPECT_NE(runs[1].status, 0);
    EXPECT_TRUE(runs[1].err.contains(QStringLiteral("Port COM 1 (%1) is held by the program ").arg(sim.pty()))) << runs[1].err.toStdString();
    EXPECT_TRUE(runs[1].err.contains(holder)) << runs[1].err.toStdString();
    EXPECT_TRUE(runs[2].out.contains(holder)) << runs[2].out.toStdString();
    // Once the window lets go, the command line has the programmer.
    window.close();
    EXPECT_EQ(RunCli(on(sim, {"--chip", "ATMega8", "identify"})).status, 0);
}

// fuses shows the bytes and the named bits; --set writes them, refuses what
// can lock the user out unless --force, and shows what the chip reads back.
TEST_F(CliEndToEnd, FusesShownSetAndGuarded)
{
    const QString logRefused = path("refused.log");
    const QString logForced = path("forced.log");
    START_SIM(shownSim);
    START_SIM(refusedSim, "--log", logRefused);
    START_SIM(setSim);
    START_SIM(forcedSim, "--log", logForced);
    // "D" and the ATMega8's frame: family 13, position 8, 8192 bytes.
    const auto locksSent = [](const QString& log) {
        QByteArray hex = Read(log);
        hex.replace('\n', QByteArray());
        return hex.count("440D0800200");
    };
    const QStringList chip{"--lang", "en", "--chip", "ATMega8", "fuses"};
    std::vector<CliRun> runs{
        on(shownSim, chip),
        on(refusedSim, chip + QStringList{"--set", "FF,E1,59"}),  // RSTDISBL programmed
        on(setSim, chip + QStringList{"--set", "FC,F1,D9"}),      // lock bits and a start-up time bit
        on(forcedSim, chip + QStringList{"--set", "FC,F1,59", "--force"}),
    };
    RunAll(runs);

    ASSERT_EQ(runs[0].status, 0) << runs[0].err.toStdString();
    EXPECT_TRUE(runs[0].out.startsWith(QStringLiteral("ATMega8: FF,E1,D9\nByte 1  FF  11111111\n  bit 0  LB1        1\n")))
        << runs[0].out.toStdString();
    EXPECT_TRUE(runs[0].out.contains(QStringLiteral("  bit 7  RSTDISBL   1\n")));
    EXPECT_TRUE(runs[0].out.contains(QStringLiteral("  bit 5  SPIEN      0  programmed\n")));

    EXPECT_EQ(runs[1].status, 2);
    EXPECT_TRUE(runs[1].err.contains(QStringLiteral("RSTDISBL (byte 3 bit 7): 1 -> 0"))) << runs[1].err.toStdString();
    EXPECT_TRUE(runs[1].err.contains(QStringLiteral("Nothing was sent. Add --force")));
    EXPECT_TRUE(runs[1].out.isEmpty());

    // What is shown after a set is what the chip read back.
    ASSERT_EQ(runs[2].status, 0) << runs[2].err.toStdString();
    EXPECT_TRUE(runs[2].out.startsWith(QStringLiteral("ATMega8: FC,F1,D9\n")));
    EXPECT_TRUE(runs[2].err.contains(QStringLiteral("Lock and fuse bytes of ATMega8 set: FC,F1,D9")));
    // FC programs LB1 and LB2: the chip is locked, and the command says so.
    for (const CliRun& run : {runs[2], runs[3]}) {
        EXPECT_TRUE(run.err.contains(QStringLiteral("Locked ATMega8 successfully !"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Configuration bytes written"))) << run.err.toStdString();
    }
    ASSERT_EQ(runs[3].status, 0) << runs[3].err.toStdString();
    EXPECT_TRUE(runs[3].out.startsWith(QStringLiteral("ATMega8: FC,F1,59\n")));

    EXPECT_EQ(locksSent(logRefused), 0);
    EXPECT_EQ(locksSent(logForced), 1);
    // What --force said yes to is shown, as the window's question shows it.
    EXPECT_TRUE(runs[3].err.contains(QStringLiteral("RSTDISBL (byte 3, bit 7): 1 -> 0, disables the RESET pin")))
        << runs[3].err.toStdString();
    // As from the window: the lock, the handshake of Timer1's tick in the
    // pause ("T" until "OK", then "Y"), then the identification's "E".
    QByteArray forced = Read(logForced);
    forced.replace('\n', QByteArray());
    const QByteArray lock = "440D08002000FCF159";
    ASSERT_TRUE(forced.contains(lock)) << forced.constData();
    const QByteArray after = forced.mid(forced.indexOf(lock) + lock.size());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(54)+59450D08002000")).match(QString::fromLatin1(after)).hasMatch())
        << after.constData();
}

// A programmer that stops answering ends the command after --timeout, never
// a hang: in the lock's wait, and in the connection handshake.
TEST_F(CliEndToEnd, SilentProgrammerEndsTheCommandAfterTheTimeout)
{
    START_SIM(lockSilent, "--lock-silent");
    START_SIM(silent, "--silent");
    std::vector<CliRun> runs{
        on(lockSilent, {"--lang", "en", "--timeout", "0.5", "--chip", "ATMega8", "fuses", "--set", "FF,E1,D9"}),
        on(silent, {"--lang", "en", "--timeout", "0.5", "--chip", "ATMega8", "identify"}),
        QStringList{"--lang", "en", "--port", "/dev/no-such-programmer", "--chip", "ATMega8", "identify"},
        QStringList{"--lang", "en", "--chip", "ATMega8", "identify"},  // CORVENA_PORTS="": no port at all
    };
    RunAll(runs);
    EXPECT_EQ(runs[0].status, 4) << runs[0].err.toStdString();
    EXPECT_TRUE(runs[0].err.contains(QStringLiteral("the programmer was silent for 0.5 s; the command was stopped (--timeout)")))
        << runs[0].err.toStdString();
    EXPECT_EQ(runs[1].status, 3) << runs[1].err.toStdString();
    EXPECT_TRUE(runs[1].err.contains(QStringLiteral("no programmer answered on ") + silent.pty())) << runs[1].err.toStdString();
    EXPECT_EQ(runs[2].status, 3);
    EXPECT_TRUE(runs[2].err.contains(QStringLiteral("/dev/no-such-programmer"))) << runs[2].err.toStdString();
    EXPECT_EQ(runs[3].status, 3);
    EXPECT_TRUE(runs[3].err.contains(QStringLiteral("there is no serial port to search"))) << runs[3].err.toStdString();
}

// Without --port the ports are searched as Corvena searches them.
TEST_F(CliEndToEnd, SearchFindsTheProgrammerBehindASilentPort)
{
    START_SIM(silent, "--silent");
    START_SIM(sim);
    const QString ports = QStringLiteral("CORVENA_PORTS=%1::%2").arg(silent.pty(), sim.pty());
    const CliRun identify = RunCli({"-q", "--chip", "AT89C51", "identify"}, {ports});
    EXPECT_EQ(identify.status, 0) << identify.err.toStdString();
    EXPECT_TRUE(identify.out.startsWith(QStringLiteral("1E51")));
    const CliRun listed = RunCli({"--lang", "en", "ports"}, {ports});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, QStringLiteral("1\t%1\tno answer\n3\t%2\tprogrammer answers\n").arg(silent.pty(), sim.pty()));
}

TEST_F(CliEndToEnd, EepromRoundTripAndSerialErase)
{
    START_SIM(avr);
    START_SIM(serial);
    QByteArray eeprom(64, Qt::Uninitialized);
    for (int i = 0; i < 64; ++i)
        eeprom[i] = static_cast<char>(i * 37 + 11);
    Write(path("eeprom.bin"), eeprom);
    std::vector<CliRun> first{
        on(avr, {"--chip", "ATTiny13", "eeprom-write", path("eeprom.bin")}),
        on(serial, {"--chip", "93C46", "erase"}),
    };
    RunAll(first);
    ASSERT_EQ(first[0].status, 0) << first[0].err.toStdString();
    ASSERT_EQ(first[1].status, 0) << first[1].err.toStdString();
    std::vector<CliRun> then{
        on(avr, {"--chip", "ATTiny13", "eeprom-read", path("back.hex")}),
        on(serial, {"--chip", "93C46", "read", path("blank.bin")}),
    };
    RunAll(then);
    ASSERT_EQ(then[0].status, 0) << then[0].err.toStdString();
    EXPECT_EQ(ReadIntelHex(Read(path("back.hex"))).bytes, eeprom);
    ASSERT_EQ(then[1].status, 0) << then[1].err.toStdString();
    EXPECT_EQ(Read(path("blank.bin")), QByteArray(128, '\xFF'));
}

// blank-check: exit status 0 on an erased chip, 1 with where the first byte
// that is not FF sits, and the programmer's memory untouched.
TEST_F(CliEndToEnd, BlankCheckSaysWhetherTheChipIsErased)
{
    START_SIM(serial);
    START_SIM(mcs51);
    std::vector<CliRun> first{
        on(serial, {"--chip", "93C46", "erase"}),
        on(mcs51, {"--lang", "en", "--chip", "AT89C2051", "blank-check"}),
    };
    RunAll(first);
    ASSERT_EQ(first[0].status, 0) << first[0].err.toStdString();
    // The emulator's untouched AT89C2051 holds 00 at address 0 (Untouched).
    EXPECT_EQ(first[1].status, 1) << first[1].err.toStdString();
    EXPECT_TRUE(first[1].err.contains(QStringLiteral("Chip AT89C2051 is not blank: address 0H holds 00.")))
        << first[1].err.toStdString();

    std::vector<CliRun> then{
        on(serial, {"--chip", "93C46", "blank-check"}),
        on(mcs51, {"--chip", "AT89C2051", "read", path("after.bin")}),
    };
    RunAll(then);
    EXPECT_EQ(then[0].status, 0) << then[0].err.toStdString();
    EXPECT_TRUE(then[0].err.contains(QStringLiteral(u"Chip 93C46 trống: cả 128 byte đều là FF."))) << then[0].err.toStdString();
    ASSERT_EQ(then[1].status, 0) << then[1].err.toStdString();
    EXPECT_EQ(Read(path("after.bin")), Untouched(2048));
}

// On a terminal the progress line is drawn in place on standard error.
TEST_F(CliEndToEnd, ProgressLineOnATerminal)
{
    START_SIM(sim);
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVENA_PORTS"), QString());
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QString::fromLocal8Bit(name));
    p.start(QStringLiteral(CORVENA_CLI_BIN), on(sim, {"--lang", "en", "--chip", "AT89C1051", "read", path("a.bin")}));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray shown;
    char chunk[4096];
    for (ssize_t n; (n = ::read(master, chunk, sizeof chunk)) > 0;)
        shown.append(chunk, n);
    ::close(master);
    ::close(slave);
    EXPECT_TRUE(shown.contains("\r\x1b[KReading chip ... [")) << shown.constData();
    EXPECT_TRUE(shown.contains("] 100%")) << shown.constData();
    EXPECT_TRUE(shown.contains("Read 1024 bytes of AT89C1051 into")) << shown.constData();
}

// Bad arguments end with status 2 before any port is touched (there is none:
// CORVENA_PORTS is empty, so a command that went on would end with 3).
TEST_F(CliEndToEnd, BadArgumentsEndWithTwoAndSayWhy)
{
    struct Case {
        QStringList args;
        const char* said;
    };
    const std::vector<Case> cases{
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"--chip", "ATMega8", "--bogus", "identify"}, "unknown option --bogus"},
        {{"read", "a.bin"}, "read needs --chip NAME"},
        {{"--chip", "ATMega8", "read"}, "read needs a FILE"},
        {{"--chip", "atmega8", "identify"}, "the catalogue has no chip named atmega8\nclose names: ATMega8,"},
        {{"--chip", "PIC16F84", "identify"}, "'corvena-cli chips' lists every chip."},
        {{"--chip", "ATMega8", "erase"}, "ATMega8 is no serial EEPROM"},
        {{"--chip", "24C02", "identify"}, "24C02 is a serial EEPROM"},
        {{"--chip", "AT89C51", "fuses"}, "AT89C51 is no AVR chip: only AVR chips have fuse bits"},
        {{"--chip", "AT89C51", "eeprom-read", "e.bin"}, "only AVR chips have a data EEPROM"},
        {{"--chip", "ATMega8", "write", "image.txt"}, "cannot tell the format of image.txt"},
        {{"--chip", "ATMega8", "--format", "srec", "write", "a.hex"}, "--format takes hex or bin, not srec"},
        {{"--chip", "ATMega8", "--timeout", "0", "identify"}, "--timeout takes seconds from 0.1 to 3600, not 0"},
        {{"--chip", "ATMega8", "--no-verify", "verify", "a.hex"}, "--no-verify does not go with verify"},
        {{"--chip", "ATMega8", "fuses", "--set", "FF,E1"}, "--set for ATMega8 takes 3 hex bytes separated by commas (B1,B2,B3), not \"FF,E1\""},
        {{"--chip", "ATMega48", "fuses", "--set", "FF,62,DF"}, "takes 4 hex bytes"},
        {{"--chip", "ATMega8", "identify", "extra"}, "unexpected argument: extra"},
    };
    std::vector<CliRun> runs;
    for (const Case& c : cases)
        runs.push_back({QStringList{"--lang", "en"} + c.args});
    runs.push_back(QStringList{"frobnicate"});  // Vietnamese by default
    RunAll(runs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString args = cases[i].args.join(QLatin1Char(' '));
        EXPECT_EQ(runs[i].status, 2) << args.toStdString() << "\n" << runs[i].err.toStdString();
        EXPECT_TRUE(runs[i].err.contains(QString::fromUtf8(cases[i].said))) << args.toStdString() << "\n" << runs[i].err.toStdString();
        EXPECT_TRUE(runs[i].out.isEmpty()) << args.toStdString();
    }
    EXPECT_EQ(runs.back().status, 2);
    EXPECT_TRUE(runs.back().err.contains(QStringLiteral(u"corvena-cli: Không biết lệnh frobnicate\nXem 'corvena-cli --help'.")))
        << runs.back().err.toStdString();
}

// Files that cannot be read, would not fit, or would be lost end the command
// with status 5 before the programmer is looked for (none is there).
TEST_F(CliEndToEnd, UnreadableRefusedAndProtectedFilesEndWithFive)
{
    Write(path("badsum.hex"), ":0400000001020304F0\r\n:00000001FF\r\n");
    Write(path("empty.bin"), QByteArray());
    Write(path("big.bin"), QByteArray(1025, '\x01'));
    Write(path("eeprom65.bin"), QByteArray(65, '\x01'));
    Write(path("user.bin"), "the user's own file");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.hex")));
    // A link planted where the file is to go, and FIFOs nobody writes to.
    ASSERT_TRUE(QFile::link(path("user.bin"), path("planted.bin")));
    ASSERT_TRUE(QFile::link(path("made-by-the-read.bin"), path("dangling.bin")));
    for (const char* fifo : {"pipe.hex", "pipe.bin"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(QString::fromLatin1(fifo))).constData(), 0600), 0);
    struct Case {
        QStringList args;
        const char* said;
    };
    const std::vector<Case> cases{
        {{"--chip", "ATTiny13", "write", path("missing.hex")}, "Cannot open the file: "},
        {{"--chip", "ATTiny13", "write", path("folder.hex")}, "Not a file"},
        {{"--chip", "ATTiny13", "write", path("badsum.hex")}, "Line 1 of the HEX file is no valid record"},
        {{"--chip", "ATTiny13", "verify", path("empty.bin")}, "The file holds no data."},
        {{"--chip", "ATTiny13", "write", path("big.bin")}, "The file has 1025 bytes, more than the 1024 bytes of chip ATTiny13."},
        {{"--chip", "ATTiny13", "eeprom-write", path("eeprom65.bin")},
         "The buffer holds 65 bytes, more than the 64 bytes of EEPROM ATTiny13."},
        // Every byte of this bootloader lies above 64 KB.
        {{"--chip", "ATMega8", "write", QStringLiteral(CORVENA_TEST_DATA "/hex/stk500boot_v2_mega2560.hex")},
         "Line 2 of the HEX file has data at 3E000H, at 64 KB or above"},
        // The bootloader of an ATMega328 lives at 7E00H, past an ATMega8.
        {{"--chip", "ATMega8", "write", QStringLiteral(CORVENA_TEST_DATA "/hex/optiboot_atmega328.hex")},
         "of the HEX file has data at 7E00H, past the 8192 bytes of chip ATMega8."},
        {{"--chip", "ATMega8", "read", path("user.bin")}, "user.bin exists; add --force to replace it"},
        {{"--chip", "ATMega8", "read", path("no/such/folder/a.bin")}, "Cannot save the file: "},
        {{"--force", "--chip", "ATMega8", "read", path("planted.bin")}, "The file is a symbolic link"},
        {{"--chip", "ATMega8", "read", path("dangling.bin")}, "The file is a symbolic link"},
        {{"--chip", "ATTiny13", "write", path("pipe.hex")}, "Not a file"},
        {{"--chip", "ATTiny13", "verify", path("pipe.bin")}, "Not a file"},
        {{"--chip", "ATMega8", "eeprom-write", path("pipe.bin")}, "Not a file"},
    };
    std::vector<CliRun> runs;
    for (const Case& c : cases)
        runs.push_back({QStringList{"--lang", "en"} + c.args});
    RunAll(runs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString args = cases[i].args.join(QLatin1Char(' '));
        EXPECT_EQ(runs[i].status, 5) << args.toStdString() << "\n" << runs[i].err.toStdString();
        EXPECT_TRUE(runs[i].err.contains(QString::fromUtf8(cases[i].said))) << args.toStdString() << "\n" << runs[i].err.toStdString();
    }
    EXPECT_EQ(Read(path("user.bin")), QByteArray("the user's own file"));
    EXPECT_FALSE(QFileInfo::exists(path("made-by-the-read.bin")));
}

TEST_F(CliEndToEnd, ChipsHelpAndVersion)
{
    std::vector<CliRun> runs{QStringList{"chips"}, QStringList{"--help"}, QStringList{"--lang", "en", "-h"},
                             QStringList{"--version"}};
    RunAll(runs);
    for (const CliRun& r : runs)
        EXPECT_EQ(r.status, 0) << r.args.join(QLatin1Char(' ')).toStdString();
    const QStringList chips = runs[0].out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(chips.size(), 1 + 13 + 18 + 4 + 14);
    EXPECT_TRUE(chips.contains(QStringLiteral("ATMega8\tMCU Atmel AVR\t8192\t512")));
    EXPECT_TRUE(chips.contains(QStringLiteral("24C512\tSerial\t65536\t0")));
    EXPECT_TRUE(runs[1].out.contains(QStringLiteral(u"Mã thoát: 0 xong, 1 kiểm tra thấy khác (hoặc chip không trống),\n2 sai")));
    EXPECT_TRUE(runs[2].out.contains(QStringLiteral("Exit status: 0 done, 1 verify found a difference (or the chip is not blank),\n2 usage error")));
    EXPECT_TRUE(runs[2].out.contains(QStringLiteral("  blank-check          read the chip and tell whether it is blank (all FF)\n")));
    EXPECT_TRUE(runs[3].out.startsWith(QStringLiteral("corvena-cli ")));
}

// Ctrl-C or SIGTERM in the middle of a write or an erase: the transfer the
// programmer is in is finished, the command ends with 130 and says so, and
// the next command works on a programmer that took nothing else as data
// (the chip holds exactly the image, or is wholly erased).
TEST_F(CliEndToEnd, AnInterruptedWriteOrEraseLeavesTheProgrammerReady)
{
    struct Case {
        const char* what;
        int signal;
        QStringList command;
        const char* chip;
        int size;
    };
    QByteArray image(4096, Qt::Uninitialized);
    for (int a = 0; a < image.size(); ++a)
        image[a] = static_cast<char>((a * 11 + 5) & 0xFF);
    Write(path("image.bin"), image);
    const std::vector<Case> cases{
        {"write, Ctrl-C", SIGINT, {"write", path("image.bin")}, "AT89C51", 4096},
        {"write, SIGTERM", SIGTERM, {"--no-verify", "write", path("image.bin")}, "AT89C51", 4096},
        {"erase, Ctrl-C", SIGINT, {"erase"}, "24C32", 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        START_SIM(sim, "--throttle");
        QProcess cli;
        QByteArray err;
        StartInsideTheTransfer(cli, QStringList{"--lang", "en", "--port", sim.pty(), "--chip", QString::fromLatin1(c.chip)} + c.command,
                               err);
        ASSERT_EQ(cli.state(), QProcess::Running) << err.toStdString();
        ::kill(pid_t(cli.processId()), c.signal);
        ASSERT_TRUE(cli.waitForFinished(60000));
        err += cli.readAllStandardError();
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
        EXPECT_TRUE(err.contains("finishing the data transfer in progress")) << err.toStdString();
        EXPECT_TRUE(err.contains("the command was interrupted; the programmer is ready")) << err.toStdString();

        const CliRun read = RunCli(on(sim, {"-q", "--chip", c.chip, "--force", "read", path("back.bin")}));
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_EQ(Read(path("back.bin")), c.command.contains(QStringLiteral("erase")) ? QByteArray(c.size, '\xFF') : image);
    }
}

// A command that ends inside a transfer without finishing it (SIGKILL, or
// a second signal after Ctrl-C) leaves the programmer taking bytes as data.
// The next command, in a new process, sends nothing until the programmer
// has given the transfer up: its probes never land in the chip.
TEST_F(CliEndToEnd, AKilledTransferIsWaitedOutByTheNextProcess)
{
    Write(path("zeros.bin"), QByteArray(4096, '\0'));
    struct Case {
        const char* what;
        std::vector<int> kills;
    };
    const Case cases[] = {
        {"SIGKILL", {SIGKILL}},
        {"Ctrl-C, then SIGTERM", {SIGINT, SIGTERM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        START_SIM(sim, "--throttle");
        QProcess cli;
        QByteArray err;
        StartInsideTheTransfer(cli, {"--lang", "en", "--port", sim.pty(), "--chip", "AT89C51", "--no-verify", "write", path("zeros.bin")},
                               err);
        ASSERT_EQ(cli.state(), QProcess::Running) << err.toStdString();
        for (const int signal : c.kills) {
            ::kill(pid_t(cli.processId()), signal);
            QThread::msleep(50);
        }
        ASSERT_TRUE(cli.waitForFinished(10000));
        // The next command at once.
        const CliRun identify = RunCli(on(sim, {"--lang", "en", "--chip", "AT89C51", "identify"}));
        EXPECT_EQ(identify.status, 0) << identify.err.toStdString();
        const CliRun read = RunCli(on(sim, {"-q", "--chip", "AT89C51", "--force", "read", path("back.bin")}));
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        const QByteArray back = Read(path("back.bin"));
        // Zeros as far as the write got, the erased chip's FF after: no probe ("T", 54) as data.
        EXPECT_EQ(back.count('\x54'), 0);
        EXPECT_GT(back.count('\0'), 0);
        EXPECT_TRUE(back.startsWith(QByteArray(back.indexOf('\xFF'), '\0'))) << back.toHex().left(64).constData();
    }
}

// Two programmers at once, numbers from one state file and lines into one
// log: every chip has its own number and the log a whole line per chip.
TEST_F(CliEndToEnd, ProgramsRunningAtOnceNeverShareASerialNumber)
{
    START_SIM(first, "--erase-ms", "20");
    START_SIM(second, "--erase-ms", "20");
    Write(path("fw.bin"), QByteArray(1000, '\x42'));
    const QStringList program{"-q", "--chip", "AT89C1051", "program", path("fw.bin"), "--serial", "0x3FE:2:le",
                              "--serial-state", path("serial.state"), "--log", path("chips.csv")};
    QSet<int> numbers;
    for (int round = 0; round < 5; ++round) {
        std::vector<CliRun> runs{CliRun(on(first, program)), CliRun(on(second, program))};
        RunAll(runs);
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(runs[k].status, 0) << runs[k].err.toStdString();
            const CliRun read = RunCli(on(k == 0 ? first : second, {"-q", "--chip", "AT89C1051", "--force", "read", path("back.bin")}));
            ASSERT_EQ(read.status, 0) << read.err.toStdString();
            const QByteArray back = Read(path("back.bin"));
            const int number = quint8(back[0x3FE]) | (quint8(back[0x3FF]) << 8);
            EXPECT_FALSE(numbers.contains(number)) << "serial number " << number << " is in two chips";
            numbers.insert(number);
        }
    }
    EXPECT_EQ(numbers, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Read(path("serial.state")), QByteArray("11\n"));
    const QList<QByteArray> lines = Read(path("chips.csv")).split('\n');
    ASSERT_EQ(lines.size(), 1 + 10 + 1);
    QSet<QByteArray> logged;
    for (int i = 1; i <= 10; ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        ASSERT_EQ(fields.size(), 7) << lines[i].constData();
        EXPECT_EQ(fields[2], path("fw.bin").toUtf8());
        EXPECT_EQ(fields[5], QByteArray("passed"));
        EXPECT_TRUE(fields[6] == (first.pty() + "\r").toUtf8() || fields[6] == (second.pty() + "\r").toUtf8()) << fields[6].constData();
        logged.insert(fields[4]);
    }
    EXPECT_EQ(logged.size(), 10);
}

namespace {

// What the emulator received, its --log lines joined: the hex of every byte.
QByteArray ReceivedHex(const QString& log)
{
    QByteArray hex = Read(log);
    hex.replace('\n', QByteArray());
    return hex.toUpper();
}

// The data bytes of every write "B" of an AT89C1051 (family 0, position 0)
// of `size` bytes: what follows the frame on the line.
QList<QByteArray> WrittenImages(const QByteArray& receivedHex, int size)
{
    const QByteArray frame = QByteArray("420000") + QByteArray::number(size & 0xFF, 16).toUpper().rightJustified(2, '0') +
                             QByteArray::number(size >> 8, 16).toUpper().rightJustified(2, '0') + "00";
    QList<QByteArray> images;
    for (qsizetype at = receivedHex.indexOf(frame); at >= 0; at = receivedHex.indexOf(frame, at + 1)) {
        // Frames start on a byte, never inside one.
        if (at % 2 == 0)
            images << QByteArray::fromHex(receivedHex.mid(at + frame.size(), size * 2));
    }
    return images;
}

// The CRC-32 of these bytes worked out bit by bit, in the log's form.
QString Crc32Text(const QByteArray& bytes)
{
    return QString::number(Crc32BitByBit(bytes), 16).toUpper().rightJustified(8, '0');
}

} // namespace

// Two chips in a row with a serial number in the last two bytes of an
// AT89C1051 (big endian, past the end of the file's 1000 bytes): each write
// sends the file, FF up to the number, then the number, which moves on by
// the increment after each chip that passed; the state file keeps the next
// one; the log has a line per chip with the CRC-32 of what was written.
// Then a chip whose byte 5 does not take its value: the verify fails, the
// lock is never sent, the number stays with that chip (the next chip gets
// the one after) and the log says which step failed.
TEST_F(CliEndToEnd, ProgramStampsAdvancingSerialNumbersAndStopsAtAFailedVerify)
{
    const QString simLog = path("received.log");
    START_SIM(sim, "--erase-ms", "20", "--log", simLog);
    QByteArray file(1000, Qt::Uninitialized);
    for (int a = 0; a < file.size(); ++a)
        file[a] = static_cast<char>((a * 13 + 5) & 0xFF);
    Write(path("fw.bin"), file);
    const QString state = path("serial.state");
    const QString log = path("chips.csv");
    const QStringList program{"--lang", "en", "--chip", "AT89C1051", "program", path("fw.bin"),
                              "--serial", "0x3FE:2:be", "--serial-state", state,
                              "--serial-start", "0x1234", "--serial-step", "3", "--log", log};
    const auto expected = [&](int serial) {
        return file + QByteArray(1022 - 1000, '\xFF') + QByteArray(1, char(serial >> 8)) + QByteArray(1, char(serial & 0xFF));
    };

    const CliRun first = RunCli(on(sim, program));
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QStringLiteral("Serial number for AT89C1051: 4660\n"))) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QStringLiteral("Chip AT89C1051 passed every step (write,verify)"))) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(ChecksumLineOf(expected(0x1234), true) + '\n')) << first.err.toStdString();
    EXPECT_EQ(Read(state), QByteArray("4663\n"));

    const CliRun second = RunCli(on(sim, program));
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QStringLiteral("Serial number for AT89C1051: 4663\n"))) << second.err.toStdString();
    EXPECT_EQ(Read(state), QByteArray("4666\n"));

    const QList<QByteArray> written = WrittenImages(ReceivedHex(simLog), 1024);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0], expected(0x1234));
    EXPECT_EQ(written[1], expected(0x1237));
    // The file itself never holds a number.
    EXPECT_EQ(Read(path("fw.bin")), file);
    // The chip holds the second chip's image.
    const CliRun back = RunCli(on(sim, {"-q", "--chip", "AT89C1051", "read", path("back.bin")}));
    ASSERT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), expected(0x1237));

    // A chip with a weak cell at byte 5.
    const QString weakLog = path("weak-received.log");
    START_SIM(weak, "--erase-ms", "20", "--weak-at", "5", "--log", weakLog);
    const CliRun failed = RunCli(on(weak, QStringList(program) << "--steps" << "lock,verify,write"));
    EXPECT_EQ(failed.status, 1) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QStringLiteral("Serial number for AT89C1051: 4666\n"))) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(QStringLiteral("chip AT89C1051 failed at the verify step"))) << failed.err.toStdString();
    EXPECT_FALSE(failed.err.contains(QStringLiteral("passed every step"))) << failed.err.toStdString();
    // The number is in the failed chip: it is never given to another.
    EXPECT_EQ(Read(state), QByteArray("4669\n"));
    const QByteArray weakHex = ReceivedHex(weakLog);
    ASSERT_EQ(WrittenImages(weakHex, 1024).size(), 1);
    EXPECT_EQ(WrittenImages(weakHex, 1024).front(), expected(4666));
    // No lock ("D" and the chip's frame) went out after the failed verify.
    EXPECT_FALSE(weakHex.contains("4400000004")) << weakHex.constData();

    const QStringList lines = QString::fromUtf8(Read(log)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << Read(log).constData();  // header, three chips, the empty rest after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral("time,chip,file,crc32,serial,result,device"));
    const auto fields = [](const QString& line) { return line.split(QLatin1Char(',')); };
    const QStringList chip1 = fields(lines[1]);
    const QStringList chip2 = fields(lines[2]);
    const QStringList chip3 = fields(lines[3]);
    ASSERT_EQ(chip1.size(), 7);
    ASSERT_EQ(chip3.size(), 7);
    EXPECT_TRUE(QDateTime::fromString(chip1[0], Qt::ISODate).isValid()) << chip1[0].toStdString();
    EXPECT_EQ(chip1.mid(1), (QStringList{"AT89C1051", path("fw.bin"), Crc32Text(expected(4660)), "4660", "passed", sim.pty()}));
    EXPECT_EQ(chip2.mid(1), (QStringList{"AT89C1051", path("fw.bin"), Crc32Text(expected(4663)), "4663", "passed", sim.pty()}));
    EXPECT_EQ(chip3.mid(1), (QStringList{"AT89C1051", path("fw.bin"), Crc32Text(expected(4666)), "4666", "failed: verify", weak.pty()}));
    EXPECT_TRUE(lines[4].isEmpty());
}

// What program refuses before the programmer is asked for anything: a bad
// place, a number past its bytes or the chip or over the file's data, a
// number without a state file, steps the chip has not, a damaged state file
// (which stays as it was), a log, state and image that are not three files.
TEST_F(CliEndToEnd, ProgramRefusesBadSettingsBeforeSendingAnything)
{
    const QString simLog = path("received.log");
    START_SIM(sim, "--log", simLog);
    Write(path("fw.bin"), QByteArray(16, '\x11'));
    Write(path("damaged.state"), "12abc\n");
    const QStringList chip{"--lang", "en", "--chip", "AT89C1051", "program", path("fw.bin")};
    struct Refusal {
        QStringList args;
        int status;
        const char* said;
    };
    const QString st = path("n.state");
    const Refusal cases[] = {
        {{"--serial", "0x3FE", "--serial-state", st}, 2, "it takes ADDR:LEN[:le|be]"},
        {{"--serial", "0x3FE:5", "--serial-state", st}, 2, "1 to 4 bytes, not \"5\""},
        {{"--serial", "0x3FF:2", "--serial-state", st}, 2, "goes past the 1024 bytes of chip AT89C1051"},
        {{"--serial", "0x3FE:1", "--serial-state", st, "--serial-start", "256"}, 2, "serial number 256 does not fit in 1 bytes"},
        {{"--serial", "0x3FE:1", "--serial-state", st, "--serial-step", "0"}, 2, "--serial-step takes a decimal or 0x-hex number from 1"},
        // Without a state file every chip would get the same number.
        {{"--serial", "0x3FE:2"}, 2, "--serial needs --serial-state FILE"},
        {{"--serial-state", path("x.state")}, 2, "--serial-state needs --serial"},
        {{"--serial-overwrite"}, 2, "--serial-overwrite needs --serial"},
        {{"--steps", "write,erase"}, 2, "AT89C1051 has no erase step"},
        {{"--steps", "write,burn"}, 2, "unknown step \"burn\""},
        {{"--serial", "0:2", "--serial-state", path("damaged.state")}, 5, "is damaged"},
        // The number would overwrite the file's data at 0 and 1.
        {{"--serial", "0:2", "--serial-state", st}, 2, "Add --serial-overwrite"},
        // The log, the state and the image are three files.
        {{"--log", path("fw.bin")}, 5, "must be three different files"},
        {{"--serial", "0x3FE:2", "--serial-state", path("fw.bin")}, 5, "must be three different files"},
        {{"--serial", "0x3FE:2", "--serial-state", st, "--log", st}, 5, "must be three different files"},
    };
    for (const Refusal& c : cases) {
        const CliRun run = RunCli(on(sim, chip + c.args));
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
    }
    EXPECT_EQ(Read(path("damaged.state")), QByteArray("12abc\n"));
    EXPECT_EQ(Read(path("fw.bin")), QByteArray(16, '\x11'));
    EXPECT_FALSE(QFile::exists(st));
    EXPECT_TRUE(ReceivedHex(simLog).isEmpty()) << ReceivedHex(simLog).constData();
}
