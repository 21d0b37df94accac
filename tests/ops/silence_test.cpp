#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

// An operation on a chip, with a test image in the buffer where it sends one.
struct OpCase {
    const char* name;
    const char* chip;
    void (*op)(OperationContext&);
    bool needsImage;
};

// An ATMega8 read whose programmer falls silent at the 100th "N": the
// answer to it is lost.
struct SilentRead : Rig {
    SilentRead()
    {
        select("ATMega8");
        buffer.text = "CAFE";
        connect();
        port.beforeSend = [this](const QByteArray& bytes) {
            if (bytes == "N" && ++requests == 100)
                emulator().knobs().silent = true;
        };
    }
    int requests = 0;
};

TEST(SilentProgrammer, StoppingAReadEndsItLikeAFailureAndPutsFlashSizeBack)
{
    SilentRead rig;
    rig.host.stopAnswers = {true};
    rig.run(ReadChip);

    ASSERT_EQ(rig.host.stopQuestions.size(), 1u);
    EXPECT_GE(rig.host.stopQuestions[0], 8.0);
    EXPECT_EQ(rig.requests, 100);
    EXPECT_EQ(rig.state.flashSize, 8192);  // halved during the exchange
    EXPECT_EQ(rig.buffer.text, "CAFE");
    EXPECT_EQ(rig.host.lastStatus(), VniToUnicode(texts::kOperationStopped));
    EXPECT_EQ(rig.host.timerStarts, 1);  // ReconnectLater
    EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
    EXPECT_FALSE(rig.link.watchingSilence());

    // The Timer1 tick's handshake reconnects once the programmer is back,
    // and the next read is whole.
    rig.emulator().knobs().silent = false;
    rig.port.beforeSend = nullptr;
    ASSERT_TRUE(rig.session.connect());
    rig.connect();
    rig.run(ReadChip);
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(13, 8, 8192)));
}

TEST(SilentProgrammer, KeepingOnWaitingLetsALateAnswerFinishTheRead)
{
    SilentRead rig;
    rig.emulator().knobs().phaseTimeout = 0;  // the programmer keeps its place in the read
    rig.port.afterSend = [&](const QByteArray& bytes) {
        if (bytes == "N" && rig.requests == 100) {
            // The lost unit comes 12 s later; the programmer answers again.
            rig.emulator().knobs().silent = false;
            const QByteArray image = rig.emulator().flash(13, 8, 8192);
            rig.emulator().injectUnsolicited(HexText(image.mid(2 * 99, 2)), rig.clock.now() + 12.0);
        }
    };
    rig.host.stopAnswers = {false};
    rig.run(ReadChip);

    EXPECT_EQ(rig.host.stopQuestions.size(), 1u);
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(13, 8, 8192)));
    EXPECT_EQ(rig.state.flashSize, 8192);
    EXPECT_EQ(rig.host.connectHandshakeCalls, 1);  // ReconnectNow
    EXPECT_TRUE(rig.host.windowEnabled());
}

TEST(SilentProgrammer, EveryUnboundedWaitCanBeLeft)
{
    struct Case {
        const char* name;
        const char* chip;
        void (*op)(OperationContext&);
        int silentFrom;  // sends after the frame before the programmer falls silent
        bool needsImage;
    };
    const Case cases[] = {
        {"read", "AT89C51", ReadChip, 50, false},
        {"verify", "ATMega8", VerifyChip, 50, true},
        {"write byte loop", "24C02", WriteChip, 3, true},
        {"write AVR tail", "ATMega8", WriteChip, 8190, true},  // byte 8190 waits for its "N"
        {"EEPROM read", "ATMega8", ReadEeprom, 50, false},
        {"EEPROM write", "ATMega8", WriteEeprom, 3, true},
        {"config", "P89C52X2", ConfigCommand, 0, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.selectWithImage(c.chip, c.needsImage, c.op);
        rig.connect();
        const double flashBefore = rig.state.flashSize;
        int afterFrame = -1;
        rig.port.beforeSend = [&](const QByteArray& bytes) {
            if (bytes.size() == 5)
                afterFrame = 0;
            else if (afterFrame >= 0)
                ++afterFrame;
            if (afterFrame == c.silentFrom)
                rig.emulator().knobs().silent = true;
        };
        rig.host.stopAnswers = {true};
        rig.run(c.op);
        EXPECT_EQ(afterFrame, c.silentFrom) << c.name;
        EXPECT_EQ(rig.host.stopQuestions.size(), 1u) << c.name;
        EXPECT_EQ(rig.host.lastStatus(), VniToUnicode(texts::kOperationStopped)) << c.name;
        EXPECT_EQ(rig.host.timerStarts, 1) << c.name;
        EXPECT_EQ(rig.state.flashSize, flashBefore) << c.name;
    }
}

// A programmer that keeps talking nonsense: every poll finds an "X" beside
// whatever the programmer answered (each poll stands for a millisecond of a
// noisy line), so no acknowledgement ever arrives as it stands. Bytes keep
// coming, yet nothing the wait accepts does: the user gets the same question
// as for silence, after the same time.
TEST(NoisyProgrammer, WaitsForAnAcknowledgementAskLikeForSilence)
{
    const OpCase cases[] = {
        {"config", "P89C51X2", ConfigCommand, false},
        {"lock", "AT89C51", LockChip, false},
        {"AVR lock", "ATMega8", LockChip, false},
        {"write byte loop", "24C02", WriteChip, true},
        {"EEPROM write", "ATMega8", WriteEeprom, true},
    };
    for (const OpCase& c : cases) {
        Rig rig;
        rig.selectWithImage(c.chip, c.needsImage, c.op);
        rig.host.onConfigurationWindow = [](const ChipConfig&, FuseSelection& s) { s.accepted = true; };
        rig.connect();
        const double start = rig.clock.now();
        rig.port.onTake = [&](QByteArray got) {
            rig.clock.advance(0.001);
            if (rig.clock.now() - start > 200)
                throw std::runtime_error("still waiting after 200 s of noise");
            return got + "X";
        };
        rig.host.stopAnswers = {false, true};
        ASSERT_NO_THROW(rig.run(c.op)) << c.name;
        ASSERT_EQ(rig.host.stopQuestions.size(), 2u) << c.name;
        EXPECT_EQ(rig.host.stopQuestions[0], rig.link.silenceLimit()) << c.name;
        // Asked 8 s after the last byte sent, "keep waiting", asked again
        // 8 s later, stopped.
        EXPECT_NEAR(rig.clock.now() - rig.port.sends.back().time, 16.0, 0.01) << c.name;
        EXPECT_EQ(rig.host.lastStatus(), VniToUnicode(texts::kOperationStopped)) << c.name;
        EXPECT_EQ(rig.host.timerStarts, 1) << c.name;
        EXPECT_TRUE(rig.host.messages.empty()) << c.name;
    }
}

TEST(LostPort, APortThatVanishesEndsTheOperationWithAMessage)
{
    const OpCase cases[] = {
        {"read", "ATMega8", ReadChip, false},
        {"verify", "ATMega8", VerifyChip, true},
        {"write", "AT89C51", WriteChip, true},
        {"erase", "24C02", EraseChip, false},
        {"EEPROM read", "ATMega8", ReadEeprom, false},
        {"EEPROM write", "ATMega8", WriteEeprom, true},
        {"config", "P89C52X2", ConfigCommand, false},
    };
    for (const OpCase& c : cases) {
        Rig rig;
        rig.selectWithImage(c.chip, c.needsImage, c.op);
        rig.connect();
        const double flashBefore = rig.state.flashSize;
        int sends = 0;
        rig.port.afterSend = [&](const QByteArray&) {
            // After the frame and a few data bytes (or at once after the frame).
            if (++sends == (c.op == ConfigCommand ? 2 : 10))
                rig.emulatorPort.closeLine();
        };
        rig.run(c.op);
        ASSERT_EQ(rig.host.messages.size(), 1u) << c.name;
        EXPECT_TRUE(rig.host.messages[0].text.startsWith(VniToUnicode(texts::kPortLost))) << c.name;
        EXPECT_EQ(rig.host.timerStarts, 1) << c.name;
        EXPECT_EQ(rig.state.flashSize, flashBefore) << c.name;
        EXPECT_FALSE(rig.port.isOpen()) << c.name;
        EXPECT_TRUE(rig.host.stopQuestions.empty()) << c.name;
    }
}

} // namespace
