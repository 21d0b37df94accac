// Transfers with a programmer that named protocol 2: the memory moves in
// numbered blocks with a CRC (the emulator serves them as the open firmware
// does). What lands in the chip and the buffer is what protocol 1 gives; the
// bytes on the line are the block requests and nothing else; a block that
// comes damaged is asked for again, one damaged every time ends the
// operation with a message; protocol 1 stays for whoever asks for it.
#include "op_rig.h"

#include "base/texts.h"
#include "link/block_protocol.h"
#include "link/interruption.h"
#include "ops/block_transfer.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

const QByteArray kNamesBlocks = "{Corvena programmer 1.2;protocol 2;AVR AT89S 24Cxx 93Cxx}";

EmulatorKnobs BlockKnobs(bool pieces = false, int damaged = 0)
{
    EmulatorKnobs knobs;
    knobs.answerToY = kNamesBlocks;
    knobs.blocks = true;
    knobs.splitReplies = pieces;
    knobs.damagedBlocks = damaged;
    return knobs;
}

// The read requests of blocks first .. last-1, in order.
QByteArray Requests(int first, int last)
{
    QByteArray out;
    for (int n = first; n < last; ++n)
        out += blocks::ReadRequest(n);
    return out;
}

QByteArray WriteRequests(const QByteArray& image)
{
    QByteArray out;
    for (int n = 0; n < blocks::Count(image.size()); ++n)
        out += blocks::WriteRequest(n, QByteArrayView(image).sliced(qsizetype(n) * blocks::kBytes,
                                                                      blocks::Length(image.size(), n)));
    return out;
}

struct ReadCase {
    const char* chip;
    void (*op)(OperationContext&);
    char letter;
    int frameSize;   // the frame's size field: words for an AVR's flash
    int bytes;
};

const ReadCase kReads[] = {
    {"ATMega8", ReadChip, 'a', 4096, 8192},
    {"24C256", ReadChip, 'a', 32768, 32768},
    {"93C46", ReadChip, 'a', 128, 128},
    {"AT89S52", ReadChip, 'a', 8192, 8192},
    {"ATMega8", ReadEeprom, 'g', 512, 512},
};

TEST(BlockTransfers, ReadsAskForEachBlockOnceAndGetTheChipsBytes)
{
    for (const bool pieces : {false, true}) {
        for (const ReadCase& c : kReads) {
            SCOPED_TRACE(std::string(c.chip) + (c.op == ReadEeprom ? " EEPROM" : "") + (pieces ? " in pieces" : " whole"));
            Rig rig(BlockKnobs(pieces));
            rig.select(c.chip);
            rig.connect();
            rig.run(c.op);
            const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
            const QByteArray memory = c.op == ReadEeprom
                                          ? rig.emulator().eeprom(chip->familyCode, chip->position, c.bytes)
                                          : rig.emulator().flash(chip->familyCode, chip->position, c.bytes);
            EXPECT_EQ(rig.buffer.text, HexText(memory));
            EXPECT_TRUE(rig.host.messages.empty());
            const QByteArray expected = Frame(c.letter, {chip->familyCode, chip->position, c.frameSize & 0xFF,
                                                         c.frameSize >> 8, 0})
                                        + Requests(0, blocks::Count(c.bytes));
            EXPECT_EQ(rig.opBytes(), expected);
        }
    }
}

struct WriteCase {
    const char* chip;
    void (*op)(OperationContext&);
    char letter;
    int frameSize;
    int bytes;
};

const WriteCase kWrites[] = {
    {"ATMega8", WriteChip, 'b', 4096, 8192},
    {"24C02", WriteChip, 'b', 256, 256},
    {"AT89S52", WriteChip, 'b', 8192, 8192},
    {"ATMega8", WriteEeprom, 'h', 512, 512},
};

TEST(BlockTransfers, WritesSendEachBlockOnceAndTheChipHoldsTheImage)
{
    for (const bool pieces : {false, true}) {
        for (const WriteCase& c : kWrites) {
            SCOPED_TRACE(std::string(c.chip) + (c.op == WriteEeprom ? " EEPROM" : "") + (pieces ? " in pieces" : " whole"));
            Rig rig(BlockKnobs(pieces));
            rig.selectWithImage(c.chip, true, c.op);
            rig.connect();
            rig.run(c.op);
            const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
            const QByteArray image = TestImage(c.bytes);
            const QByteArray memory = c.op == WriteEeprom
                                          ? rig.emulator().eeprom(chip->familyCode, chip->position, c.bytes)
                                          : rig.emulator().flash(chip->familyCode, chip->position, c.bytes);
            EXPECT_EQ(memory, image);
            EXPECT_TRUE(rig.host.messages.empty());
            EXPECT_EQ(rig.ctx.result.end, OperationEnd::Done);
            const QByteArray expected =
                Frame(c.letter, {chip->familyCode, chip->position, c.frameSize & 0xFF, c.frameSize >> 8, 0})
                + WriteRequests(image);
            EXPECT_EQ(rig.opBytes(), expected);
        }
    }
}

TEST(BlockTransfers, WriteWithVerifyReadsBackInBlocks)
{
    Rig rig(BlockKnobs(true));
    rig.selectWithImage("ATMega8", true, WriteChip);
    rig.selection.setVerifyTicked(true);
    rig.connect();
    rig.run(WriteChip);
    EXPECT_EQ(rig.ctx.result.end, OperationEnd::Done);
    EXPECT_TRUE(rig.ctx.result.verifiedSame);
    EXPECT_EQ(rig.emulator().flash(13, 8, 8192), TestImage(8192));
}

// A block that came damaged once is asked for (or sent) again: the right
// bytes all the same, and the block appears twice on the line.
TEST(BlockTransfers, ABlockDamagedOnceIsMovedAgain)
{
    for (const bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "in pieces" : "whole");
        {
            Rig rig(BlockKnobs(pieces, 1));
            rig.select("24C256");
            rig.connect();
            rig.run(ReadChip);
            EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(4, 8, 32768)));
            EXPECT_TRUE(rig.host.messages.empty());
            EXPECT_EQ(rig.opBytes().count(blocks::ReadRequest(0)), 2);
            EXPECT_EQ(rig.opBytes().count(blocks::ReadRequest(1)), 2);  // asked ahead, dropped with it
            EXPECT_EQ(rig.opBytes().count(blocks::ReadRequest(2)), 1);
        }
        {
            Rig rig(BlockKnobs(pieces, 1));
            rig.selectWithImage("ATMega8", true, WriteChip);
            rig.connect();
            rig.run(WriteChip);
            EXPECT_EQ(rig.emulator().flash(13, 8, 8192), TestImage(8192));
            EXPECT_EQ(rig.ctx.result.end, OperationEnd::Done);
            const QByteArray first = blocks::WriteRequest(0, TestImage(8192).left(256));
            EXPECT_EQ(rig.opBytes().count(first), 2);
        }
    }
}

// Damaged every time: the operation fails with the block's address, the
// buffer (or the result) shows nothing read or written, and it ends.
TEST(BlockTransfers, ABlockDamagedEveryTimeFailsClearly)
{
    const QString damaged = VniToUnicode(texts::kBlockDamaged).arg(QStringLiteral("0H")).arg(kTries);
    {
        Rig rig(BlockKnobs(false, -1));
        rig.select("24C256");
        rig.buffer.text = "AB";
        rig.connect();
        const double start = rig.clock.now();
        rig.run(ReadChip);
        EXPECT_EQ(rig.buffer.text, "AB");
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].text, damaged);
        EXPECT_EQ(rig.ctx.result.end, OperationEnd::Failed);
        EXPECT_EQ(rig.opBytes().count(blocks::ReadRequest(0)), kTries);
        EXPECT_LT(rig.clock.now() - start, 10.0);
    }
    {
        Rig rig(BlockKnobs(true, -1));
        rig.selectWithImage("ATMega8", true, WriteChip);
        rig.connect();
        rig.run(WriteChip);
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].text, damaged);
        EXPECT_EQ(rig.ctx.result.end, OperationEnd::Failed);
        EXPECT_FALSE(rig.link.transferOpen());
    }
}

TEST(BlockTransfers, AByteTheChipDidNotTakeEndsTheWriteWithItsAddress)
{
    EmulatorKnobs knobs = BlockKnobs(true);
    knobs.failAtByte = 0x1234;
    Rig rig(knobs);
    rig.selectWithImage("ATMega8", true, WriteChip);
    rig.connect();
    rig.run(WriteChip);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_TRUE(rig.host.messages[0].text.contains(QStringLiteral("1234H"))) << rig.host.messages[0].text.toStdString();
    EXPECT_EQ(rig.ctx.result.end, OperationEnd::Failed);
    // Nothing after the refused block went out.
    EXPECT_EQ(rig.opBytes().count(blocks::WriteRequest(0x13, TestImage(8192).mid(0x1300, 256))), 1);
    EXPECT_EQ(rig.opBytes().count(blocks::WriteRequest(0x14, TestImage(8192).mid(0x1400, 256))), 0);
}

// The earlier exchange's answers still on their way never pose as a block.
TEST(BlockTransfers, LeftoversOfTheHandshakeNeverBecomeData)
{
    EmulatorKnobs knobs = BlockKnobs(true);
    knobs.okDelay = 0.25;
    knobs.answerDelay = 0.01;
    Rig rig(knobs);
    rig.select("24C02");
    rig.connect();
    rig.run(ReadChip);
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(4, 1, 256)));
    EXPECT_TRUE(rig.host.messages.empty());
}

// After the programmer named itself, a handshake probes at once and awaits
// the answer within the attempt: one "T", well inside the 0.1 s pacing,
// whether "OK" comes whole or a character at a time. An answer later than
// the attempt is taken by the next one, as with any programmer.
TEST(BlockTransfers, AHandshakeWithAProgrammerThatNamedItselfTakesOneProbe)
{
    struct Case {
        const char* name;
        bool pieces;
        bool throttle;
        double okDelay;
        int probes;
    };
    const Case cases[] = {
        {"whole", false, false, 0.0, 1},
        {"in pieces", true, false, 0.0, 1},
        {"a character at a time", false, true, 0.0, 1},
        {"later than the attempt", false, false, 0.15, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorKnobs knobs = BlockKnobs(c.pieces);
        knobs.throttle = c.throttle;
        Rig rig(knobs);
        rig.connect();
        ASSERT_TRUE(rig.link.blockTransfers());
        rig.emulator().knobs().okDelay = c.okDelay;
        const qsizetype from = rig.emulator().received().size();
        const double start = rig.clock.now();
        const int connected = rig.host.connectedCalls;
        rig.session.connect();
        const QByteArray sent = rig.emulator().received().mid(from);
        EXPECT_EQ(sent, QByteArray(c.probes, 'T') + 'Y');
        EXPECT_EQ(rig.host.connectedCalls, connected + 1);
        if (c.probes == 1) {
            EXPECT_LT(rig.clock.now() - start, 0.1);
        }
        // What follows reads as ever.
        rig.select("24C02");
        rig.connect();
        rig.run(ReadChip);
        EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(4, 1, 256)));
        EXPECT_TRUE(rig.host.messages.empty());
    }
}

// Protocol 1 where the programmer has no blocks, or the user asks for it.
TEST(BlockTransfers, ProtocolOneWhenAskedForOrNotOffered)
{
    struct Case {
        const char* name;
        QByteArray identity;
        bool classic;
    };
    const Case cases[] = {
        {"asked for", kNamesBlocks, true},
        {"protocol 1 named", "{Corvena programmer 1.1;protocol 1;AVR}", false},
        {"nothing named", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorKnobs knobs = BlockKnobs();
        knobs.answerToY = c.identity;
        Rig rig(knobs);
        rig.link.setClassicProtocol(c.classic);
        rig.select("24C02");
        rig.connect();
        rig.run(ReadChip);
        EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(4, 1, 256)));
        ASSERT_FALSE(rig.opBytes().isEmpty());
        EXPECT_EQ(rig.opBytes()[0], 'A');
    }
}

// After an identification the programmer tells the serial clock the chip
// took; with protocol 1 nothing is asked.
TEST(BlockTransfers, IdentificationShowsTheSerialClock)
{
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "protocol 1" : "blocks");
        EmulatorKnobs knobs = BlockKnobs(true);
        knobs.serialClockKhz = 1000;
        Rig rig(knobs);
        rig.link.setClassicProtocol(classic);
        rig.select("ATMega8");
        rig.connect();
        rig.session.run(IdentifySignature);
        EXPECT_EQ(rig.ctx.result.identifiedPosition, 8);
        ASSERT_FALSE(rig.host.programmerNames.empty());
        const QString shown = rig.host.programmerNames.back();
        EXPECT_EQ(shown.endsWith(QStringLiteral("; SCK 1000 kHz")), !classic) << shown.toStdString();
        EXPECT_EQ(rig.opBytes().endsWith("S"), !classic);
        EXPECT_EQ(rig.link.serialClockKhz(), classic ? 0 : 1000);
    }
}

TEST(BlockTransfers, TheProgrammerShownSaysHowTransfersGo)
{
    for (const bool classic : {false, true}) {
        Rig rig(BlockKnobs());
        rig.link.setClassicProtocol(classic);
        rig.select("24C02");
        rig.connect();
        rig.session.run(ReadChip);
        ASSERT_FALSE(rig.host.programmerNames.empty());
        EXPECT_TRUE(rig.host.programmerNames.back().endsWith(
            VniToUnicode(classic ? texts::kTransfersByByte : texts::kTransfersInBlocks) + QStringLiteral("; 57600 baud")))
            << rig.host.programmerNames.back().toStdString();
    }
}

} // namespace

namespace {

struct ClearInterruption {
    ClearInterruption() { interruption::Clear(); }
    ~ClearInterruption() { interruption::Clear(); }
};

} // namespace

// A read stopped half-way keeps the buffer and leaves the programmer ready:
// the next read, after the reconnection, brings the whole chip.
TEST(BlockTransfers, AReadStoppedHalfWayLeavesTheProgrammerReady)
{
    for (const bool pieces : {false, true}) {
        SCOPED_TRACE(pieces ? "in pieces" : "whole");
        ClearInterruption clear;
        Rig rig(BlockKnobs(pieces));
        rig.select("24C256");
        rig.buffer.text = "C0FFEE";
        rig.connect();
        int sent = 0;
        rig.port.afterSend = [&](const QByteArray&) {
            if (++sent == 20)
                interruption::Request();
        };
        rig.run(ReadChip);
        EXPECT_EQ(rig.buffer.text, QByteArray("C0FFEE"));
        EXPECT_EQ(rig.host.lastResult(), VniToUnicode(texts::kResultStopped));

        rig.port.afterSend = nullptr;
        interruption::Clear();
        rig.session.connect();
        rig.run(ReadChip);
        EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(4, 8, 32768)));
        EXPECT_TRUE(rig.host.messages.empty());
    }
}

// A write goes on to its last block whatever the user asks meanwhile (a
// chip half written is worse than a wait), and nothing follows it.
TEST(BlockTransfers, AStoppedWriteIsFinishedAndNothingFollowsIt)
{
    ClearInterruption clear;
    Rig rig(BlockKnobs(true));
    rig.selectWithImage("ATMega8", true, WriteChip);
    rig.selection.setVerifyTicked(true);
    rig.connect();
    int sent = 0;
    rig.port.afterSend = [&](const QByteArray&) {
        if (++sent == 10)
            interruption::Request();
    };
    rig.run(WriteChip);
    EXPECT_EQ(rig.emulator().flash(13, 8, 8192), TestImage(8192));
    QList<char> letters;
    for (const auto& command : rig.emulator().commands())
        letters << command.letter;
    EXPECT_EQ(letters, QList<char>{'b'});
    EXPECT_EQ(rig.host.lastResult(), VniToUnicode(texts::kResultStopped));
}
