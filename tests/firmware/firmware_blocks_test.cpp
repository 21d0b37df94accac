// Block transfers with the firmware itself, on an Uno's bridge: what the
// chip and the files end with, a block the line damages once (moved again),
// a line that damages every block (a clear failure, not a hang), and
// protocol 1 when the user asks for it.
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "firmware_rig.h"

namespace {

using namespace fwrig;
using FirmwareBlocks = FirmwareTest;

const QStringList kUno{"--board", "uno"};

} // namespace

TEST_F(FirmwareBlocks, ReadAndWriteThroughALineThatDamagesOneBlock)
{
    const QByteArray eeprom = Image(32768, 21);
    Write(path("24c256.bin"), eeprom);
    const QByteArray image = Image(8192, 4);
    Write(path("image.bin"), image);
    // Characters well inside the data: a block read's answer, a block
    // written's request.
    START_RIG(serial, "24C256", kUno + QStringList{"--flash", path("24c256.bin"), "--damage-out", "9000"});
    START_RIG(mega, "ATMega8", kUno + QStringList{"--damage-in", "3000"});

    CliRun read{serial.cli("24C256", {"-q", "read", path("back.bin")})};
    CliRun write{mega.cli("ATMega8", {"write", path("image.bin")})};
    RunAll({&read, &write});

    EXPECT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_EQ(Read(path("back.bin")), eeprom);
    EXPECT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("Content of chip ATMega8 matches the buffer !"))) << write.err.toStdString();
    mega.stop();
    EXPECT_EQ(mega.flash(), image);
}

TEST_F(FirmwareBlocks, ALineThatDamagesEveryBlockEndsInAClearFailure)
{
    const QByteArray image = Image(1024, 8);
    Write(path("image.bin"), image);
    // Every 100th character from the 400th: every block, once the handshake
    // and the identification are through.
    START_RIG(reads, "24C256", kUno + QStringList{"--damage-out", "400:100"});
    START_RIG(writes, "ATTiny13", kUno + QStringList{"--damage-in", "400:100"});

    CliRun read{reads.cli("24C256", {"-q", "read", path("never.bin")})};
    CliRun write{writes.cli("ATTiny13", {"write", path("image.bin")})};
    RunAll({&read, &write});

    for (const CliRun* run : {&read, &write}) {
        EXPECT_NE(run->status, 0) << run->err.toStdString();
        EXPECT_TRUE(run->err.contains(QStringLiteral("came through damaged 5 times"))) << run->err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("never.bin")));
}

// Protocol 1 on request: the same chip contents.
TEST_F(FirmwareBlocks, ClassicProtocolOnRequest)
{
    const QByteArray image = Image(1024, 12);
    Write(path("image.bin"), image);
    START_RIG(rig, "ATTiny13", kUno);
    CliRun write{rig.cli("ATTiny13", {"--classic-protocol", "write", path("image.bin")})};
    RunAll({&write});
    EXPECT_EQ(write.status, 0) << write.err.toStdString();
    CliRun identify{rig.cli("ATTiny13", {"--classic-protocol", "identify"})};
    RunAll({&identify});
    EXPECT_TRUE(identify.out.contains(QStringLiteral("transfers byte by byte (protocol 1)"))) << identify.out.toStdString();
    rig.stop();
    EXPECT_EQ(rig.flash().left(1024), image);
    // Protocol 1 on the line: data bytes one at a time after "B".
    EXPECT_TRUE(rig.log().contains(QStringLiteral("\n42"))) << "no B";
}
