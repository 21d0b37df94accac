/*
 * Runs ReadEeprom and WriteEeprom against the emulated chip and compares the line's bytes, the
 * buffer, the image size and the host's events. A read sends a 'G' frame and then an "N" for each
 * byte and one more; a write sends an 'H' frame and then the raw bytes. The buffer holds hex text,
 * two characters a byte, so sizes there are doubled. A finished operation goes straight to the
 * handshake, while a refused write starts Timer1 instead.
 */
#include "op_rig.h"

#include "base/texts.h"
#include "ops/op_texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

TEST(ReadEeprom, AnAtMega8sEepromBecomesTheImage)
{
    Rig rig;
    rig.select("ATMega8");
    rig.connect();
    rig.run(ReadEeprom);

    // The size is in bytes, low byte first: 0 + 2 × 256 = 512. The 513 requests are one more than
    // the bytes, where a flash read sends two more than its units.
    EXPECT_EQ(rig.opBytes(), Frame('G', {13, 8, 0, 2, 0}) + Repeat("N", 513));
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().eeprom(13, 8, 512)));
    EXPECT_EQ(rig.buffer.text.size(), 1024);
    EXPECT_EQ(rig.state.flashSize, 512);
    EXPECT_EQ(rig.selection.sizeChipCaption(), QStringLiteral("512"));
    const QStringList events = rig.opEvents();
    EXPECT_EQ(events.value(0), QStringLiteral("setProgressMax:512"));
    EXPECT_EQ(events.value(1), QStringLiteral("setSizeChipCaption:512"));
    // The replies counted against the EEPROM's bytes: 0 before the first, 100
    // at the last.
    const std::vector<int> percent = Percentages(rig.host, texts::kReadingEeprom);
    // Counts 0 to 512 give 513 values, so index 256 is 256 of 512 bytes, or 50%.
    ASSERT_EQ(percent.size(), 513u);
    EXPECT_EQ(percent.front(), 0);
    EXPECT_EQ(percent[256], 50);
    EXPECT_EQ(percent.back(), 100);
    EXPECT_EQ(rig.host.connectHandshakeCalls, 1);
    ASSERT_EQ(rig.host.progressPositions.size(), 513u);
    EXPECT_EQ(rig.host.progressPositions.back(), 512);

    // A flash read afterwards reads the whole flash (4096 words), not the
    // EEPROM's 512 bytes.
    rig.connect();
    rig.run(ReadChip);
    // The frame counts words, 16 × 256 = 4096, while flashSize counts bytes, 8192.
    EXPECT_EQ(rig.opBytes(), Frame('A', {13, 8, 0, 16, 0}) + Repeat("N", 4098));
    EXPECT_EQ(rig.state.flashSize, 8192);
}

TEST(ReadEeprom, AFloodingProgrammerCannotGrowTheImage)
{
    Rig rig;
    rig.select("ATTiny13");
    rig.connect();
    // Every "N" sent brings 10000 extra characters, yet the text must stop at the chip's 64 bytes,
    // 128 characters.
    rig.port.afterSend = [&](const QByteArray& bytes) {
        if (bytes == "N")
            rig.emulator().injectUnsolicited(Repeat("5A", 5000), rig.clock.now());
    };
    rig.run(ReadEeprom);
    EXPECT_EQ(rig.buffer.text.size(), 128);
}

TEST(WriteEeprom, AnAt90S1200AcknowledgesAllButTheLastByte)
{
    Rig rig;
    rig.select("AT90S1200");
    const QByteArray image = TestImage(64);
    rig.buffer.text = HexText(image);
    rig.connect();
    rig.run(WriteEeprom);

    EXPECT_EQ(rig.opBytes(), Frame('H', {10, 2, 64, 0, 0}) + image);
    EXPECT_EQ(rig.emulator().eeprom(10, 2, 64), image);
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_TRUE(rig.host.stopQuestions.empty());
    EXPECT_EQ(rig.selection.sizeChipCaption(), QStringLiteral("64"));
    // Progress moves on acknowledgements: 64 bytes give 63 of them, at positions 0 to 62. Waiting
    // for a 64th would raise the stop question, which must not appear.
    ASSERT_EQ(rig.host.progressPositions.size(), 63u);
    EXPECT_EQ(rig.host.progressPositions.back(), 62);
    // Half a second between the frame and the first data byte.
    double frameTime = -1, firstByteTime = -1;
    // The frame's letter goes out apart from its five parameter bytes, so the search matches the
    // frame without its first byte. The next send after that is the first data byte.
    for (const auto& s : rig.port.sends) {
        if (s.bytes == Frame('H', {10, 2, 64, 0, 0}).mid(1))
            frameTime = s.time;
        else if (frameTime >= 0 && firstByteTime < 0)
            firstByteTime = s.time;
    }
    EXPECT_GE(firstByteTime - frameTime, 0.5);
    // The search starts at firstEvent to skip what was recorded before the operation. The
    // handshake must be the very next event after the done status.
    const int done = rig.host.indexOf(QStringLiteral("setStatus:") + VniToUnicode(texts::kWriteDone), rig.firstEvent);
    ASSERT_GE(done, 0);
    EXPECT_EQ(rig.host.events.value(done + 1), QStringLiteral("connectHandshake"));
}

TEST(WriteEeprom, AShortImageFillsTheRestWithZeros)
{
    Rig rig;
    rig.select("ATMega8");
    const QByteArray image = TestImage(100);
    rig.buffer.text = HexText(image);
    rig.connect();
    rig.run(WriteEeprom);
    // The write always covers the whole EEPROM: 512 - 100 = 412 bytes become 00, not FF, and
    // whatever they held is lost.
    EXPECT_EQ(rig.emulator().eeprom(13, 8, 512), image + QByteArray(412, char(0)));
}

TEST(WriteEeprom, ARefusedByteEndsTheWriteWithItsAddress)
{
    // The last byte gets no acknowledgement of its own: its "E" comes after it.
    for (const auto& [failAt, address] : {std::pair{42, "2AH"}, std::pair{511, "1FFH"}}) {
        EmulatorKnobs knobs;
        knobs.failAtByte = failAt;
        Rig rig(knobs);
        rig.select("ATMega8");
        rig.buffer.text = HexText(TestImage(512));
        rig.connect();
        rig.run(WriteEeprom);
        ASSERT_EQ(rig.host.messages.size(), 1u) << failAt;
        EXPECT_EQ(rig.host.messages[0].text,
                  QStringLiteral("Chip ATMega8 không thể ghi được dữ liệu tại %1 !").arg(QLatin1String(address)));
        // Six frame bytes, then the data up to and including the refused byte: 6 + 42 + 1 = 49 for
        // the first case. Nothing may follow the refusal.
        EXPECT_EQ(rig.opBytes().size(), 6 + failAt + 1);
        EXPECT_EQ(rig.host.timerStarts, 1);
        EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
        // A failed write must not leave the result line of a completed one.
        EXPECT_NE(rig.host.lastResult(), SizedResult(texts::kResultEepromWrite, QStringLiteral("ATMega8"), 512));
    }
}

TEST(WriteEeprom, AnEmptyBufferIsRefusedWithNothingSent)
{
    Rig rig;
    rig.select("ATMega8");
    rig.connect();
    rig.run(WriteEeprom);
    EXPECT_TRUE(rig.opBytes().isEmpty());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, VniToUnicode(texts::kBufferEmptyEeprom));
    EXPECT_EQ(rig.host.timerStarts, 1);
    // The image size is the EEPROM's even so.
    EXPECT_EQ(rig.selection.sizeChipCaption(), QStringLiteral("512"));
}

TEST(Eeprom, NoSelectedChipSendsNothing)
{
    for (void (*op)(OperationContext&) : {ReadEeprom, WriteEeprom}) {
        Rig rig;
        rig.select("ATMega8");
        rig.selection.clearChip();
        // The buffer is filled so that the write is refused for the missing chip and not for an
        // empty image.
        rig.buffer.text = "00";
        rig.connect();
        rig.run(op);
        EXPECT_TRUE(rig.opBytes().isEmpty());
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].text, VniToUnicode(texts::kNoChipSelected));
    }
}

} // namespace
