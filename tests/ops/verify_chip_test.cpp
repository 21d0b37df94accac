/*
 * Runs the verify operation against an emulated programmer and checks the bytes sent, the messages
 * and status, and the state left behind. Each test selects a chip, loads the emulator's flash and
 * the text buffer, connects, then runs the operation. The emulator answers the requests with the
 * flash contents, and the operation compares them with the buffer, which has to come out
 * unchanged. The last test runs the read as well, to compare how often the two let events through.
 */
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

const QString kOkText = QStringLiteral("Nội dung chip AT89C51 trong chip đúng với nội dung trong bộ đệm !");
// Same wording as the message, but kept apart because the status line and the message box are
// checked separately.
const QString kOkStatus = QStringLiteral("Nội dung chip AT89C51 trong chip đúng với nội dung trong bộ đệm !");
// Only the start of the failure message: the first differing address, both byte values and the
// number of differences follow it on a second line.
const QString kWrongText = QStringLiteral("Nội dung chip AT89C51 trong chip sai với nội dung trong bộ đệm !");

// An AT89C51 whose memory holds `image`, and a buffer holding `bufferText`.
struct VerifyRig : Rig {
    // The knobs go to the base so the emulator has them before the handshake. The image may be
    // shorter than the chip; the bytes it leaves out read as FF.
    explicit VerifyRig(const QByteArray& chipImage, const QByteArray& bufferText, EmulatorKnobs knobs = {})
        : Rig(knobs)
    {
        select("AT89C51");
        emulator().setFlash(1, 3, chipImage);
        buffer.text = bufferText;
        connect();
    }
};

TEST(VerifyChip, AnEqualChipIsReportedWithItsName)
{
    const QByteArray image = TestImage(4096);
    VerifyRig rig(image, HexText(image));
    rig.run(VerifyChip);

    // The frame carries family 1, position 3, then the size low byte first: 4096 = 16 * 256 + 0.
    // The exchange takes two requests more than there are bytes, hence 4098.
    EXPECT_EQ(rig.opBytes(), Frame('A', {1, 3, 0, 16, 0}) + Repeat("N", 4098));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Ok !"));
    EXPECT_EQ(rig.host.messages[0].text, kOkText);
    const int message = rig.host.indexOf(QStringLiteral("showMessage:"), rig.firstEvent);
    // The order matters: the result is already in the status line while the message is up, and the
    // handshake waits until the message is closed.
    EXPECT_EQ(rig.host.events.value(message - 1), QStringLiteral("setStatus:") + kOkStatus);
    EXPECT_EQ(rig.host.events.value(message + 1), QStringLiteral("resetProgress"));
    EXPECT_EQ(rig.host.events.value(message + 2), QStringLiteral("connectHandshake"));
    EXPECT_EQ(rig.buffer.text, HexText(image));
    EXPECT_EQ(rig.state.flashSize, 4096);
}

TEST(VerifyChip, ADifferentChipIsWrongAndTheStatusKeepsItsLastPercentage)
{
    const QByteArray image = TestImage(4096);
    QByteArray chip = image;
    chip[4000] = char(~chip[4000]);
    VerifyRig rig(chip, HexText(image));
    rig.run(VerifyChip);

    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Wrong !"));
    // Byte 4000 ($0FA0) holds (4000 * 7 + 3) mod 256 = 0x63; the chip has its complement.
    EXPECT_EQ(rig.host.messages[0].text,
              kWrongText + QStringLiteral("\nSai từ địa chỉ $0FA0: bộ đệm 63, chip 9C. Tổng cộng 1 byte khác nhau."));
    const int message = rig.host.indexOf(QStringLiteral("showMessage:"), rig.firstEvent);
    // The mismatch at byte 4000 does not end the exchange early: the progress still reaches 100%,
    // and no result sentence replaces it.
    EXPECT_TRUE(rig.host.events.value(message - 1).endsWith(QStringLiteral(" 100%")));
}

TEST(VerifyChip, WithLockTickedASuccessIsSilent)
{
    const QByteArray image = TestImage(4096);
    VerifyRig rig(image, HexText(image));
    rig.selection.setLockTicked(true);
    rig.run(VerifyChip);
    EXPECT_TRUE(rig.host.messages.empty());
    // Percentages may still appear; only the result sentence, which begins with these words, must
    // be missing.
    for (const QString& s : rig.host.statuses)
        EXPECT_FALSE(s.startsWith(QStringLiteral("Nội dung"))) << s.toStdString();
    EXPECT_EQ(rig.host.connectHandshakeCalls, 1);
}

TEST(VerifyChip, WithLockTickedAFailureIsStillShown)
{
    const QByteArray image = TestImage(4096);
    // The missing byte is number 4095, where the image holds (4095 * 7 + 3) mod 256 = 252 = FC.
    VerifyRig rig(TestImage(4095), HexText(image));
    rig.selection.setLockTicked(true);
    rig.run(VerifyChip);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Wrong !"));
    // The chip was written one byte short: its last byte is still erased.
    EXPECT_TRUE(rig.host.messages[0].text.endsWith(
        QStringLiteral("\nSai từ địa chỉ $0FFF: bộ đệm FC, chip FF. Tổng cộng 1 byte khác nhau.")))
        << rig.host.messages[0].text.toStdString();
}

TEST(VerifyChip, TheBufferIsComparedAsTheWriteSendsItAndKeptAsItIs)
{
    const QByteArray image = TestImage(4096);
    struct Case {
        const char* what;
        QByteArray buffer;
        QString caption;  // "": refused, nothing sent
    };
    const Case cases[] = {
        {"spaces around", "  " + HexText(image) + "  ", QStringLiteral("Verify Ok !")},
        // Shorter: the write sends 00 after it, which the chip does not hold.
        {"shorter", HexText(image.left(100)), QStringLiteral("Verify Wrong !")},
        {"lower case", HexText(image).toLower(), QStringLiteral("Verify Ok !")},
        // Longer than the chip: never cut to fit.
        {"longer", HexText(image) + "ABCD", QString()},
    };
    for (const Case& c : cases) {
        VerifyRig rig(image, c.buffer);
        rig.run(VerifyChip);
        EXPECT_EQ(rig.buffer.text, c.buffer) << c.what;
        ASSERT_EQ(rig.host.messages.size(), 1u) << c.what;
        // A refusal also shows one message, but with an empty caption, so the empty string here is
        // an expected value and not a skipped check.
        EXPECT_EQ(rig.host.messages[0].caption, c.caption) << c.what;
        EXPECT_EQ(rig.opBytes().isEmpty(), c.caption.isEmpty()) << c.what;
    }
}

TEST(VerifyChip, AnAvrChipIsReadInWholeWords)
{
    Rig rig;
    rig.select("ATMega8");
    const QByteArray image = TestImage(8192);
    rig.emulator().setFlash(13, 8, image);
    rig.buffer.text = HexText(image);
    rig.connect();
    rig.run(VerifyChip);
    // 8192 bytes are 4096 words, and each request fetches a word. Size bytes and request count
    // therefore equal those of the 4 KB AT89C51.
    EXPECT_EQ(rig.opBytes(), Frame('A', {13, 8, 0, 16, 0}) + Repeat("N", 4098));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Ok !"));
    EXPECT_EQ(rig.host.messages[0].text,
              QStringLiteral("Nội dung chip ATMega8 trong chip đúng với nội dung trong bộ đệm !"));
    EXPECT_EQ(rig.buffer.text, HexText(image));
    // The size is in bytes again afterwards, although the frame carried the word count.
    EXPECT_EQ(rig.state.flashSize, 8192);
}

TEST(VerifyChip, AProgrammerAnsweringInLowerCaseVerifies)
{
    EmulatorKnobs knobs;
    knobs.lowerCaseHex = true;
    const QByteArray image = TestImage(4096);
    // The chip's side is lower case here; the "lower case" row above covers the buffer's side.
    VerifyRig rig(image, HexText(image), knobs);
    rig.run(VerifyChip);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Ok !"));
}

TEST(VerifyChip, RefusalsSendNothing)
{
    struct Case {
        const char* chip;
        QByteArray buffer;
        // Any value other than -2 clears the selection; the number itself is not passed on.
        int chipIndex;  // -2: the catalogue's
        QString text;
    };
    const Case cases[] = {
        {"AT89C51", {}, -2, VniToUnicode(texts::kBufferEmpty)},
        {"24C512", "00", -2, VniToUnicode(texts::kChipTooLarge).arg(QStringLiteral("24C512"), QStringLiteral("65536"))},
        {"AT89C51", "00", -1, VniToUnicode(texts::kNoChipSelected)},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.select(c.chip);
        if (c.chipIndex != -2)
            rig.selection.clearChip();
        rig.buffer.text = c.buffer;
        rig.connect();
        rig.run(VerifyChip);
        EXPECT_TRUE(rig.opBytes().isEmpty()) << c.chip;
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].text, c.text);
        // A refusal leaves reconnecting to Timer1, whereas a completed verification does the
        // handshake at once.
        EXPECT_EQ(rig.host.timerStarts, 1);
        EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
        EXPECT_EQ(rig.buffer.text, c.buffer);
    }
}

TEST(VerifyChip, NoEventsArePassedBeforeEachRequestUnlikeTheRead)
{
    // The read processes events before "N" and after the status; the
    // verification does neither, so it passes fewer times.
    const QByteArray image = TestImage(256);
    int passes[2] = {0, 0};
    int k = 0;
    // The read must come first: passes[0] is taken as its count below.
    for (void (*op)(OperationContext&) : {ReadChip, VerifyChip}) {
        Rig rig;
        rig.select("24C02");
        rig.emulator().setFlash(3, 1, image);
        rig.buffer.text = HexText(image);
        rig.connect();
        rig.host.onConnectHandshake = nullptr;  // count the operation's own passes only
        // Taken after connect(), so passes made during the first handshake are left out.
        const int before = rig.pump.passes;
        rig.run(op);
        passes[k++] = rig.pump.passes - before;
    }
    // 256 bytes need 258 requests. Two extra passes per request give 516 for the read, less the
    // verification's single one: 515.
    EXPECT_EQ(passes[0] - passes[1], 2 * 258 - 1);  // one pass after the exchange in the verify
}

} // namespace
