// The programmer's answers, byte for byte, for every command letter.
#include "emulator_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Sends the programmer's command letters to the emulator and compares the answers byte for byte,
// using these upper-case digits for what a read returns. A command is a letter and a five-byte
// frame: family, index, size low, size high and a zero. Reads then go on by "N" steps, while
// writes and some locks take data bytes. Memory is checked directly in the emulator as well as
// through the protocol. Many tests end with "T", since "OK" comes back only if the emulator is
// waiting for a command again and not for data.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

TEST(EmulatorProtocol, ProbeIsAnsweredOkAndYNothing)
{
    EmulatorRig rig;
    EXPECT_EQ(rig.send("T"), "OK");
    EXPECT_EQ(rig.send("Y"), "");
    EXPECT_EQ(rig.send("TT"), "OKOK");
    EXPECT_EQ(rig.emu.received(), "TYTT");
    // Probes and "Y" are recorded as received bytes but do not count as commands.
    EXPECT_TRUE(rig.emu.commands().empty());
}

TEST(EmulatorProtocol, UnknownBytesAreIgnored)
{
    EmulatorRig rig;
    // "N" is among the ignored bytes because it means something only while a read is running.
    EXPECT_EQ(rig.send(Bytes({0, 255, 'Z', 'N', '\r'})), "");
    EXPECT_EQ(rig.send("T"), "OK");
}

TEST(EmulatorProtocol, Read24C02AnswersTwoHexCharactersPerStep)
{
    EmulatorRig rig;
    const QByteArray image = TestImage(256, 1);
    rig.emu.setFlash(3, 1, image);
    // The size is 0 + 1 * 256 = 256 bytes. The frame itself gets no answer; data comes with the
    // steps.
    EXPECT_EQ(rig.command('A', {3, 1, 0, 1, 0}), "");
    QByteArray text;
    for (int i = 0; i < 258; ++i) {
        const QByteArray unit = rig.send("N");
        ASSERT_EQ(unit.size(), 2) << "step " << i;
        text += unit;
    }
    EXPECT_EQ(text.left(512), Hex(image));
    EXPECT_EQ(text.mid(512), "FFFF");  // the two steps past the end
    // The 258 steps belong to the one read and add no commands of their own.
    ASSERT_EQ(rig.emu.commands().size(), 1u);
    EXPECT_EQ(rig.emu.commands()[0].letter, 'A');
    EXPECT_EQ(rig.emu.commands()[0].frame, Bytes({3, 1, 0, 1, 0}));
    EXPECT_EQ(rig.emu.commands()[0].size, 256);
    EXPECT_EQ(rig.emu.log(), QStringList{"A 3 1 256"});
}

TEST(EmulatorProtocol, ReadAtMega8CountsWordsInMemoryOrder)
{
    EmulatorRig rig;
    const QByteArray image = TestImage(8192, 2);
    rig.emu.setFlash(13, 8, image);
    // For this chip the size counts words: 16 * 256 = 4096 words are 8192 bytes. Each step answers
    // four digits, the byte at the lower address first.
    rig.command('A', {13, 8, 0, 16, 0});
    QByteArray text;
    for (int i = 0; i < 4098; ++i) {
        const QByteArray unit = rig.send("N");
        ASSERT_EQ(unit.size(), 4) << "step " << i;
        text += unit;
    }
    EXPECT_EQ(text.left(16384), Hex(image));
    EXPECT_EQ(text.mid(16384), "FFFFFFFF");
}

TEST(EmulatorProtocol, UntouchedMemoryReadsThePattern)
{
    EmulatorRig rig;
    rig.command('A', {1, 3, 0, 16, 0});
    QByteArray text;
    for (int i = 0; i < 258; ++i)
        text += rig.send("N");
    // (a + a / 256) mod 256: ..FE FF at 254, 255, then 01 02 from 256 on.
    EXPECT_EQ(text.left(8), "00010203");
    // Two digits a byte, so the byte at address 254 starts at character 508.
    EXPECT_EQ(text.mid(2 * 254, 8), "FEFF0102");
    EXPECT_EQ(rig.emu.flash(1, 3, 4)[3], char(3));
    // Untouched EEPROM has a pattern of its own, starting at 0xFF and going down.
    EXPECT_EQ(rig.emu.eeprom(13, 8, 2), Bytes({0xFF, 0xFE}));
}

TEST(EmulatorProtocol, AnotherByteEndsAReadAndIsACommand)
{
    EmulatorRig rig;
    rig.emu.setFlash(3, 0, Bytes({0x12, 0x34}));
    rig.command('A', {3, 0, 2, 0, 0});
    // The "T" is not lost in ending the read: it is taken as a probe and answered. The "N" after
    // it finds no read running and is ignored.
    EXPECT_EQ(rig.send("NNT"), "1234OK");
    EXPECT_EQ(rig.send("N"), "");
}

struct WriteCase {
    const char* name;
    // The size as it goes into the frame, in the chip's own unit. It can differ from the byte
    // count below: ATMega8 has 0, 16 for 4096 words but takes 8192 bytes.
    int family, index, sizeLow, sizeHigh;
    int bytes;           // data bytes the host sends
    bool erases;         // microcontroller: "Y" first
    bool lastAnswered;   // serial EEPROMs answer every byte
};

class EmulatorWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(EmulatorWrite, AcknowledgesEachByteThenReadsBackTheImage)
{
    const WriteCase c = GetParam();
    EmulatorRig rig;
    const double start = rig.t;
    const QByteArray first = rig.command('B', {c.family, c.index, c.sizeLow, c.sizeHigh, 0});
    // A microcontroller is erased as part of the write command. "Y" comes once the erase time is
    // over, and the memory must then read 0xFF before any data is sent.
    if (c.erases) {
        EXPECT_EQ(first, "Y");
        EXPECT_DOUBLE_EQ(rig.t, start + rig.emu.knobs().eraseTime);
        EXPECT_EQ(rig.emu.flash(c.family, c.index, c.bytes), QByteArray(c.bytes, char(0xFF)));
    } else {
        EXPECT_EQ(first, "");
    }
    const QByteArray image = TestImage(c.bytes, c.bytes);
    for (int i = 0; i < c.bytes - 1; ++i)
        ASSERT_EQ(rig.sendByte(static_cast<unsigned char>(image[i])), "N") << "byte " << i;
    // The last byte is checked apart, since microcontrollers leave it unanswered: 4096 bytes bring
    // 4095 times "N". A host that waited for one more would wait in vain.
    EXPECT_EQ(rig.sendByte(static_cast<unsigned char>(image[c.bytes - 1])), c.lastAnswered ? "N" : "");
    // The emulator has counted the bytes off against the frame and ended the write by itself.
    EXPECT_TRUE(rig.emu.idle());
    EXPECT_EQ(rig.emu.flash(c.family, c.index, c.bytes), image);

    // The next command starts clean, and a read returns the image.
    EXPECT_EQ(rig.send("T"), "OK");
    const bool avr = c.family >= 10;
    rig.command('A', {c.family, c.index, c.sizeLow, c.sizeHigh, 0});
    QByteArray text;
    // Families from 10 up are read by words, so the 8192 bytes of an ATMega8 take 4096 steps.
    const int units = avr ? c.bytes / 2 : c.bytes;
    for (int i = 0; i < units; ++i)
        text += rig.send("N");
    EXPECT_EQ(text, Hex(image));
}

INSTANTIATE_TEST_SUITE_P(
    Chips, EmulatorWrite,
    ::testing::Values(WriteCase{"AT89C51", 1, 3, 0, 16, 4096, true, false},
                      WriteCase{"ATMega8", 13, 8, 0, 16, 8192, true, false},
                      WriteCase{"AT90S1200", 10, 2, 0, 2, 1024, true, false},
                      WriteCase{"P89C52X2", 8, 1, 0, 32, 8192, true, false},
                      WriteCase{"Serial24C02", 3, 1, 0, 1, 256, false, true},
                      WriteCase{"Serial93C46", 5, 10, 128, 0, 128, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatorProtocol, EraseOfASerialEepromAnswersEveryByte)
{
    EmulatorRig rig;
    EXPECT_EQ(rig.command('B', {3, 1, 0, 1, 0}), "");
    QByteArray answers;
    // Erasing this chip is an ordinary write of 0xFF to every cell, so there is no "Y" and the
    // last byte is answered as well.
    for (int i = 0; i < 256; ++i)
        answers += rig.sendByte(255);
    EXPECT_EQ(answers, QByteArray(256, 'N'));
    EXPECT_EQ(rig.emu.flash(3, 1, 256), QByteArray(256, char(0xFF)));
    EXPECT_EQ(rig.send("T"), "OK");
}

TEST(EmulatorProtocol, SerialAcknowledgementCanBeOkn)
{
    EmulatorRig rig;
    rig.emu.knobs().serialAckOkn = true;
    rig.command('B', {3, 0, 2, 0, 0});
    EXPECT_EQ(rig.sendByte(255), "OKN");
    EXPECT_EQ(rig.sendByte(255), "OKN");
    // The frame asked for two bytes and both are in, so this is a probe and not a third data byte.
    EXPECT_EQ(rig.send("T"), "OK");
}

struct FailCase {
    const char* name;
    int family, index, sizeLow, sizeHigh;
    const char* first;  // answer to the frame
    // Index of the refused byte, counted from 0: with 26, bytes 0 to 25 are accepted and the 27th
    // is refused.
    int failAt;
};

class EmulatorFailAt : public ::testing::TestWithParam<FailCase> {};

TEST_P(EmulatorFailAt, RefusesByteKAndWaitsForACommand)
{
    const FailCase c = GetParam();
    EmulatorRig rig;
    rig.emu.knobs().failAtByte = c.failAt;
    const bool erases = std::string(c.first) == "Y";
    // What the refused byte must still hold at the end. An erased chip has 0xFF there; a serial
    // EEPROM keeps its old contents, such as 0x10 at address 16 in the untouched pattern. It has
    // to be read before the command changes anything.
    const char kept = erases ? char(0xFF) : rig.emu.flash(c.family, c.index, c.failAt + 1).back();
    EXPECT_EQ(rig.command('B', {c.family, c.index, c.sizeLow, c.sizeHigh, 0}), c.first);
    // With failAt 0 this loop does not run and the very first data byte is refused.
    for (int i = 0; i < c.failAt; ++i)
        ASSERT_EQ(rig.sendByte(0x5A), "N") << "byte " << i;
    EXPECT_EQ(rig.sendByte(0x5A), "E");
    EXPECT_TRUE(rig.emu.idle());
    EXPECT_EQ(rig.send("T"), "OK");
    // Byte k was not written; the bytes before it were.
    const QByteArray now = rig.emu.flash(c.family, c.index, c.failAt + 1);
    EXPECT_EQ(now.back(), kept);
    EXPECT_EQ(now.left(c.failAt), QByteArray(c.failAt, 0x5A));
}

INSTANTIATE_TEST_SUITE_P(Writes, EmulatorFailAt,
                         ::testing::Values(FailCase{"AT89C51", 1, 3, 0, 16, "Y", 26},
                                           FailCase{"Serial24C02Erase", 3, 1, 0, 1, "", 16},
                                           FailCase{"ATMega8", 13, 8, 0, 16, "Y", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatorProtocol, FailedEraseAnswersNAndEndsTheCommand)
{
    EmulatorRig rig;
    rig.emu.knobs().eraseFails = true;
    rig.emu.setFlash(1, 3, TestImage(16, 3));
    // The same letter acknowledges a data byte during a write. In place of the "Y" after the frame
    // it reports a failed erase, so its meaning depends on the phase.
    EXPECT_EQ(rig.command('B', {1, 3, 0, 16, 0}), "N");
    EXPECT_EQ(rig.emu.flash(1, 3, 16), TestImage(16, 3));  // nothing erased
    EXPECT_EQ(rig.send("T"), "OK");
}

TEST(EmulatorProtocol, SilentEraseAnswersNothingAndEndsTheCommand)
{
    EmulatorRig rig;
    rig.emu.knobs().eraseSilent = true;
    EXPECT_EQ(rig.command('B', {1, 3, 0, 16, 0}), "");
    // No answer does not mean a command still running: the emulator is ready at once, and data
    // sent now would be taken as commands.
    EXPECT_TRUE(rig.emu.idle());
    EXPECT_EQ(rig.send("T"), "OK");
}

TEST(EmulatorProtocol, EepromWriteAndReadOfAtMega8)
{
    EmulatorRig rig;
    const QByteArray image = TestImage(512, 4);
    // The size is 2 * 256 = 512 bytes. No erase precedes an EEPROM write, so there is no "Y" to
    // wait for.
    EXPECT_EQ(rig.command('H', {13, 8, 0, 2, 0}), "");
    for (int i = 0; i < 511; ++i)
        ASSERT_EQ(rig.sendByte(static_cast<unsigned char>(image[i])), "N") << "byte " << i;
    EXPECT_EQ(rig.sendByte(static_cast<unsigned char>(image[511])), "");
    EXPECT_EQ(rig.emu.eeprom(13, 8, 512), image);
    // The flash of index 9 was never touched and serves as the reference: both chips must still
    // show the same pattern.
    EXPECT_EQ(rig.emu.flash(13, 8, 4), rig.emu.flash(13, 9, 4));  // flash untouched

    EXPECT_EQ(rig.command('G', {13, 8, 0, 2, 0}), "");
    QByteArray text;
    // EEPROM is read by bytes even on a chip whose flash is read by words. The 513th step is one
    // past the end and gives "FF".
    for (int i = 0; i < 513; ++i) {
        const QByteArray unit = rig.send("N");
        ASSERT_EQ(unit.size(), 2);
        text += unit;
    }
    EXPECT_EQ(text.left(1024), Hex(image));
    EXPECT_EQ(text.mid(1024), "FF");
}

TEST(EmulatorProtocol, EepromWriteRefusesByteK)
{
    EmulatorRig rig;
    rig.emu.knobs().failAtByte = 3;
    rig.command('H', {10, 2, 64, 0, 0});
    EXPECT_EQ(rig.send(Bytes({1, 2, 3})), "NNN");
    EXPECT_EQ(rig.sendByte(4), "E");
    // Of the 64 bytes announced, 60 were never sent. The refusal ended the write, so they are no
    // longer expected.
    EXPECT_EQ(rig.send("T"), "OK");
}

struct SignatureCase {
    const char* name;
    int family, index;
    const char* reply;
};

class EmulatorSignature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(EmulatorSignature, DefaultReplyOfTheChipInTheFrame)
{
    const SignatureCase c = GetParam();
    EmulatorRig rig;
    const double start = rig.t;
    // The frame carries the same size for all the chips, right or not: the reply depends on family
    // and index.
    EXPECT_EQ(rig.command('E', {c.family, c.index, 0, 16, 0}), c.reply);
    EXPECT_DOUBLE_EQ(rig.t, start + rig.emu.knobs().signatureDelay);
    EXPECT_EQ(rig.emu.signatureOf(c.family, c.index), c.reply);
}

// The length of a reply is not fixed by the family: in family 10 the AT90S1200 gives five bytes
// and the AT90S2313 seven. A serial EEPROM has no signature and gives all "FF".
INSTANTIATE_TEST_SUITE_P(
    Chips, EmulatorSignature,
    ::testing::Values(SignatureCase{"ATMega8", 13, 8, "1E9307E1D9FFFF"},
                      SignatureCase{"AT89S52", 2, 10, "1E5206"},
                      SignatureCase{"AT89S51", 2, 9, "1E5106"},
                      SignatureCase{"AT89C2051", 0, 1, "1E21FF"},
                      SignatureCase{"ATTiny13", 11, 0, "1E9007FFFF6A"},
                      SignatureCase{"ATTiny15", 12, 1, "1E9006FF5C"},
                      SignatureCase{"AT90S1200", 10, 2, "1E9001FFDF"},
                      SignatureCase{"AT90S2313", 10, 3, "1E9101FFDFFFFF"},
                      SignatureCase{"ATTiny2313", 15, 4, "1E910AFF64DFFF"},
                      SignatureCase{"ATMega32", 13, 11, "1E9502E199FFFF"},
                      SignatureCase{"ATMega162", 14, 14, "1E940462D9FFFF"},
                      SignatureCase{"ATMega644", 14, 17, "1E96096299FFFF"},
                      SignatureCase{"P89C51X2", 8, 0, "15C2FA0072"},
                      SignatureCase{"P89C54X2", 8, 2, "15C2FD0072"},
                      SignatureCase{"P89C58X2", 8, 3, "15C2F80072"},
                      SignatureCase{"Serial24C02", 3, 1, "FFFFFFFFFFFFFF"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LockCase {
    const char* name;
    int family, index;
    // Their number depends on the family: two for 10 and 12, three for 11 and 13, four for 14 and
    // 15.
    std::vector<int> bytes;  // configuration bytes after the frame
    const char* signatureAfter;
};

class EmulatorLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(EmulatorLock, TakesTheFamilysBytesThenAnswersN)
{
    const LockCase c = GetParam();
    EmulatorRig rig;
    EXPECT_EQ(rig.command('D', {c.family, c.index, 0, 32, 0}), "");
    QByteArray bytes;
    for (int b : c.bytes)
        bytes.append(static_cast<char>(b));
    // All bytes but the last must pass in silence. An early "N" would mean that the emulator
    // expects fewer bytes for this family.
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
        ASSERT_EQ(rig.send(bytes.mid(i, 1)), "") << "byte " << i;
    EXPECT_EQ(rig.send(bytes.right(1)), "N");
    EXPECT_TRUE(rig.emu.idle());
    // The stored bytes are read back through the signature, which shows both their values and
    // their places in it.
    EXPECT_EQ(rig.command('E', {c.family, c.index, 0, 32, 0}), c.signatureAfter);
}

// The order in the signature differs by family. ATMega8 takes 3F E4 C9 and shows E4 C9 3F, then an
// untouched FF; ATTiny13 takes FC 7A FE and shows FC FE 7A; ATTiny2313 keeps the order sent.
INSTANTIATE_TEST_SUITE_P(
    Families, EmulatorLock,
    ::testing::Values(LockCase{"AT90S1200_f10", 10, 2, {0xFC, 0x12}, "1E9001FC12"},
                      LockCase{"ATTiny15_f12", 12, 1, {0xFE, 0x50}, "1E9006FE50"},
                      LockCase{"ATTiny13_f11", 11, 0, {0xFC, 0x7A, 0xFE}, "1E9007FCFE7A"},
                      LockCase{"ATMega8_f13", 13, 8, {0x3F, 0xE4, 0xC9}, "1E9307E4C93FFF"},
                      LockCase{"ATMega88_f14", 14, 9, {0x3C, 0xE2, 0xDD, 0xF8}, "1E930AE2DD3CF8"},
                      LockCase{"ATTiny2313_f15", 15, 4, {0xFC, 0x64, 0x9F, 0xFE}, "1E910AFC649FFE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatorProtocol, LockOfOtherFamiliesAnswersRightAfterTheFrame)
{
    EmulatorRig rig;
    // This family has no configuration bytes to wait for, so the answer follows the frame
    // directly.
    EXPECT_EQ(rig.command('D', {2, 10, 0, 32, 0}), "N");
    rig.emu.knobs().lockReplyNok = true;
    EXPECT_EQ(rig.command('D', {2, 10, 0, 32, 0}), "NOK");
    EXPECT_EQ(rig.send("T"), "OK");
    EXPECT_EQ(rig.emu.log(), (QStringList{"D 2 10 8192", "D 2 10 8192"}));
}

TEST(EmulatorProtocol, LockOfAPhilipsChipShowsInItsSignature)
{
    EmulatorRig rig;
    EXPECT_EQ(rig.command('D', {8, 1, 0, 32, 0}), "N");
    // The lock shows in the fourth byte, 03, which is 00 on the unlocked chip of the next test.
    EXPECT_EQ(rig.command('E', {8, 1, 0, 32, 0}), "15C2FC0372");
}

TEST(EmulatorProtocol, ConfigurationCommandAnswersN)
{
    EmulatorRig rig;
    EXPECT_EQ(rig.command('F', {8, 1, 0, 32, 0}), "N");
    EXPECT_TRUE(rig.emu.philipsSixClock(1));
    // The setting shows in the last byte: 0x72 becomes 0xF2, with the top bit set. The lock byte
    // before it stays 00.
    EXPECT_EQ(rig.command('E', {8, 1, 0, 32, 0}), "15C2FC00F2");
    EXPECT_EQ(rig.emu.received(), QByteArray("F") + Bytes({8, 1, 0, 32, 0}) + "E" + Bytes({8, 1, 0, 32, 0}));
}

TEST(EmulatorProtocol, FrameSplitOverSeveralFeedsAndAReadBetweenLetterAndFrame)
{
    EmulatorRig rig;
    rig.emu.setFlash(3, 0, Bytes({0xAB}));
    // Letter and frame may come in pieces of any length. Nothing is answered until the fifth frame
    // byte is in, here with a size of 1.
    EXPECT_EQ(rig.send("A"), "");
    EXPECT_EQ(rig.send(Bytes({3, 0})), "");
    EXPECT_EQ(rig.send(Bytes({1, 0, 0})), "");
    EXPECT_EQ(rig.send("N"), "AB");
}

TEST(EmulatorProtocol, AbandonedTransferReturnsToCommandsAfterTheIdleTime)
{
    EmulatorRig rig;
    EXPECT_EQ(rig.command('B', {1, 3, 0, 16, 0}), "Y");
    EXPECT_EQ(rig.send(Bytes({1, 2})), "NN");
    // Just over the idle limit. Without it the "T" would be stored as the third data byte, as
    // 0x54; instead that byte is still 0xFF and the two written before it remain.
    rig.t += rig.emu.knobs().phaseTimeout + 0.1;
    EXPECT_EQ(rig.send("T"), "OK");
    EXPECT_EQ(rig.emu.flash(1, 3, 3), Bytes({1, 2, 0xFF}));
}

TEST(EmulatorProtocol, HostileInputStaysBounded)
{
    EmulatorRig rig;
    // Every command letter with maximal sizes, then a long stream of noise.
    for (char letter : QByteArray("ABDEFGH"))
        rig.command(letter, {13, 8, 255, 255, 0});
    QByteArray noise = TestImage(300000, 9);
    rig.emu.feed(noise, rig.t);
    rig.emu.feed(QByteArray(300000, 'N'), rig.t);
    // Taken far enough ahead that whatever is pending has fallen due, so the size shows the whole
    // queue, which must keep to its limit. Nothing may be scheduled after that.
    const QByteArray out = rig.emu.takeOutput(rig.t + 1e6);
    EXPECT_LE(out.size(), ProgrammerEmulator::kMaxPendingOutput);
    EXPECT_FALSE(rig.emu.nextOutputTime().has_value());
    // After a pause the programmer takes commands again.
    rig.t += 1e6 + 10;
    EXPECT_EQ(rig.send("T"), "OK");
}

}  // namespace
