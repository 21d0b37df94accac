// The faster line with the firmware itself: after the identification the
// host and the firmware move to 1000000 baud, the Uno's bridge following the
// host's terminal; a bridge that cannot run the rate leaves both back at the
// board's 57600 by themselves, the user told once, the chip written all the
// same; the fastest rate asked for on the command line (or protocol 1) keeps
// the line where it is.
#include "firmware_rig.h"

#include <QThread>

namespace {

using namespace fwrig;
using FirmwareLineRate = FirmwareTest;

const QStringList kUno{"--board", "uno"};
const QString kNotHeard = QStringLiteral("The programmer did not answer at 1000000 baud: the line stays at 57600 baud.");

} // namespace

TEST_F(FirmwareLineRate, WritesAndReadsAtTheFasterRate)
{
    const QByteArray image = Image(8192, 31);
    Write(path("image.bin"), image);
    START_RIG(rig, "ATMega8", kUno);
    CliRun write{rig.cli("ATMega8", {"write", path("image.bin")})};
    RunAll({&write});
    CliRun read{rig.cli("ATMega8", {"-q", "read", path("back.bin")})};
    CliRun identify{rig.cli("ATMega8", {"identify"})};
    RunAll({&read});
    RunAll({&identify});
    EXPECT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("Content of chip ATMega8 matches the buffer !"))) << write.err.toStdString();
    EXPECT_FALSE(write.err.contains(kNotHeard));
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), image);
    EXPECT_TRUE(identify.out.contains(QStringLiteral("; 1000000 baud; SCK"))) << identify.out.toStdString();
    rig.stop();
    EXPECT_EQ(rig.flash(), image);
    // Each command's port opening resets the board (57600 again), and each
    // moves the line: the firmware's UART ran 1000000 baud.
    const QString log = rig.log();
    EXPECT_EQ(log.count(QStringLiteral("the host asks 1000000 baud: the bridge runs 1000000")), 3) << log.toStdString();
    EXPECT_GE(log.count(QStringLiteral("the UART runs 1000000 baud")), 3) << log.toStdString();
}

// The bridge runs at most 115200 (or 500000): asked 1000000 it runs that,
// the firmware hears garbage at its new rate and goes back, the host hears
// nothing and goes back too. One warning; the write verified.
TEST_F(FirmwareLineRate, ABridgeThatCannotRunTheRateFallsBackTo57600)
{
    const QByteArray image = Image(1024, 7);
    Write(path("image.bin"), image);
    START_RIG(slow, "ATTiny13", kUno + QStringList{"--max-baud", "115200"});
    START_RIG(half, "ATTiny13", QStringList{"--board", "ftdi", "--max-baud", "500000"});
    CliRun onSlow{slow.cli("ATTiny13", {"write", path("image.bin")})};
    CliRun onHalf{half.cli("ATTiny13", {"write", path("image.bin")})};
    RunAll({&onSlow, &onHalf});
    for (const CliRun* run : {&onSlow, &onHalf}) {
        EXPECT_EQ(run->status, 0) << run->err.toStdString();
        EXPECT_EQ(run->err.count(kNotHeard), 1) << run->err.toStdString();
        EXPECT_TRUE(run->err.contains(QStringLiteral("Content of chip ATTiny13 matches the buffer !"))) << run->err.toStdString();
    }
    slow.stop();
    half.stop();
    EXPECT_EQ(slow.flash().left(1024), image);
    EXPECT_EQ(half.flash().left(1024), image);
    // The firmware went back to the rate it had measured.
    const QString log = slow.log();
    const qsizetype fast = log.indexOf(QStringLiteral("the UART runs 1000000 baud"));
    ASSERT_GE(fast, 0) << log.toStdString();
    EXPECT_GT(log.indexOf(QStringLiteral("the UART runs 58824 baud"), fast), fast) << log.toStdString();
}

TEST_F(FirmwareLineRate, ALowerCeilingOrProtocol1KeepsTheLine)
{
    START_RIG(kept, "ATMega8", kUno);
    START_RIG(half, "ATMega8", kUno);
    START_RIG(classic, "ATMega8", kUno);
    CliRun atBase{kept.cli("ATMega8", {"--max-baud", "57600", "identify"})};
    CliRun atHalf{half.cli("ATMega8", {"--max-baud", "500000", "identify"})};
    CliRun onClassic{classic.cli("ATMega8", {"--classic-protocol", "identify"})};
    RunAll({&atBase, &atHalf, &onClassic});
    for (const CliRun* run : {&atBase, &atHalf, &onClassic})
        EXPECT_EQ(run->status, 0) << run->err.toStdString();
    EXPECT_TRUE(atBase.out.contains(QStringLiteral("; 57600 baud"))) << atBase.out.toStdString();
    EXPECT_TRUE(atHalf.out.contains(QStringLiteral("; 500000 baud"))) << atHalf.out.toStdString();
    EXPECT_TRUE(onClassic.out.contains(QStringLiteral("(protocol 1); 57600 baud"))) << onClassic.out.toStdString();
    kept.stop();
    half.stop();
    classic.stop();
    EXPECT_FALSE(kept.log().contains(QStringLiteral("the host asks")));
    EXPECT_FALSE(classic.log().contains(QStringLiteral("the host asks")));
    EXPECT_TRUE(half.log().contains(QStringLiteral("the host asks 500000 baud: the bridge runs 500000")));
}

// A command killed in the middle of a block read at 1000000 baud leaves the
// firmware serving blocks there; the next command starts at 57600 and its
// probes reach the firmware garbled. Two of them end the transfer and put
// the line back at 57600, so the next command is answered (it was not: the
// firmware answered each probe as a damaged request, fast, until the host
// gave up) and reads the chip whole; the killed one left no file.
TEST_F(FirmwareLineRate, ACommandKilledInAFastReadLeavesTheProgrammerReady)
{
    const QByteArray image = Image(8192, 5);
    Write(path("image.bin"), image);
    START_RIG(rig, "ATMega8", kUno);
    CliRun write{rig.cli("ATMega8", {"-q", "write", path("image.bin")})};
    RunAll({&write});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();

    // The request of block 4, a line of the rig's log of its own: the verify
    // of the write asked for it once, the read asks for it again.
    const auto blockFourAsked = [&rig] {
        return rig.log().split(QLatin1Char('\n')).count(QStringLiteral("4B0400"));
    };
    const qsizetype askedBefore = blockFourAsked();
    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVENA_PORTS"), QString());
    killed.setProcessEnvironment(env);
    killed.start(CliBinary(), rig.cli("ATMega8", {"-q", "read", path("killed.bin")}));
    ASSERT_TRUE(killed.waitForStarted(5000));
    // The factory 1 MHz chip is read at SCK 125 kHz, about 65 ms a block:
    // at block 4 of 32, the read at 1000000 baud is under way.
    QElapsedTimer since;
    since.start();
    while (blockFourAsked() == askedBefore && since.elapsed() < 20000)
        QThread::msleep(5);
    ASSERT_LT(since.elapsed(), 20000) << rig.log().toStdString();
    ASSERT_EQ(killed.state(), QProcess::Running);
    killed.kill();
    killed.waitForFinished(5000);

    CliRun read{rig.cli("ATMega8", {"-q", "read", path("back.bin")})};
    RunAll({&read});
    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), image);
    EXPECT_FALSE(QFile::exists(path("killed.bin")));
}
