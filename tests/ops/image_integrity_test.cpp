// The image is never cut or invented on its way to a chip, and a programmer
// left in the middle of a transfer never takes the next command's bytes as
// data: what reaches the line and the chip when the buffer does not fit the
// chip, when the user interrupts, and when an operation stops half way.
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "link/interruption.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace oprig;

namespace {

struct ClearInterruption {
    ClearInterruption() { interruption::Clear(); }
    ~ClearInterruption() { interruption::Clear(); }
};

TEST(ImageIntegrity, ABufferLargerThanTheChipIsNeitherWrittenNorVerified)
{
    struct Case {
        const char* op;
        void (*run)(OperationContext&);
        const char* memory;
    };
    const Case cases[] = {
        {"write", WriteChip, "ATTiny13"},
        {"verify", VerifyChip, "ATTiny13"},
        {"EEPROM write", WriteEeprom, "EEPROM ATTiny13"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.select("ATTiny13");
        // An ATMega8's image, read or loaded before ATTiny13 was picked.
        rig.buffer.text = HexText(TestImage(8192));
        const QByteArray before = rig.buffer.text;
        rig.connect();
        rig.run(c.run);
        EXPECT_TRUE(rig.opBytes().isEmpty()) << c.op;
        EXPECT_EQ(rig.buffer.text, before) << c.op;
        ASSERT_EQ(rig.host.messages.size(), 1u) << c.op;
        const qint64 size = QByteArrayView(c.memory).startsWith("EEPROM") ? 64 : 1024;
        EXPECT_EQ(rig.host.messages[0].text,
                  VniToUnicode(texts::kImageLargerThanChip).arg(8192).arg(size).arg(QLatin1String(c.memory)))
            << c.op;
        EXPECT_EQ(rig.host.lastResult(), VniToUnicode(texts::kResultFailed)) << c.op;
    }
}

TEST(ImageIntegrity, AShortImageIsVerifiedAgainstTheBytesTheWriteSent)
{
    // 1000 bytes loaded, then the whole 1 KB chip picked again: the write
    // sends 24 bytes of 00 after the image, and its verification expects
    // exactly those.
    for (const char* chip : {"ATTiny13", "AT89C1051"}) {
        Rig rig;
        rig.select(chip);
        const QByteArray image = TestImage(1000);
        rig.buffer.text = HexText(image);
        rig.selection.setVerifyTicked(true);
        rig.connect();
        rig.run(WriteChip);
        const ChipEntry* entry = FindChip(QString::fromLatin1(chip));
        EXPECT_EQ(rig.emulator().flash(entry->familyCode, entry->position, 1024), image + QByteArray(24, '\0')) << chip;
        ASSERT_EQ(rig.host.messages.size(), 1u) << chip;
        EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Ok !")) << chip;
        // The buffer is what the user loaded, no longer and no shorter.
        EXPECT_EQ(rig.buffer.text, HexText(image)) << chip;
    }
}

TEST(ImageIntegrity, AnAvrWriteLeavesTheBufferAsItWas)
{
    Rig rig;
    rig.select("ATTiny13");
    rig.buffer.text = HexText(TestImage(1024));
    const QByteArray before = rig.buffer.text;
    rig.connect();
    rig.run(WriteChip);
    rig.connect();
    rig.run(WriteChip);
    EXPECT_EQ(rig.buffer.text, before);
    EXPECT_TRUE(rig.host.messages.empty());
}

TEST(Interruption, AWriteIsFinishedAndNothingFollowsIt)
{
    ClearInterruption clear;
    Rig rig;
    rig.select("AT89C2051");
    const QByteArray image = TestImage(2048);
    rig.buffer.text = HexText(image);
    rig.selection.setVerifyTicked(true);
    rig.selection.setLockTicked(true);
    rig.connect();
    int sent = 0;
    rig.port.afterSend = [&](const QByteArray&) {
        if (++sent == 100)
            interruption::Request();
    };
    rig.run(WriteChip);
    // Every byte of the frame went out and was written; no verification
    // read and no lock came after it.
    EXPECT_EQ(rig.emulator().flash(0, 1, 2048), image);
    QList<char> letters;
    for (const auto& command : rig.emulator().commands())
        letters << command.letter;
    EXPECT_EQ(letters, QList<char>{'B'});
    EXPECT_TRUE(rig.emulator().idle());
    EXPECT_EQ(rig.host.lastResult(), VniToUnicode(texts::kResultStopped));
}

TEST(Interruption, AReadStopsAtItsNextUnitAndKeepsTheImage)
{
    ClearInterruption clear;
    Rig rig;
    rig.select("AT89C2051");
    rig.buffer.text = "C0FFEE";
    rig.connect();
    int sent = 0;
    rig.port.afterSend = [&](const QByteArray&) {
        if (++sent == 100)
            interruption::Request();
    };
    rig.run(ReadChip);
    EXPECT_EQ(rig.buffer.text, QByteArray("C0FFEE"));
    EXPECT_LE(rig.opBytes().size(), 6 + 101);
    EXPECT_EQ(rig.host.lastResult(), VniToUnicode(texts::kResultStopped));
}

TEST(HalfDoneTransfer, TheProbesWaitUntilTheProgrammerHasGivenItUp)
{
    // The programmer goes silent in the middle of a write; the user stops
    // the wait. The handshake that follows sends nothing until the
    // programmer has abandoned the transfer: no "T" is written into the chip.
    Rig rig;
    rig.select("AT89C2051");
    rig.buffer.text = HexText(TestImage(2048));
    rig.connect();
    int sent = 0;
    rig.port.beforeSend = [&](const QByteArray&) {
        if (++sent == 200)
            rig.emulator().knobs().silent = true;
    };
    rig.run(WriteChip);
    ASSERT_FALSE(rig.host.stopQuestions.empty());
    EXPECT_TRUE(rig.link.transferOpen());

    rig.port.beforeSend = nullptr;
    rig.emulator().knobs().silent = false;
    const double lastByte = rig.port.sends.back().time;
    rig.session.connect();
    // The first probe came after the programmer's give-up time.
    const auto& sends = rig.port.sends;
    const auto firstProbe = std::find_if(sends.begin(), sends.end(), [&](const auto& s) {
        return s.time > lastByte && s.bytes == "T";
    });
    ASSERT_NE(firstProbe, sends.end());
    EXPECT_GE(firstProbe->time - lastByte, Link::kProgrammerGivesUpSeconds);
    EXPECT_FALSE(rig.link.transferOpen());
    // Nothing but the image reached the chip: the bytes written are the
    // image's first ones, the rest is still erased (no "T" among them).
    const QByteArray flash = rig.emulator().flash(0, 1, 2048);
    const QByteArray image = TestImage(2048);
    qsizetype written = 0;
    while (written < flash.size() && flash[written] == image[written])
        ++written;
    EXPECT_GT(written, 150);
    EXPECT_LT(written, 200);
    EXPECT_EQ(flash.mid(written), QByteArray(2048 - written, '\xFF'));

    // And the next read is whole.
    rig.connect();
    rig.run(ReadChip);
    EXPECT_EQ(rig.buffer.text, HexText(flash));
}

} // namespace
