/*
 * Runs WriteChip against an emulated programmer and checks three things: the bytes that go out on
 * the line, what the emulated chip holds afterwards and what the host shows the user. The usual
 * course is to build a Rig, select a chip, put the image into the buffer as hex text, connect and
 * then run the operation. Knobs given to the Rig beforehand bring in refused bytes, slow or silent
 * erases and late answers, while hooks on the host and port act in the middle of a run. A finished
 * write reconnects at once; a failed, refused or stopped one starts the timer for a later
 * reconnection.
 */
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

// Shared by the two tests in which the erase of an AT89C51 never succeeds; both a refusal and
// silence must lead to this same text.
const QString kEraseFailedText = QStringLiteral("Chip AT89C51 không xóa được !");

struct WriteCase {
    const char* chip;
    // The whole command as it must appear on the line: the letter, the family code, the position,
    // then the size with its low byte first. The size counts bytes, or two-byte words for the
    // ATMega chips: {13, 8, 0, 16, 0} announces 16 * 256 = 4096 words, the 8192 bytes of an
    // ATMega8.
    QByteArray frame;
    // Whether the "erasing" status must show up during the write; where this is false, its
    // appearance fails the test.
    bool eraseWait;
    // Selects the last progress position expected: flashSize - 3 when true (8189 for the ATMega8),
    // flashSize - 2 otherwise (4094 for the AT89C51).
    bool appendsFF;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// WriteCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.chip;
}

class WriteChipCases : public ::testing::TestWithParam<WriteCase> {};

// The undisturbed write, once per chip of the table below. The image has exactly the size of the
// chip, so nothing is padded and the bytes sent are the frame followed by the image.
TEST_P(WriteChipCases, SendsTheFrameAndEveryByteAndTheChipHoldsTheImage)
{
    const WriteCase& c = GetParam();
    Rig rig;
    rig.select(c.chip);
    const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
    const QByteArray image = TestImage(chip->flashSize);
    rig.buffer.text = HexText(image);
    rig.connect();

    rig.run(WriteChip);

    // Every byte acknowledged but the last (or, for words, the last two with
    // the wait between them): a wait for an acknowledgement that never comes
    // would have asked the user.
    EXPECT_EQ(rig.opBytes(), c.frame + image);
    // The line and the chip are checked separately: the right bytes could be sent at a moment when
    // the programmer does not take them as data.
    EXPECT_EQ(rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize), image);
    EXPECT_TRUE(rig.host.stopQuestions.empty());
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_EQ(rig.buffer.text, HexText(image));  // a write leaves the buffer as it was
    EXPECT_EQ(rig.state.flashSize, chip->flashSize);

    const QString eraseStatus = VniToUnicode(texts::kErasingChipNamed) + QString::fromLatin1(c.chip);
    // Compared with the flag in both directions, so a chip without an erase wait, such as the
    // 24C02, must not announce one.
    EXPECT_EQ(rig.host.indexOf(QStringLiteral("setStatus:") + eraseStatus, rig.firstEvent) >= 0, c.eraseWait);

    // DTR raised before the command; ReconnectNow after "Quá trình ghi hoàn tất".
    bool dtrBeforeB = false;
    // sentBefore equal to sentMark means that no byte of the operation had gone out when DTR rose.
    // A rise after the command letter would carry a higher count and not be accepted.
    for (const auto& change : rig.emulatorPort.lineChanges())
        if (change.line == 'D' && change.on && change.sentBefore == rig.sentMark)
            dtrBeforeB = true;
    EXPECT_TRUE(dtrBeforeB);
    const int done = rig.host.indexOf(QStringLiteral("setStatus:Quá trình ghi hoàn tất"), rig.firstEvent);
    // An assertion rather than an expectation, because the position of this event is the base for
    // the next check.
    ASSERT_GE(done, 0);
    // Exactly one event lies between the final status and the handshake, so adding or dropping a
    // host call there changes this distance.
    EXPECT_EQ(rig.host.indexOf(QStringLiteral("connectHandshake"), rig.firstEvent), done + 2);
    EXPECT_EQ(rig.host.connectHandshakeCalls, 1);
    EXPECT_EQ(rig.host.timerStarts, 0);
    EXPECT_TRUE(rig.host.windowEnabled());
    ASSERT_FALSE(rig.host.progressPositions.empty());
    EXPECT_EQ(rig.host.progressPositions.back(), chip->flashSize - (c.appendsFF ? 3 : 2));
}

// A new chip needs its frame worked out by hand. The ATMega64, for example, has 65536 bytes, that
// is 32768 words or 128 * 256, hence 0, 128. The closing lambda makes the chip's name the test's
// suffix, which GoogleTest limits to letters, digits and underscores, with no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Chips, WriteChipCases,
    ::testing::Values(WriteCase{"AT89C51", Frame('B', {1, 3, 0, 16, 0}), true, false},
                      WriteCase{"ATMega8", Frame('B', {13, 8, 0, 16, 0}), true, true},
                      WriteCase{"24C02", Frame('B', {3, 1, 0, 1, 0}), false, false},
                      WriteCase{"P89C52X2", Frame('B', {8, 1, 0, 32, 0}), true, false},
                      WriteCase{"ATMega64", Frame('B', {14, 12, 0, 128, 0}), true, true}),
    [](const auto& info) { return std::string(info.param.chip); });

// A refusal must stop the write at the byte concerned and name its address in hexadecimal, in
// capitals and without leading zeros: byte 26 is reported as 1AH, byte 0 as 0H.
TEST(WriteChip, ARefusedByteEndsTheWriteWithItsAddress)
{
    struct Case {
        const char* chip;
        // Zero-based index into the image, so failAt + 1 bytes have been sent when the refusal
        // comes.
        int failAt;
        QString text;
    };
    const Case cases[] = {
        {"AT89C51", 26, QStringLiteral("Chip AT89C51 không thể ghi được dữ liệu tại 1AH !")},
        // Names and addresses are shown as they are, not read as VNI marks.
        {"ATMega8", 0xA1, QStringLiteral("Chip ATMega8 không thể ghi được dữ liệu tại A1H !")},
        {"24C02", 0, QStringLiteral("Chip 24C02 không thể ghi được dữ liệu tại 0H !")},
        // The last bytes get no acknowledgement of their own; an "E" after
        // them still fails the write.
        {"AT89C51", 4095, QStringLiteral("Chip AT89C51 không thể ghi được dữ liệu tại FFFH !")},
        {"ATMega8", 8190, QStringLiteral("Chip ATMega8 không thể ghi được dữ liệu tại 1FFEH !")},
        {"ATMega8", 8191, QStringLiteral("Chip ATMega8 không thể ghi được dữ liệu tại 1FFFH !")},
        {"24C02", 255, QStringLiteral("Chip 24C02 không thể ghi được dữ liệu tại FFH !")},
    };
    for (const Case& c : cases) {
        EmulatorKnobs knobs;
        knobs.failAtByte = c.failAt;
        Rig rig(knobs);
        rig.select(c.chip);
        const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
        const QByteArray image = TestImage(chip->flashSize);
        rig.buffer.text = HexText(image);
        rig.connect();
        rig.run(WriteChip);

        ASSERT_EQ(rig.host.messages.size(), 1u) << c.chip;
        EXPECT_EQ(rig.host.messages[0].caption, QString()) << c.chip;
        EXPECT_EQ(rig.host.messages[0].text, c.text);
        EXPECT_TRUE(rig.opBytes().endsWith(image.left(c.failAt + 1))) << c.chip;
        // Six bytes of frame and then the image up to and including the refused byte: 6 + 26 + 1 =
        // 33 for the first case. For the ATMega8 refused at 8190 this also means that the last
        // byte, 8191, is held back.
        EXPECT_EQ(rig.opBytes().size(), 6 + c.failAt + 1) << c.chip;
        EXPECT_EQ(rig.host.timerStarts, 1) << c.chip;   // ReconnectLater
        EXPECT_EQ(rig.host.connectHandshakeCalls, 0) << c.chip;
        // Unlike a finished write, a failed one leaves the window disabled at the end of the run,
        // with the reconnection still to come.
        EXPECT_FALSE(rig.host.windowEnabled()) << c.chip;
        EXPECT_EQ(rig.state.flashSize, chip->flashSize) << c.chip;
    }
}

// Covers both ways an erase can fail: the programmer answers with a refusal, or says nothing at
// all. In either case the frame is the only thing sent, since image bytes must wait for the erase
// to be confirmed.
TEST(WriteChip, AFailedEraseEndsTheWriteBeforeAnyByte)
{
    EmulatorKnobs refuses;
    refuses.eraseFails = true;
    EmulatorKnobs silent;
    silent.eraseSilent = true;
    for (const EmulatorKnobs& knobs : {refuses, silent}) {
        Rig rig(knobs);
        rig.select("AT89C51");
        rig.buffer.text = HexText(TestImage(4096));
        rig.connect();
        double messageTime = 0;
        // Notes the rig's simulated time at which the user is told, which gives the length of the
        // wait without the test itself taking that long.
        rig.host.onShowMessage = [&](const RecordingHost::Message&) { messageTime = rig.clock.now(); };
        rig.run(WriteChip);

        EXPECT_EQ(rig.opBytes(), Frame('B', {1, 3, 0, 16, 0}));
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].text, kEraseFailedText);
        EXPECT_EQ(rig.host.timerStarts, 1);
        EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
        if (knobs.eraseSilent) {
            // Forty unanswered reads, each followed by half a second.
            const double sent = rig.port.sends.back().time;
            EXPECT_GE(messageTime - sent, 20.0);
            EXPECT_LT(messageTime - sent, 20.5);
            // The count of unanswered reads is back at zero afterwards, so that it does not
            // shorten a later wait.
            EXPECT_EQ(rig.state.retryCount, 0);
        }
    }
}

// The retry counter is shared with the handshake, so the erase wait has to start from zero by
// itself. If forty rounds of half a second were counted from 9, only 31 would remain, or 15.5 s,
// which misses the lower bound of 20.
TEST(WriteChip, TheEraseWaitIsTwentySecondsWhateverTheHandshakeNeeded)
{
    for (int left : {0, 2, 4, 5, 9}) {
        EmulatorKnobs knobs;
        knobs.eraseSilent = true;
        Rig rig(knobs);
        rig.select("AT89C51");
        rig.buffer.text = HexText(TestImage(4096));
        rig.connect();
        // Set after connect() and just before the run, so that WriteChip is what finds the
        // leftover count.
        rig.state.retryCount = left;
        double messageTime = 0;
        rig.host.onShowMessage = [&](const RecordingHost::Message&) { messageTime = rig.clock.now(); };
        rig.run(WriteChip);

        ASSERT_EQ(rig.host.messages.size(), 1u) << left;
        EXPECT_EQ(rig.host.messages[0].text, kEraseFailedText);
        const double sent = rig.port.sends.back().time;
        EXPECT_GE(messageTime - sent, 20.0) << left;
        EXPECT_LT(messageTime - sent, 20.5) << left;
        EXPECT_EQ(rig.state.retryCount, 0);
        EXPECT_TRUE(rig.host.stopQuestions.empty());
    }
}

TEST(WriteChip, AnEraseOfSixSecondsIsWaitedForEvenWithAShortSilenceLimit)
{
    // The command line gives up on a silent programmer after 5 s; a chip that
    // takes 6 s to erase is still written, and nothing but the image follows
    // the erase's "Y".
    EmulatorKnobs knobs;
    knobs.eraseTime = 6.0;
    Rig rig(knobs);
    // The limit is deliberately shorter than the six-second erase: a wait that obeyed it would end
    // before the chip is ready.
    rig.link.setSilenceHandler([&] { return rig.host.askStopWaiting(5.0); }, 5.0);
    rig.select("AT89C51");
    const QByteArray image = TestImage(4096);
    rig.buffer.text = HexText(image);
    rig.connect();
    rig.run(WriteChip);

    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_TRUE(rig.host.stopQuestions.empty());
    EXPECT_EQ(rig.opBytes(), Frame('B', {1, 3, 0, 16, 0}) + image);
    EXPECT_EQ(rig.emulator().flash(1, 3, 4096), image);
}

TEST(WriteChip, AChipThatErasesSlowlyAfterASlowConnectionIsWritten)
{
    // The handshake needed four probes; the erase takes 1.5 s. Counting on from
    // the handshake's four would have given up after one read, and the
    // programmer would have taken the next bytes on the line as the image.
    EmulatorKnobs knobs;
    knobs.eraseTime = 1.5;
    Rig rig(knobs);
    rig.select("P89C52X2");
    const QByteArray image = TestImage(8192);
    rig.buffer.text = HexText(image);
    rig.connect();
    // Stands for the four probes of a slow handshake; it has to follow connect() to be the value
    // WriteChip starts with.
    rig.state.retryCount = 4;
    rig.run(WriteChip);
    EXPECT_TRUE(rig.host.messages.empty());
    const ChipEntry* chip = FindChip(QStringLiteral("P89C52X2"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(rig.emulator().flash(chip->familyCode, chip->position, 8192), image);
}

// The frame still announces the full 4096 words although the buffer holds only 100 bytes, so the
// remaining 8092 have to be supplied, as zeros. They go to the line only; the buffer's text keeps
// its length.
TEST(WriteChip, AShortImageIntoAnAvrChipIsFollowedByZerosAsItsVerifyExpects)
{
    Rig rig;
    rig.select("ATMega8");
    const QByteArray image = TestImage(100);
    rig.buffer.text = HexText(image);
    rig.connect();
    rig.run(WriteChip);

    const QByteArray expected = image + QByteArray(8192 - 100, char(0));
    EXPECT_EQ(rig.opBytes(), Frame('B', {13, 8, 0, 16, 0}) + expected);
    EXPECT_EQ(rig.emulator().flash(13, 8, 8192), expected);
    EXPECT_EQ(rig.buffer.text, HexText(image));
}

// Six bytes make three words, but the length is rounded up to a multiple of four bytes: eight
// bytes, announced as 4 words. The filler here is FF, unlike the zeros that follow a short image
// when the size is the chip's own.
TEST(WriteChip, AnAvrImageNotAMultipleOfFourIsPaddedWithFFOnTheLine)
{
    // A 6-byte file was loaded.
    Rig rig;
    rig.select("ATMega8");
    rig.buffer.text = "010203040506";
    // No file is loaded in this test, so the size and the caption that go with one are set by
    // hand.
    rig.state.flashSize = 6;
    rig.selection.setSizeChipCaption(QStringLiteral("6"));
    rig.connect();
    rig.run(WriteChip);

    // 4 words: 6 image bytes, then FF FF.
    EXPECT_EQ(rig.opBytes(), Frame('B', {13, 8, 4, 0, 0}) + QByteArray::fromHex("010203040506FFFF"));
    EXPECT_EQ(rig.emulator().flash(13, 8, 8), QByteArray::fromHex("010203040506FFFF"));
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_TRUE(rig.host.stopQuestions.empty());
    // The rounding to eight is confined to the transfer; the size and its caption still describe
    // the six bytes loaded.
    EXPECT_EQ(rig.state.flashSize, 6);
    EXPECT_EQ(rig.selection.sizeChipCaption(), QStringLiteral("6"));
}

TEST(WriteChip, AnEmptyBufferIsRefusedWithNothingSent)
{
    Rig rig;
    rig.select("AT89C51");
    rig.connect();
    rig.run(WriteChip);
    EXPECT_TRUE(rig.opBytes().isEmpty());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, VniToUnicode(texts::kBufferEmpty));
    EXPECT_EQ(rig.host.timerStarts, 1);
    EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
    EXPECT_TRUE(rig.buffer.text.isEmpty());
}

// The buffer holds just 16 bytes, which shows that the refusal depends on the size of the chip and
// not on the length of the image.
TEST(WriteChip, TheTwentyFourC512IsRefusedWithNothingSent)
{
    Rig rig;
    rig.select("24C512");
    rig.buffer.text = HexText(TestImage(16));
    rig.connect();
    rig.run(WriteChip);
    EXPECT_TRUE(rig.opBytes().isEmpty());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text,
              VniToUnicode(texts::kChipTooLarge).arg(QStringLiteral("24C512"), QStringLiteral("65536")));
    EXPECT_EQ(rig.host.timerStarts, 1);
    EXPECT_EQ(rig.buffer.text, HexText(TestImage(16)));
}

TEST(WriteChip, AnNFollowedByALineEndIsNeverAnAcknowledgement)
{
    Rig rig;
    rig.select("24C02");
    const QByteArray image = TestImage(256);
    rig.buffer.text = HexText(image);
    rig.connect();
    // The first data byte's "N" comes with CR LF in the same read.
    bool frameSent = false;
    int dataBytes = 0;
    // A send of five bytes marks the end of the frame, and single bytes after it are data. Only
    // the first of these gets the extra CR LF, stamped with the current time so that it arrives
    // together with the "N".
    rig.port.afterSend = [&](const QByteArray& bytes) {
        if (bytes.size() == 5)
            frameSent = true;
        else if (frameSent && bytes.size() == 1 && ++dataBytes == 1)
            rig.emulator().injectUnsolicited("\r\n", rig.clock.now());
    };
    // Answers the one question expected with "stop", which ends the wait for an acknowledgement.
    rig.host.stopAnswers = {true};
    rig.run(WriteChip);

    // The write waited on after byte 0 until the user stopped it.
    EXPECT_EQ(rig.opBytes(), Frame('B', {3, 1, 0, 1, 0}) + image.left(1));
    EXPECT_EQ(rig.host.stopQuestions.size(), 1u);
    EXPECT_EQ(rig.host.timerStarts, 1);
    EXPECT_EQ(rig.host.lastStatus(), VniToUnicode(texts::kOperationStopped));
}

TEST(WriteChip, TheHandshakesLeftoversNeverPoseAsAcknowledgements)
{
    // Late answers to the last probes, and a programmer that says something
    // after "Y" (an echo of it, or an "N"), must not pass for the erase's "Y"
    // or a byte's "N".
    struct Case {
        double delay;
        QByteArray answerToY;
    };
    const Case cases[] = {{0.0, {}}, {0.001, {}}, {0.05, {}}, {0.05, "Y"}, {0.05, "N"}, {0.0, "Y"}};
    // The two chips are open to different mistakes: the AT89C51 waits for the erase's "Y" first,
    // while the 24C02 has no erase wait and goes straight to the "N" of its first byte.
    for (const char* chipName : {"24C02", "AT89C51"}) {
        for (const Case& c : cases) {
            EmulatorKnobs knobs;
            knobs.answerDelay = c.delay;
            knobs.answerToY = c.answerToY;
            Rig rig(knobs);
            rig.select(chipName);
            const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
            const QByteArray image = TestImage(chip->flashSize);
            rig.buffer.text = HexText(image);
            rig.connect();
            rig.run(WriteChip);
            const std::string label = std::string(chipName) + " " + std::to_string(c.delay) + " "
                                      + c.answerToY.toStdString();
            EXPECT_TRUE(rig.host.stopQuestions.empty()) << label;
            EXPECT_TRUE(rig.host.messages.empty()) << label;
            // A leftover taken for an answer need not raise a message or a question, so the chip's
            // content has to be compared as well.
            EXPECT_EQ(rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize), image) << label;
        }
    }
}

TEST(WriteChip, ATickedVerifyReadsTheChipBackAfterTheWrite)
{
    Rig rig;
    rig.select("AT89C51");
    const QByteArray image = TestImage(4096);
    rig.buffer.text = HexText(image);
    rig.selection.setVerifyTicked(true);
    rig.connect();
    rig.run(WriteChip);

    // The log of command letters gives the order of operations: "B" is the write, "A" the reading
    // back.
    QByteArray letters;
    for (const auto& c : rig.emulator().commands())
        letters += c.letter;
    EXPECT_EQ(letters, "BA");
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Ok !"));
    // Handshake, verification (which ends with its own handshake), ReconnectNow.
    EXPECT_EQ(rig.host.connectHandshakeCalls, 3);
    EXPECT_TRUE(rig.host.windowEnabled());
}

// Locking depends on a successful comparison, so the tick alone must add no command after the
// write.
TEST(WriteChip, LockTickedWithoutVerifyLocksNothing)
{
    Rig rig;
    rig.select("AT89C51");
    rig.buffer.text = HexText(TestImage(4096));
    rig.selection.setLockTicked(true);
    rig.connect();
    rig.run(WriteChip);
    QByteArray letters;
    for (const auto& c : rig.emulator().commands())
        letters += c.letter;
    EXPECT_EQ(letters, "B");
    EXPECT_TRUE(rig.host.messages.empty());
}

// Both ticks are set and the comparison is made to fail; the log must then end with the reading
// back. The two chips cover locking and the configuration window.
TEST(WriteChip, AWrongComparisonIsNeitherLockedNorOfferedTheConfigurationWindow)
{
    for (const char* name : {"AT89C51", "ATMega8"}) {
        Rig rig;
        rig.select(name);
        const ChipEntry* chip = FindChip(QString::fromLatin1(name));
        rig.buffer.text = HexText(TestImage(chip->flashSize));
        rig.selection.setVerifyTicked(true);
        rig.selection.setLockTicked(true);
        // Accepts at once if the window is ever opened, so that opening it by mistake would not
        // end in a harmless cancel.
        rig.host.onConfigurationWindow = [](const ChipConfig&, FuseSelection& selection) {
            selection.accepted = true;
        };
        // The chip loses a bit between the write and its verification.
        const auto handshake = rig.host.onConnectHandshake;
        rig.host.onConnectHandshake = [&] {
            // One logged command means that the write is done and the reading back has not begun.
            // Without this condition a later handshake would flip the same bit again and restore
            // it.
            if (rig.emulator().commands().size() == 1) {
                QByteArray held = rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize);
                held[7] = char(held[7] ^ 0x10);
                rig.emulator().setFlash(chip->familyCode, chip->position, held);
            }
            handshake();
        };
        rig.connect();
        rig.run(WriteChip);

        QByteArray letters;
        for (const auto& cmd : rig.emulator().commands())
            letters += cmd.letter;
        EXPECT_EQ(letters, QByteArray("BA")) << name;
        ASSERT_EQ(rig.host.messages.size(), 1u) << name;
        EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Verify Wrong !")) << name;
        EXPECT_TRUE(rig.host.configWindowShown.empty()) << name;
    }
}

} // namespace
