/*
 * Runs ConfigCommand against the emulated programmer and checks the bytes sent, the message shown
 * and what ends the wait. The command sends one frame and then waits for the programmer's answer.
 * After success the window stays disabled and Timer1 is started, with no handshake made at once.
 * Leaving a silent programmer starts Timer1 too, and a later connect enables the window again.
 */
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

TEST(ConfigCommand, AP89C52X2IsConfiguredAfterItsN)
{
    Rig rig;
    rig.select("P89C52X2");
    rig.connect();
    rig.run(ConfigCommand);

    // The size travels low byte first: 0 + 32 × 256 = 8192.
    EXPECT_EQ(rig.opBytes(), Frame('F', {8, 1, 0, 32, 0}));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Successful Config !"));
    EXPECT_EQ(rig.host.messages[0].text, QStringLiteral("Cấu hình thành công cho P89C52X2"));
    const QStringList events = rig.opEvents();
    EXPECT_EQ(events.value(0), QStringLiteral("stopTimer1"));
    EXPECT_EQ(events.last(), QStringLiteral("startTimer1"));  // ReconnectLater
    EXPECT_FALSE(rig.host.windowEnabled());
    EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
}

TEST(ConfigCommand, OnlyAnNEndsTheWait)
{
    EmulatorKnobs knobs;
    knobs.configSilent = true;
    Rig rig(knobs);
    rig.select("P89C52X2");
    rig.connect();
    const double start = rig.clock.now();
    // The first two arrivals contain an N but are not exactly "N", so the success message may not
    // appear before the third, at 3 s.
    rig.emulator().injectUnsolicited("NOK", start + 1.0);
    rig.emulator().injectUnsolicited("N\r\n", start + 2.0);
    rig.emulator().injectUnsolicited("N", start + 3.0);
    double messageTime = 0;
    rig.host.onShowMessage = [&](const RecordingHost::Message&) { messageTime = rig.clock.now(); };
    rig.run(ConfigCommand);
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].caption, QStringLiteral("Successful Config !"));
    EXPECT_GE(messageTime, start + 3.0);
}

TEST(ConfigCommand, ASilentProgrammerCanBeLeft)
{
    EmulatorKnobs knobs;
    knobs.configSilent = true;
    Rig rig(knobs);
    rig.select("P89C52X2");
    rig.connect();
    // The first answer keeps waiting and the second leaves, hence two questions and no message.
    rig.host.stopAnswers = {false, true};
    rig.run(ConfigCommand);
    EXPECT_EQ(rig.host.stopQuestions.size(), 2u);
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_EQ(rig.host.lastStatus(), VniToUnicode(texts::kOperationStopped));
    EXPECT_EQ(rig.host.timerStarts, 1);
    // The Timer1 tick's handshake reconnects.
    EXPECT_TRUE(rig.session.connect());
    EXPECT_TRUE(rig.host.windowEnabled());
}

} // namespace
