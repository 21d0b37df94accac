/*
 * Runs the chip erase end to end on the in-process emulator with the fake clock, and checks both
 * the bytes sent and what the user is told. In these tests an erase is the 'B' command frame
 * followed by one FF for each byte of the chip, so counting FFs shows how far it got. The tests
 * select a chip before connecting and only then run EraseChip. Faults come from the emulator's
 * knobs or the port's send hooks, and the host records messages, events and timer starts for the
 * checks afterwards.
 */
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

TEST(EraseChip, EveryByteOfA24C02BecomesFFWhateverTheAcknowledgement)
{
    for (bool okn : {false, true}) {
        EmulatorKnobs knobs;
        knobs.serialAckOkn = okn;
        Rig rig(knobs);
        rig.select("24C02");
        rig.emulator().setFlash(3, 1, TestImage(256));
        rig.buffer.text = "1234";
        rig.connect();
        rig.run(EraseChip);

        EXPECT_EQ(rig.opBytes(), Frame('B', {3, 1, 0, 1, 0}) + QByteArray(256, char(0xFF))) << okn;
        EXPECT_EQ(rig.emulator().flash(3, 1, 256), QByteArray(256, char(0xFF))) << okn;
        EXPECT_TRUE(rig.host.messages.empty());
        EXPECT_EQ(rig.buffer.text, "1234");  // the buffer is not touched

        const QStringList events = rig.opEvents();
        EXPECT_EQ(events.value(0), QStringLiteral("stopTimer1"));
        EXPECT_EQ(events.value(1), QStringLiteral("setStatus:Đang xóa chip ..."));
        EXPECT_EQ(events.value(2), QStringLiteral("resetProgress"));
        // The percentage of byte i, then at the end the stored closing text
        // and ReconnectLater.
        const QString erasing = VniToUnicode(texts::kErasingChip);
        EXPECT_EQ(events.value(3), QStringLiteral("setStatus:") + erasing + QStringLiteral(" 0%"));
        EXPECT_EQ(rig.host.indexOf(QStringLiteral("setStatus:") + erasing + QStringLiteral(" 99%")) >= 0, true);
        EXPECT_EQ(events.mid(events.size() - 3),
                  QStringList({QStringLiteral("resetProgress"), QStringLiteral("setStatus:Đã xoá xong chip !"),
                               QStringLiteral("startTimer1")}));
        EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
        // One position is reported for each of the 256 bytes, counted from 0, so the last is 255.
        // The ASSERT keeps back() from running on an empty list.
        ASSERT_EQ(rig.host.progressPositions.size(), 256u);
        EXPECT_EQ(rig.host.progressPositions.back(), 255);
        EXPECT_EQ(rig.state.retryCount, 0);
    }
}

TEST(EraseChip, ARefusedByteEndsTheEraseWithItsAddress)
{
    EmulatorKnobs knobs;
    knobs.failAtByte = 16;
    Rig rig(knobs);
    rig.select("24C02");
    rig.connect();
    rig.run(EraseChip);
    // failAtByte counts from 0: bytes 0 to 15 are accepted and byte 16 is sent but refused, which
    // makes 17 FFs on the line. The message gives the same offset in hex, 16 being 10H.
    EXPECT_EQ(rig.opBytes(), Frame('B', {3, 1, 0, 1, 0}) + QByteArray(17, char(0xFF)));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text,
              QStringLiteral("Chip 24C02") + VniToUnicode(texts::kCannotWriteAtErase) + QStringLiteral("10H !"));
    EXPECT_TRUE(rig.host.messages[0].text.endsWith(QStringLiteral("10H !")));
    EXPECT_EQ(rig.host.timerStarts, 1);
    EXPECT_FALSE(rig.host.windowEnabled());
}

TEST(EraseChip, FiveHundredUnansweredReadsGiveUpAByte)
{
    // The programmer falls silent from byte `from` on.
    for (int from : {0, 3}) {
        Rig rig;
        rig.select("24C02");
        rig.connect();
        int ffSent = 0;
        int takesAtLastSend = 0;
        double lastSendTime = 0;
        // Silence is set before the byte goes out, so that byte's own answer is already lost. Only
        // a lone FF reaches the counter, because && skips the increment for other sends; with from
        // = 3 the fourth FF is the first one unanswered.
        rig.port.beforeSend = [&](const QByteArray& bytes) {
            if (bytes == QByteArray(1, char(0xFF)) && ++ffSent == from + 1)
                rig.emulator().knobs().silent = true;
        };
        // Overwritten after each send, so what remains belongs to the last FF, where the waiting
        // starts.
        rig.port.afterSend = [&](const QByteArray&) {
            takesAtLastSend = rig.port.takes;
            lastSendTime = rig.clock.now();
        };
        double messageTime = 0;
        int takesAtMessage = 0;
        rig.host.onShowMessage = [&](const RecordingHost::Message&) {
            messageTime = rig.clock.now();
            takesAtMessage = rig.port.takes;
        };
        rig.run(EraseChip);

        EXPECT_EQ(ffSent, from + 1);
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].text, QStringLiteral("Chip 24C02") + VniToUnicode(texts::kEraseFailed));
        EXPECT_EQ(rig.host.messages[0].text, QStringLiteral("Chip 24C02 không xóa được !"));
        // Every byte's wait counts its own 500 reads, the first one's too
        // (counting on from the handshake's probes cut it short).
        const int reads = 500;
        EXPECT_EQ(takesAtMessage - takesAtLastSend, reads) << from;
        // 500 reads of at least 5 ms make 2.5 seconds on the fake clock.
        EXPECT_GE(messageTime - lastSendTime, 0.005 * reads) << from;
        EXPECT_EQ(rig.state.retryCount, 0);
        EXPECT_EQ(rig.host.timerStarts, 1);
        EXPECT_TRUE(rig.host.stopQuestions.empty());
    }
}

TEST(EraseChip, RefusalsSendNothing)
{
    // -1 stands for no chip at all; 9 picks a position in the list, where the 24C512 with its
    // 65536 bytes is refused as too large.
    for (int index : {9, -1}) {
        Rig rig;
        rig.select("24C512");
        if (index < 0)
            rig.selection.clearChip();
        else
            rig.selection.selectChipPosition(index);
        rig.connect();
        rig.run(EraseChip);
        EXPECT_TRUE(rig.opBytes().isEmpty());
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].text,
                  index < 0 ? VniToUnicode(texts::kNoChipSelected)
                            : VniToUnicode(texts::kChipTooLarge).arg(QStringLiteral("24C512"), QStringLiteral("65536")));
        EXPECT_EQ(rig.host.timerStarts, 1);
    }
}

} // namespace
