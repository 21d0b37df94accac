#include "ops/lock_bytes.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "signature_lock_bench.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace sigbench;

namespace {

QString LockedText(const QString& chip)
{
    return VniToUnicode("D9a4 kho1a ") + chip + VniToUnicode(" tha2nh co6ng !");
}

// The configuration window: OK with these bytes, and yes to the question
// that bytes able to lock the user out raise (the tests of the byte plan send
// whatever was chosen; the question has tests of its own).
void AcceptWith(Bench& b, int b1, int b2, int b3, int b4)
{
    b.host.onConfigurationWindow = [=](const ChipConfig&, FuseSelection& s) {
        s.byte1 = b1;
        s.byte2 = b2;
        s.byte3 = b3;
        s.byte4 = b4;
        s.accepted = true;
    };
    b.host.confirmAnswers = {true};
}

TEST(LockBytes, PlanPerFamily)
{
    using enum LockStep;
    const std::pair<int, std::vector<LockStep>> cases[] = {
        {10, {Byte1, Pause, Byte2}},
        {12, {Byte1, Pause, Byte2}},
        {11, {Byte1, Pause, Byte2, Pause, Byte3}},
        {13, {Pause, Byte1, Byte2, Byte3}},
        {14, {Pause, Byte1, Byte2, Byte3, Byte4}},
        {15, {Pause, Byte1, Byte2, Byte3, Byte4}},
        {2, {}},
        {8, {}},
        {16, {}},
        {-1, {}},
    };
    for (const auto& [family, steps] : cases) {
        const auto plan = LockStepsFor(family);
        EXPECT_EQ(std::vector<LockStep>(plan.begin(), plan.end()), steps) << family;
    }
    const FuseSelection s{0x11, 0x22, 0x33, 0x44, true};
    EXPECT_EQ(LockStepValue(Byte1, s), 0x11);
    EXPECT_EQ(LockStepValue(Byte2, s), 0x22);
    EXPECT_EQ(LockStepValue(Byte3, s), 0x33);
    EXPECT_EQ(LockStepValue(Byte4, s), 0x44);
    EXPECT_EQ(LockStepValue(Pause, s), -1);
}

TEST(LockMcs51, At89s52SendsTheFrameAndTakesNAsSuccess)
{
    Bench b;
    b.select("AT89S52");
    b.fuses.accepted = true;
    LockChip(b.ctx);

    EXPECT_EQ(b.sent(), Frame('D', 2, 10, 0, 32, 0));
    EXPECT_TRUE(b.host.configWindowShown.empty());
    EXPECT_FALSE(b.fuses.accepted);
    // DTR raised before the command, RTS untouched.
    ASSERT_EQ(b.emulatorPort.lineChanges().size(), 1u);
    EXPECT_EQ(b.emulatorPort.lineChanges()[0].line, 'D');
    EXPECT_TRUE(b.emulatorPort.lineChanges()[0].on);
    EXPECT_EQ(b.emulatorPort.lineChanges()[0].sentBefore, 0);

    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Successful Lock bit !"));
    EXPECT_EQ(b.host.messages[0].text, LockedText("AT89S52"));
    EXPECT_EQ(b.host.count("setStatus:" + VniToUnicode("D9ang Lock bits")), 1);
    EXPECT_TRUE(b.ctx.result.ok());
    // Start: Timer1 stopped; ReconnectLater after the message.
    const int message = b.host.indexOf("showMessage:");
    EXPECT_LT(b.host.indexOf("stopTimer1"), message);
    EXPECT_LT(message, b.host.indexOf("startTimer1"));
    EXPECT_EQ(b.host.timerStarts, 1);
    EXPECT_FALSE(b.host.windowEnabled());
    // No identification for the 8051s.
    EXPECT_EQ(b.emulator().commands().size(), 1u);
}

// "NOK": the programmer read the lock back and the chip does not hold it.
// The wait ends as for "N", but the chip is not called locked: the
// operation fails with what the programmer said.
TEST(LockMcs51, NokIsAChipThatDidNotKeepTheLock)
{
    EmulatorKnobs knobs;
    knobs.lockReplyNok = true;
    Bench b(knobs);
    b.select("AT89S52");
    b.fuses.accepted = true;
    LockChip(b.ctx);

    EXPECT_EQ(b.sent(), Frame('D', 2, 10, 0, 32, 0));
    const QString text = VniToUnicode(texts::kLockNotHeld).arg(QStringLiteral("AT89S52"));
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_NE(b.host.messages[0].caption, QStringLiteral("Successful Lock bit !"));
    EXPECT_EQ(b.host.messages[0].text, text);
    EXPECT_EQ(b.ctx.result.end, OperationEnd::Failed);
    EXPECT_EQ(b.ctx.result.message, text);
    // Ready for the next command: reconnected later as after any lock.
    EXPECT_EQ(b.host.timerStarts, 1);
    EXPECT_EQ(b.emulator().commands().size(), 1u);
}

// The handshake's "OK" waiting in the buffer, or arriving late together with
// the lock's answer ("OKN" in one take), is no answer and hides none.
class LockAfterLeftover : public ::testing::TestWithParam<double> {};

TEST_P(LockAfterLeftover, TheAnswerIsStillRecognised)
{
    const double okAfter = GetParam();
    EmulatorKnobs knobs;
    knobs.answerDelay = 0.2;
    Bench b(knobs);
    b.select("P89C54X2");
    b.link.setSilenceHandler([&] { return b.host.askStopWaiting(b.link.silenceLimit()); }, 8.0);
    b.emulator().injectUnsolicited("OK", b.clock.now() + okAfter);
    RunOperation(b.ctx, LockChip);
    EXPECT_EQ(b.sent(), Frame('D', 8, 2, 0, 64, 0));
    EXPECT_TRUE(b.host.stopQuestions.empty());
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Successful Lock bit !"));
    EXPECT_EQ(b.host.messages[0].text, LockedText("P89C54X2"));
    EXPECT_EQ(b.emulator().philipsLockLevel(2), 3);
}

INSTANTIATE_TEST_SUITE_P(Timings, LockAfterLeftover, ::testing::Values(0.0, 0.2),
                         [](const ::testing::TestParamInfo<double>& i) {
                             return i.param == 0.0 ? "WaitingInTheBuffer" : "ArrivingWithTheAnswer";
                         });

TEST(LockOp, Atmega8SendsFramePauseAndThreeBytesThenIdentifies)
{
    Bench b;
    b.select("ATMega8");
    b.config = ChipConfig{255, 225, 217, 255};  // from an earlier identification
    AcceptWith(b, 0xFC, 0xE2, 0xD8, 0x77);
    LockChip(b.ctx);

    ASSERT_EQ(b.host.configWindowShown.size(), 1u);
    EXPECT_EQ(b.host.configWindowShown[0], (ChipConfig{255, 225, 217, 255}));

    const QByteArray lock = Frame('D', 13, 8, 0, 32, 0) + Bytes({0xFC, 0xE2, 0xD8});
    const QByteArray all = b.sent();
    ASSERT_TRUE(all.startsWith(lock)) << all.toHex().constData();
    // The frame, 0.5 s, then the three bytes back to back.
    EXPECT_DOUBLE_EQ(b.port.timeOfByte(6) - b.port.timeOfByte(5), 0.5);
    EXPECT_DOUBLE_EQ(b.port.timeOfByte(7), b.port.timeOfByte(6));
    EXPECT_DOUBLE_EQ(b.port.timeOfByte(8), b.port.timeOfByte(6));
    EXPECT_DOUBLE_EQ(b.port.timeOfByte(5), b.port.timeOfByte(0));
    // The programmer received exactly that, and kept the bytes.
    EXPECT_TRUE(b.emulator().received().startsWith(lock));
    EXPECT_EQ(b.emulator().config(13, 8).bytes, (std::array<std::uint8_t, 4>{0xFC, 0xE2, 0xD8, 0xFF}));

    // Then: the message, ReconnectLater; Timer1's tick in the pause runs the
    // handshake ("T" ... "Y"); then identification with "E".
    const QByteArray rest = all.mid(lock.size());
    EXPECT_TRUE(rest.startsWith("T")) << rest.toHex().constData();
    EXPECT_TRUE(rest.endsWith(QByteArray("Y") + Frame('E', 13, 8, 0, 32, 0))) << rest.toHex().constData();
    EXPECT_EQ(b.host.connectHandshakeCalls, 1);

    ASSERT_EQ(b.host.messages.size(), 2u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Successful Lock bit !"));
    EXPECT_EQ(b.host.messages[0].text, LockedText("ATMega8"));
    EXPECT_EQ(b.host.messages[1].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_TRUE(b.host.messages[1].text.startsWith(QStringLiteral("1E9307E2D8FCFF")));
    // The identification shows what the lock wrote.
    EXPECT_EQ(b.config, (ChipConfig{0xFC, 0xE2, 0xD8, 0xFF}));

    // Order: lock message, ReconnectLater, handshake (Timer1 stopped, the
    // group's buttons on), identification, its message, Timer1.
    const int lockMsg = b.host.indexOf("showMessage:Successful");
    const int endB = b.host.indexOf("startTimer1", lockMsg);
    const int handshakeOn = b.host.indexOf("connected:", endB);
    const int sigMsg = b.host.indexOf("showMessage:Signature");
    const int lastStart = b.host.indexOf("startTimer1", sigMsg);
    EXPECT_TRUE(lockMsg >= 0 && lockMsg < endB && endB < handshakeOn && handshakeOn < sigMsg && sigMsg < lastStart)
        << b.host.events.join(", ").toStdString();
    EXPECT_EQ(b.host.timerStarts, 2);
    EXPECT_FALSE(b.host.windowEnabled());
}

TEST(LockOp, Attiny13SendsByte1AtOnceAndPausesBeforeByte2AndByte3)
{
    Bench b;
    b.select("ATTiny13");
    AcceptWith(b, 0x3C, 0x6B, 0xFE, 0x99);
    LockChip(b.ctx);

    const QByteArray lock = Frame('D', 11, 0, 0, 4, 0) + Bytes({0x3C, 0x6B, 0xFE});
    ASSERT_TRUE(b.sent().startsWith(lock)) << b.sent().toHex().constData();
    EXPECT_DOUBLE_EQ(b.port.timeOfByte(6), b.port.timeOfByte(5));
    EXPECT_DOUBLE_EQ(b.port.timeOfByte(7) - b.port.timeOfByte(6), 0.5);
    EXPECT_DOUBLE_EQ(b.port.timeOfByte(8) - b.port.timeOfByte(7), 0.5);
    EXPECT_EQ(b.emulator().config(11, 0).bytes, (std::array<std::uint8_t, 4>{0x3C, 0x6B, 0xFE, 0xFF}));
    ASSERT_EQ(b.host.messages.size(), 2u);
    EXPECT_EQ(b.host.messages[0].text, LockedText("ATTiny13"));
    // ATTiny13: byte1 pair 4, byte3 pair 5, byte2 pair 6.
    EXPECT_EQ(b.config.byte1, 0x3C);
    EXPECT_EQ(b.config.byte2, 0x6B);
    EXPECT_EQ(b.config.byte3, 0xFE);
}

TEST(LockOp, TheTwoAndFourByteFamilies)
{
    struct Case {
        const char* chip;
        QByteArray frame;
        QByteArray bytes;
        std::vector<double> gaps;  // between byte 5 (frame end) and each byte
    };
    const Case cases[] = {
        {"AT90S2313", Frame('D', 10, 3, 0, 8, 0), Bytes({0x11, 0x22}), {0.0, 0.5}},
        {"ATTiny15", Frame('D', 12, 1, 0, 4, 0), Bytes({0x11, 0x22}), {0.0, 0.5}},
        {"ATTiny2313", Frame('D', 15, 4, 0, 8, 0), Bytes({0x11, 0x22, 0x33, 0x44}), {0.5, 0.5, 0.5, 0.5}},
        {"ATMega168", Frame('D', 14, 16, 0, 64, 0), Bytes({0x11, 0x22, 0x33, 0x44}), {0.5, 0.5, 0.5, 0.5}},
        // 65536 bytes: the frame carries 65535.
        {"ATMega64", Frame('D', 14, 12, 255, 255, 0), Bytes({0x11, 0x22, 0x33, 0x44}), {0.5, 0.5, 0.5, 0.5}},
        {"ATMega644", Frame('D', 14, 17, 255, 255, 0), Bytes({0x11, 0x22, 0x33, 0x44}), {0.5, 0.5, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        Bench b;
        b.select(c.chip);
        const double flash = b.state.flashSize;
        AcceptWith(b, 0x11, 0x22, 0x33, 0x44);
        LockChip(b.ctx);
        ASSERT_TRUE(b.sent().startsWith(c.frame + c.bytes)) << b.sent().toHex().constData();
        for (std::size_t i = 0; i < c.gaps.size(); ++i)
            EXPECT_DOUBLE_EQ(b.port.timeOfByte(6 + qsizetype(i)) - b.port.timeOfByte(5), c.gaps[i]) << i;
        EXPECT_EQ(b.state.flashSize, flash);
        ASSERT_EQ(b.host.messages.size(), 2u);
        EXPECT_EQ(b.host.messages[0].text, LockedText(c.chip));
        EXPECT_EQ(b.host.messages[1].caption, QStringLiteral("Signature of ") + c.chip);
    }
}

TEST(LockOp, CancelInTheConfigurationWindowSendsNothing)
{
    Bench b;
    b.select("ATMega8");
    b.fuses = FuseSelection{1, 2, 3, 4, true};  // accepted by an earlier lock
    b.host.onConfigurationWindow = [](const ChipConfig&, FuseSelection&) {};
    LockChip(b.ctx);

    EXPECT_EQ(b.host.configWindowShown.size(), 1u);
    EXPECT_FALSE(b.fuses.accepted);
    EXPECT_TRUE(b.sent().isEmpty());
    EXPECT_TRUE(b.emulator().received().isEmpty());
    EXPECT_TRUE(b.host.messages.empty());
    // Usable at once: no handshake, Timer1 left stopped.
    EXPECT_TRUE(b.host.windowEnabled());
    EXPECT_EQ(b.host.timerStarts, 0);
    EXPECT_EQ(b.pump.waits, 0);
    // DTR stays raised until the next handshake.
    EXPECT_TRUE(b.emulatorPort.dtr());
}

// The question before bytes that can lock the user out of the chip.
TEST(LockOp, BytesThatCanLockTheUserOutAreSentOnlyAfterAYes)
{
    struct Case {
        const char* what;
        const char* chip;
        ChipConfig before;
        std::array<int, 4> chosen;
        QStringList lines;  // the bits named, "" for no question at all
        const char* bytes;  // "Cũ: ..." and "Mới: ..." lines
    };
    const Case cases[] = {
        {"a safe change", "ATMega8", {255, 0xE1, 0xD9, 0xFF}, {0xFC, 0xD1, 0xD9, 0xFF}, {}, ""},
        {"the reset pin", "ATMega8", {255, 0xE1, 0xD9, 0xFF}, {0xFF, 0xE1, 0x59, 0xFF},
         {QStringLiteral("RSTDISBL (byte 3, bit 7): 1 -> 0, tắt chân RESET")}, "FF E1 D9|FF E1 59"},
        {"clock source", "ATMega8", {255, 0xE1, 0xD9, 0xFF}, {0xFF, 0xE0, 0xD9, 0xFF},
         {QStringLiteral("CKSEL0 (byte 2, bit 0): 1 -> 0, đổi nguồn xung nhịp")}, "FF E1 D9|FF E0 D9"},
        // ATMega8 bytes on an ATTiny13: serial programming off and the reset pin taken.
        {"another chip's bytes", "ATTiny13", {0xFF, 0x6A, 0xFF, 0xFF}, {0xFF, 0xEA, 0xFE, 0xFF},
         {QStringLiteral("SPIEN (byte 2, bit 7): 0 -> 1, tắt nạp nối tiếp (SPI)"),
          QStringLiteral("RSTDISBL (byte 3, bit 0): 1 -> 0, tắt chân RESET")},
         "FF 6A FF|FF EA FE"},
        {"debugWIRE", "ATMega48", {0xFF, 0x62, 0xDF, 0xFF}, {0xFF, 0x62, 0x9F, 0xFF},
         {QStringLiteral("DWEN (byte 3, bit 6): 1 -> 0, bật debugWIRE, chân RESET bị chiếm")}, "FF 62 DF FF|FF 62 9F FF"},
    };
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", yes" : ", no"));
            Bench b;
            b.select(c.chip);
            b.config = c.before;
            b.config.readFrom = QString::fromLatin1(c.chip);
            const auto [b1, b2, b3, b4] = c.chosen;
            AcceptWith(b, b1, b2, b3, b4);
            b.host.confirmAnswers = {yes};
            LockChip(b.ctx);

            if (c.lines.isEmpty()) {
                EXPECT_TRUE(b.host.confirmations.empty());
                EXPECT_TRUE(b.sent().startsWith("D")) << b.sent().toHex().constData();
                continue;
            }
            ASSERT_EQ(b.host.confirmations.size(), 1u);
            const RecordingHost::Message& q = b.host.confirmations[0];
            EXPECT_EQ(q.caption, QStringLiteral("Cảnh báo"));
            QStringList lines = q.text.split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), c.lines.size() + 4) << q.text.toStdString();
            EXPECT_EQ(lines.first(), QStringLiteral("Các bit sau có thể khóa chip: sau khi ghi, bộ nạp có thể không nạp lại được chip này."));
            EXPECT_EQ(lines.mid(1, c.lines.size()), c.lines);
            const QStringList bytes = QString::fromLatin1(c.bytes).split(QLatin1Char('|'));
            EXPECT_EQ(lines[c.lines.size() + 1], QStringLiteral("Cũ: ") + bytes[0]);
            EXPECT_EQ(lines[c.lines.size() + 2], QStringLiteral("Mới: ") + bytes[1]);
            EXPECT_EQ(lines.last(), QStringLiteral("Vẫn ghi các byte này ?"));
            if (yes) {
                EXPECT_TRUE(b.sent().startsWith("D")) << b.sent().toHex().constData();
                EXPECT_TRUE(b.fuses.accepted);
            } else {
                // No is a cancel: nothing on the line, the window usable at once.
                EXPECT_TRUE(b.sent().isEmpty()) << b.sent().toHex().constData();
                EXPECT_FALSE(b.fuses.accepted);
                EXPECT_TRUE(b.host.windowEnabled());
                EXPECT_TRUE(b.host.messages.empty());
                EXPECT_EQ(b.host.timerStarts, 0);
            }
        }
    }
}

TEST(LockOp, NoChipSelectedSendsNothingAndOpensNoWindow)
{
    Bench b;
    b.select("ATMega8");
    b.selection.clearChip();
    AcceptWith(b, 1, 2, 3, 4);
    LockChip(b.ctx);
    EXPECT_TRUE(b.sent().isEmpty());
    EXPECT_TRUE(b.host.configWindowShown.empty());
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text, VniToUnicode(texts::kNoChipSelected));
    EXPECT_TRUE(b.host.windowEnabled());
    EXPECT_EQ(b.host.timerStarts, 0);
}

TEST(LockOp, ASilentProgrammerCanBeStoppedAndTheOperationReconnects)
{
    EmulatorKnobs knobs;
    knobs.lockSilent = true;
    Bench b(knobs);
    b.select("AT89S52");
    b.link.setSilenceHandler([&] { return b.host.askStopWaiting(b.link.silenceLimit()); }, 8.0);
    b.host.stopAnswers = {false, true};  // wait once more, then stop
    const double start = b.clock.now();
    RunOperation(b.ctx, LockChip);

    EXPECT_EQ(b.sent(), Frame('D', 2, 10, 0, 32, 0));
    EXPECT_EQ(b.host.stopQuestions.size(), 2u);
    EXPECT_GE(b.clock.now() - start, 16.0);
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_EQ(b.host.lastStatus(), VniToUnicode(texts::kOperationStopped));
    EXPECT_EQ(b.host.timerStarts, 1);
    EXPECT_EQ(b.host.events.back(), QStringLiteral("startTimer1"));
}

TEST(LockOp, StoppingDuringTheWaitOfAnAvrLockSkipsIdentification)
{
    EmulatorKnobs knobs;
    knobs.lockSilent = true;
    Bench b(knobs);
    b.select("ATMega8");
    AcceptWith(b, 0xFC, 0xE2, 0xD8, 0xFF);
    b.link.setSilenceHandler([&] { return b.host.askStopWaiting(b.link.silenceLimit()); }, 8.0);
    RunOperation(b.ctx, LockChip);
    EXPECT_EQ(b.sent(), Frame('D', 13, 8, 0, 32, 0) + Bytes({0xFC, 0xE2, 0xD8}));
    EXPECT_EQ(b.host.stopQuestions.size(), 1u);
    EXPECT_TRUE(b.host.messages.empty());
    EXPECT_EQ(b.host.timerStarts, 1);
}

} // namespace

// An AVR's lock writes its configuration bytes: it says the chip is locked
// only when the lock byte programs a lock bit the chip has.
TEST(LockOp, AnAvrIsCalledLockedOnlyWhenALockBitIsProgrammed)
{
    struct Case {
        const char* chip;
        int lockByte;
        bool locked;
    };
    const Case cases[] = {
        {"ATMega8", 0xFF, false},
        {"ATMega8", 0x3F, false},  // bits 6 and 7 are no lock bits of the ATMega8
        {"ATMega8", 0xFE, true},   // LB1
        {"ATMega8", 0xEF, true},   // BLB11
        {"ATTiny13", 0xFD, true},  // LB2
    };
    for (const Case& c : cases) {
        Bench b;
        b.select(c.chip);
        AcceptWith(b, c.lockByte, 0xE1, 0xD9, 0xFF);
        LockChip(b.ctx);
        ASSERT_FALSE(b.host.messages.empty());
        const QString name = QString::fromLatin1(c.chip);
        EXPECT_EQ(b.host.messages[0].text,
                  c.locked ? LockedText(name) : VniToUnicode(texts::kConfigBytesWritten).arg(name))
            << c.chip << " " << c.lockByte;
        EXPECT_EQ(b.host.lastResult(),
                  VniToUnicode(c.locked ? texts::kResultLock : texts::kResultConfig) + name);
    }
}
