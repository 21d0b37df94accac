// The programmer's faults and timings.
#include "emulator_rig.h"

#include <gtest/gtest.h>

namespace {

// Feeds command bytes to the programmer emulator with its knobs altered and checks which answer
// bytes come back and when. Time is whatever the test passes in, in seconds, so due times can be
// compared exactly without waiting. Some tests hold a ProgrammerEmulator and give the time with
// each feed and take; others use EmulatorRig, whose send returns the answer and moves rig.t on to
// when it came. kByte is ten bits at 57600 baud, about 173.6 us, the unit of the throttle tests.
constexpr double kByte = 10.0 / 57600.0;

TEST(EmulatorKnobs, AnswerDelayHoldsEveryAnswerBack)
{
    EmulatorKnobs k;
    k.answerDelay = 0.05;
    ProgrammerEmulator emu(k);
    emu.feed("T", 10.0);
    ASSERT_TRUE(emu.nextOutputTime().has_value());
    EXPECT_DOUBLE_EQ(*emu.nextOutputTime(), 10.05);
    // Due at 10.0 + 0.05: a take just before that must come back empty and leave the answer
    // queued. Without throttling, both characters then fall due together.
    EXPECT_EQ(emu.takeOutput(10.0), "");
    EXPECT_EQ(emu.takeOutput(10.049), "");
    EXPECT_EQ(emu.takeOutput(10.05), "OK");
    EXPECT_FALSE(emu.nextOutputTime().has_value());

    // The erase answer comes after the erase time plus the delay.
    emu.feed(QByteArray("B") + Bytes({1, 3, 0, 16, 0}), 20.0);
    EXPECT_DOUBLE_EQ(*emu.nextOutputTime(), 20.0 + emu.knobs().eraseTime + 0.05);
}

TEST(EmulatorKnobs, ProbeDelayAndSilence)
{
    EmulatorRig rig;
    rig.emu.knobs().okDelay = 0.03;
    const double start = rig.t;
    EXPECT_EQ(rig.send("T"), "OK");
    // The rig's clock has moved to the due time of the answer, so the delay can be read off rig.t.
    EXPECT_DOUBLE_EQ(rig.t, start + 0.03);
    rig.emu.knobs().okSilent = true;
    EXPECT_EQ(rig.send("T"), "");
    EXPECT_EQ(rig.command('F', {8, 0, 0, 16, 0}), "N");  // only the probe is silent
}

struct ProbeTextCase {
    const char* name;
    QByteArray reply;
    bool lineEnd;
    QByteArray expected;
};

class EmulatorProbeText : public ::testing::TestWithParam<ProbeTextCase> {};

TEST_P(EmulatorProbeText, AnswerToT)
{
    const ProbeTextCase c = GetParam();
    EmulatorRig rig;
    // The reply goes out as it stands, with blanks and case kept, so a host's parsing can be tried
    // against each form.
    rig.emu.knobs().okReply = c.reply;
    rig.emu.knobs().okWithLineEnd = c.lineEnd;
    EXPECT_EQ(rig.send("T"), c.expected);
}

// The last argument names the cases. GoogleTest needs these names to be unique and free of blanks
// and punctuation, hence "LowerCase" and not the reply text itself.
INSTANTIATE_TEST_SUITE_P(Texts, EmulatorProbeText,
                         ::testing::Values(ProbeTextCase{"Plain", "OK", false, "OK"},
                                           ProbeTextCase{"LineEnd", "OK", true, "OK\r\n"},
                                           ProbeTextCase{"Spaces", " OK ", false, " OK "},
                                           ProbeTextCase{"LowerCase", "ok", false, "ok"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmulatorKnobs, SilentAnswersNothingButRecordsEverything)
{
    EmulatorRig rig;
    rig.emu.knobs().silent = true;
    const QByteArray all = QByteArray("T") + "E" + Bytes({13, 8, 0, 32, 0}) + "A" + Bytes({3, 1, 0, 1, 0}) + "NN";
    EXPECT_EQ(rig.send(all), "");
    EXPECT_FALSE(rig.emu.nextOutputTime().has_value());
    EXPECT_EQ(rig.emu.received(), all);
    // A log entry holds the letter, family, index and size, low byte first: 0 + 32 * 256 = 8192.
    // The probe and the read steps leave no entry.
    EXPECT_EQ(rig.emu.log(), (QStringList{"E 13 8 8192", "A 3 1 256"}));
}

TEST(EmulatorKnobs, LowerCaseHexInReadsAndSignatures)
{
    EmulatorRig rig;
    rig.emu.knobs().lowerCaseHex = true;
    rig.emu.setFlash(13, 8, Bytes({0xAB, 0xCD, 0x0E, 0xF0}));
    rig.command('A', {13, 8, 2, 0, 0});
    // This chip is read by words, four digits a step. The frame asks for two words, so the third
    // step is past the end and gives "ffff", in lower case too.
    EXPECT_EQ(rig.send("NNN"), "abcd0ef0ffff");
    EXPECT_EQ(rig.command('E', {13, 8, 0, 32, 0}), "1e9307e1d9ffff");
    rig.emu.setEeprom(13, 8, Bytes({0xBE}));
    rig.command('G', {13, 8, 1, 0, 0});
    EXPECT_EQ(rig.send("N"), "be");
}

TEST(EmulatorKnobs, ThrottleSpacesOutputBytesAtTheLineRate)
{
    EmulatorKnobs k;
    k.throttle = true;
    ProgrammerEmulator emu(k);
    const double t0 = 50.0;
    emu.feed("T", t0);
    // "T" is in after one byte time; "O" and "K" follow one byte time apart.
    ASSERT_TRUE(emu.nextOutputTime().has_value());
    EXPECT_NEAR(*emu.nextOutputTime(), t0 + 2 * kByte, 1e-12);
    // The margin of 1e-6 s is far below a byte time, so this take falls just short of the first
    // character.
    EXPECT_EQ(emu.takeOutput(t0 + 2 * kByte - 1e-6), "");
    EXPECT_EQ(emu.takeOutput(t0 + 2 * kByte), "O");
    EXPECT_NEAR(*emu.nextOutputTime(), t0 + 3 * kByte, 1e-12);
    EXPECT_EQ(emu.takeOutput(t0 + 3 * kByte), "K");
}

TEST(EmulatorKnobs, ThrottleQueuesInputSentFasterThanTheLine)
{
    EmulatorKnobs k;
    k.throttle = true;
    ProgrammerEmulator emu(k);
    const double t0 = 50.0;
    emu.feed("TT", t0);  // both handed over at once
    // The second "T" arrives a byte time after the first; its "OK" queues
    // behind the first answer: O K at 2, 3; O K at 4, 5 byte times.
    EXPECT_EQ(emu.takeOutput(t0 + 3 * kByte), "OK");
    EXPECT_EQ(emu.takeOutput(t0 + 4 * kByte), "O");
    EXPECT_EQ(emu.takeOutput(t0 + 5 * kByte), "K");

    // A 24C02 read: each "N" costs a byte time in and two out.
    emu.setFlash(3, 1, Bytes({0x12}));
    const double t1 = 60.0;
    emu.feed(QByteArray("A") + Bytes({3, 1, 1, 0, 0}) + "N", t1);
    // Seven bytes go in first: the letter, five frame bytes and the "N". The first digit is
    // therefore complete at 8 byte times and the second at 9.
    EXPECT_NEAR(*emu.nextOutputTime(), t1 + 8 * kByte, 1e-12);
    EXPECT_EQ(emu.takeOutput(t1 + 9 * kByte), "12");
}

TEST(EmulatorKnobs, GarbageComesOnceBeforeTheFirstAnswer)
{
    EmulatorKnobs k;
    k.garbageBytes = 6;
    k.garbageSeed = 7;
    EmulatorRig a(k), b(k);
    const QByteArray first = a.send("T");
    // Six bytes of noise and the two of "OK".
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first.right(2), "OK");
    EXPECT_EQ(b.send("T"), first);  // the same seed gives the same noise
    EXPECT_EQ(a.send("T"), "OK");   // only once
}

TEST(EmulatorKnobs, UnsolicitedBytesAndAnswerToY)
{
    EmulatorRig rig;
    rig.emu.knobs().answerToY = "?";
    EXPECT_EQ(rig.send("Y"), "?");
    // The injected bytes are due at the present time, ahead of the answer to the next probe, so
    // one send collects both.
    rig.emu.injectUnsolicited("xx", rig.t);
    EXPECT_EQ(rig.send("T"), "xxOK");
}

TEST(EmulatorKnobs, SignatureFixedSplitAndSilent)
{
    EmulatorRig rig;
    // The fixed text replaces the reply built from the frame's chip: family 13, index 8 would
    // otherwise give "1E9307E1D9FFFF".
    rig.emu.knobs().signatureReply = "1E9502";
    EXPECT_EQ(rig.command('E', {13, 8, 0, 32, 0}), "1E9502");

    // Split: two characters first, the rest a gap later.
    const double start = 30.0;
    EmulatorRig split;
    split.emu.knobs().splitSignature = true;
    split.emu.feed(QByteArray("E") + Bytes({13, 8, 0, 32, 0}), start);
    const double d = split.emu.knobs().signatureDelay;
    EXPECT_EQ(split.emu.takeOutput(start + d), "1E");
    EXPECT_DOUBLE_EQ(*split.emu.nextOutputTime(), start + d + split.emu.knobs().splitGap);
    EXPECT_EQ(split.emu.takeOutput(start + d + split.emu.knobs().splitGap), "9307E1D9FFFF");

    // signatureReply is still set on this rig, so this also shows that silence wins over a fixed
    // reply. The probe afterwards shows that the command has ended.
    rig.emu.knobs().signatureSilent = true;
    EXPECT_EQ(rig.command('E', {13, 8, 0, 32, 0}), "");
    EXPECT_EQ(rig.send("T"), "OK");
}

TEST(EmulatorKnobs, LockAndConfigurationSilence)
{
    EmulatorRig rig;
    rig.emu.knobs().lockSilent = true;
    rig.emu.knobs().configSilent = true;
    EXPECT_EQ(rig.command('D', {13, 8, 0, 32, 0}), "");
    // The knob holds back the answer, not the work: the three configuration bytes are still taken
    // and stored. The fourth was not sent and stays 0xFF.
    EXPECT_EQ(rig.send(Bytes({1, 2, 3})), "");
    EXPECT_EQ(rig.emu.config(13, 8).bytes, (std::array<std::uint8_t, 4>{1, 2, 3, 0xFF}));
    EXPECT_EQ(rig.command('F', {8, 0, 0, 16, 0}), "");
    // Had either silent command still been waiting for bytes, this "T" would have been swallowed
    // as data.
    EXPECT_EQ(rig.send("T"), "OK");
}

TEST(EmulatorKnobs, ErasedFillAndConfigAccessors)
{
    EmulatorRig rig;
    // Untouched flash now reads as 0xFF instead of the address pattern.
    rig.emu.setErasedFill(true);
    EXPECT_EQ(rig.emu.flash(13, 8, 3), QByteArray(3, char(0xFF)));
    rig.emu.setConfig(13, 8, {{0x3F, 0xE4, 0xC9, 0xFF}});
    // The signature gives the stored bytes in another order: second, third, first, fourth. So 3F
    // E4 C9 FF shows up as E4 C9 3F FF behind 1E9307.
    EXPECT_EQ(rig.command('E', {13, 8, 0, 32, 0}), "1E9307E4C93FFF");
}

}  // namespace

namespace {

TEST(EmulatorKnobs, RefusedCommandsAnswerEAndEndAtTheirFrame)
{
    EmulatorRig rig;
    rig.emu.knobs().refuseCommands = "ABD";
    // Known contents that are neither erased nor equal to the bytes sent below, so a stray erase
    // or write would show.
    rig.emu.setFlash(1, 3, Bytes({0x12, 0x34}));
    EXPECT_EQ(rig.command('A', {1, 3, 2, 0, 0}), "E");
    EXPECT_EQ(rig.send("NN"), "");  // no read was started
    EXPECT_EQ(rig.command('B', {1, 3, 2, 0, 0}), "E");
    EXPECT_EQ(rig.send(Bytes({0xAA, 0xBB})), "");  // nothing erased or written
    EXPECT_EQ(rig.emu.flash(1, 3, 2), Bytes({0x12, 0x34}));
    // An accepted lock of this chip stays quiet after the frame and waits for three configuration
    // bytes. A refused one answers at the frame and waits for nothing, which the commands after it
    // confirm.
    EXPECT_EQ(rig.command('D', {13, 8, 0, 32, 0}), "E");
    EXPECT_EQ(rig.command('F', {8, 0, 0, 16, 0}), "N");  // not refused
    EXPECT_EQ(rig.send("T"), "OK");
}

} // namespace
