#include "ops/operations.h"
#include "ops/signature_lock_frame.h"
#include "signature_lock_bench.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace sigbench;

namespace {

QString Lines(std::initializer_list<QString> lines)
{
    QStringList list(lines);
    return list.join(QChar(13));
}

const QString kAtmel = VniToUnicode(" Ha4ng sa3n xua61t Atmel ");

TEST(SignatureOp, Atmega8IsIdentifiedFromTheProgrammersAnswer)
{
    Bench b;
    b.select("ATMega8");
    b.config = ChipConfig{7, 7, 7, 7};
    ASSERT_EQ(b.emulator().signatureOf(13, 8), QByteArray("1E9307E1D9FFFF"));

    IdentifySignature(b.ctx);

    EXPECT_EQ(b.sent(), Frame('E', 13, 8, 0, 32, 0));
    EXPECT_EQ(b.emulator().commands().size(), 1u);
    // RTS on before anything was sent.
    ASSERT_FALSE(b.emulatorPort.lineChanges().empty());
    EXPECT_EQ(b.emulatorPort.lineChanges().front().line, 'R');
    EXPECT_TRUE(b.emulatorPort.lineChanges().front().on);
    EXPECT_EQ(b.emulatorPort.lineChanges().front().sentBefore, 0);

    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(b.host.messages[0].text, Lines({"1E9307E1D9FFFF", kAtmel, "Flash 8kb", "ATMega8"}));
    EXPECT_EQ(b.host.selectedPositions, std::vector<int>{8});
    EXPECT_EQ(b.config, (ChipConfig{255, 225, 217, 255}));
    EXPECT_EQ(b.state.replyText, QByteArray("1E9307E1D9FFFF"));

    // Operation frame: Timer1 stopped; the selection before the message,
    // Timer1 armed after it; the window stays closed to commands for the
    // handshake of the next tick.
    const int stop = b.host.indexOf("stopTimer1");
    const int select = b.host.indexOf("selectChipPosition:8");
    const int message = b.host.indexOf("showMessage:");
    const int start = b.host.indexOf("startTimer1");
    EXPECT_TRUE(0 <= stop && stop < select && select < message && message < start)
        << b.host.events.join(", ").toStdString();
    EXPECT_EQ(b.host.timerStarts, 1);
    EXPECT_FALSE(b.host.windowEnabled());
}

TEST(SignatureOp, TheConfigurationIsKnownOnlyForTheAvrChipItsSignatureNamed)
{
    struct Case {
        const char* what;
        const char* chip;
        EmulatorKnobs knobs;
        const char* known;  // the chip the bytes count for afterwards, "" for none
    };
    EmulatorKnobs silent;
    silent.signatureSilent = true;
    EmulatorKnobs noChip;
    noChip.signatureReply = "FFFFFF";
    const Case cases[] = {
        {"an AVR chip identified", "ATMega8", {}, "ATMega8"},
        {"another AVR chip in the socket", "ATTiny13", [] { EmulatorKnobs k; k.signatureReply = "1E9307E1D9FFFF"; return k; }(), "ATMega8"},
        {"no answer", "ATMega8", silent, ""},
        {"no chip in the socket", "ATMega8", noChip, ""},
        {"not an AVR chip", "AT89C51", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(c.knobs);
        b.select(c.chip);
        b.config = ChipConfig{255, 225, 217, 255, QStringLiteral("ATMega16")};  // an earlier identification
        IdentifySignature(b.ctx);
        EXPECT_EQ(b.config.readFrom, QString::fromLatin1(c.known));
    }
}

TEST(SignatureOp, ByteOneAndTwoAreClearedEvenWhenTheReplyLeavesThem)
{
    // An Atmel 8051: the row sets no configuration byte.
    Bench b;
    b.select("AT89S52");
    b.config = ChipConfig{1, 2, 3, 4};
    IdentifySignature(b.ctx);
    EXPECT_EQ(b.sent(), Frame('E', 2, 10, 0, 32, 0));
    EXPECT_EQ(b.config, (ChipConfig{0, 0, 3, 4}));
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text,
              Lines({"1E5206", kAtmel, "AT89S52", VniToUnicode("Na5p theo chua63n ISP")}));
    EXPECT_EQ(b.host.selectedPositions, std::vector<int>{10});
}

TEST(SignatureOp, ASelectionRunsTheChipSelectionBeforeTheMessageIsShown)
{
    // ATMega8 selected, an ATMega32 in the socket: by the time the message
    // is up, the window shows the ATMega32; the caption names the chip the
    // command was sent for.
    EmulatorKnobs knobs;
    knobs.signatureReply = "1E9502FFE199FF";
    Bench b(knobs);
    b.select("ATMega8");
    QString chipWhileShown;
    b.host.onShowMessage = [&](const RecordingHost::Message&) { chipWhileShown = b.selection.chipName(); };
    IdentifySignature(b.ctx);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(b.host.messages[0].text, Lines({"1E9502FFE199FF", kAtmel, "Flash 32kb", "ATMega32"}));
    EXPECT_EQ(chipWhileShown, QStringLiteral("ATMega32"));
    EXPECT_EQ(b.state.familyCode, 13);
    EXPECT_EQ(b.state.flashSize, 32768);
    EXPECT_EQ(b.config, (ChipConfig{153, 255, 225, 255}));
}

TEST(SignatureOp, APositionTheListShownDoesNotHaveSelectsNothing)
{
    // An ATMega64 (position 12 of the AVR list) answering while the Philips
    // list of four chips is shown: the message tells, the selection stays.
    EmulatorKnobs knobs;
    knobs.signatureReply = "1E9602";
    Bench b(knobs);
    b.select("P89C52X2");
    IdentifySignature(b.ctx);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text, Lines({"1E9602", kAtmel, "Flash 64kb", "ATMega64"}));
    EXPECT_TRUE(b.host.selectedPositions.empty());
    EXPECT_EQ(b.selection.selectedChipIndex(), 1);
    EXPECT_EQ(b.host.timerStarts, 1);
}

TEST(SignatureOp, AReplySplitOverTwoPollsIsDecodedWhole)
{
    EmulatorKnobs knobs;
    knobs.signatureReply = "1E9307E1D9FFFF";
    knobs.splitSignature = true;  // "1E", then "9307E1D9FFFF" 0.25 s later
    knobs.splitGap = 0.25;
    Bench b(knobs);
    b.select("ATMega8");
    b.config = ChipConfig{9, 9, 9, 9};
    IdentifySignature(b.ctx);

    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(b.host.messages[0].text, Lines({"1E9307E1D9FFFF", kAtmel, "Flash 8kb", "ATMega8"}));
    EXPECT_EQ(b.config, (ChipConfig{255, 225, 217, 255}));
    EXPECT_EQ(b.host.selectedPositions, std::vector<int>{8});
    EXPECT_EQ(b.host.timerStarts, 1);
}

TEST(SignatureOp, LowerCaseRepliesDecodeAsTheirUpperCase)
{
    EmulatorKnobs knobs;
    knobs.signatureReply = "1e9307e1d9ffff";
    Bench b(knobs);
    b.select("ATMega8");
    IdentifySignature(b.ctx);

    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text, Lines({"1E9307E1D9FFFF", kAtmel, "Flash 8kb", "ATMega8"}));
    EXPECT_EQ(b.config, (ChipConfig{255, 225, 217, 255}));
    EXPECT_EQ(b.host.selectedPositions, std::vector<int>{8});
}

TEST(SignatureOp, NoAnswerEndsAfterFiftyPollsWithTheWindowEnabled)
{
    EmulatorKnobs knobs;
    knobs.signatureSilent = true;
    Bench b(knobs);
    b.select("ATMega8");
    b.config = ChipConfig{5, 6, 7, 8};
    const double start = b.clock.now();
    IdentifySignature(b.ctx);

    EXPECT_EQ(b.pump.waits, 50);
    const double took = b.clock.now() - start;
    EXPECT_GE(took, 5.0);
    EXPECT_LT(took, 5.5);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Error !"));
    EXPECT_EQ(b.host.messages[0].text, VniToUnicode("Lo64i ke61t no61i !"));
    EXPECT_TRUE(b.host.windowEnabled());
    // No handshake, Timer1 not started, nothing sent after "E"; the
    // user was not asked about the silence.
    EXPECT_EQ(b.host.timerStarts, 0);
    EXPECT_EQ(b.host.connectHandshakeCalls, 0);
    EXPECT_EQ(b.sent(), Frame('E', 13, 8, 0, 32, 0));
    EXPECT_TRUE(b.host.stopQuestions.empty());
    EXPECT_TRUE(b.host.selectedPositions.empty());
    EXPECT_EQ(b.config, (ChipConfig{0, 0, 7, 8}));
}

TEST(SignatureOp, TheFiftyPollsDoNotAskAboutSilenceEvenWithTheWatchdogOn)
{
    EmulatorKnobs knobs;
    knobs.signatureSilent = true;
    Bench b(knobs);
    b.select("ATMega8");
    b.link.setSilenceHandler([&] { return b.host.askStopWaiting(2.0); }, 2.0);
    SilenceWatch watch(b.link, true);
    IdentifySignature(b.ctx);
    EXPECT_TRUE(b.host.stopQuestions.empty());
    EXPECT_TRUE(b.link.watchingSilence());  // put back for the caller
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Error !"));
}

TEST(SignatureOp, ThreeCharactersInEveryPollEndInTheTimeout)
{
    EmulatorKnobs knobs;
    knobs.signatureSilent = true;
    Bench b(knobs);
    b.select("ATMega8");
    // Three characters land during every 0.1 s wait.
    b.pump.onWait = [&] { b.emulator().injectUnsolicited("1E9", b.clock.now()); };
    IdentifySignature(b.ctx);
    EXPECT_EQ(b.pump.waits, 50);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Error !"));
    EXPECT_TRUE(b.host.windowEnabled());
}

// The answer to the handshake's last "T" is still on its way or waiting in
// the receive buffer when identification starts; it never decodes.
struct LeftoverCase {
    const char* name;
    double okDelay;          // how late the programmer answers "T"
    double pauseBefore;      // time between the handshake and identification
    double signatureDelay;
    const char* answerToY = "";  // what the programmer says after "Y"
};

void PrintTo(const LeftoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignatureAfterHandshake : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(SignatureAfterHandshake, TheHandshakesOkNeverDecodes)
{
    const LeftoverCase c = GetParam();
    EmulatorKnobs knobs;
    knobs.okDelay = c.okDelay;
    knobs.signatureDelay = c.signatureDelay;
    knobs.answerToY = c.answerToY;
    Bench b(knobs);
    b.select("ATMega8");

    ASSERT_TRUE(b.session.connect());
    if (c.pauseBefore > 0)
        b.clock.advance(c.pauseBefore);
    const qsizetype before = b.sent().size();
    IdentifySignature(b.ctx);

    EXPECT_EQ(b.sent().mid(before), Frame('E', 13, 8, 0, 32, 0));
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Signature of ATMega8"));
    EXPECT_EQ(b.host.messages[0].text, Lines({"1E9307E1D9FFFF", kAtmel, "Flash 8kb", "ATMega8"}));
    EXPECT_EQ(b.host.selectedPositions, std::vector<int>{8});
    EXPECT_EQ(b.config, (ChipConfig{255, 225, 217, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Timings, SignatureAfterHandshake,
    ::testing::Values(
        // "OK" of the last "T" arrives before identification starts: it
        // waits in the receive buffer, and the signature comes at once.
        LeftoverCase{"WaitingInTheBuffer", 0.05, 0.5, 0.0},
        // "OK" arrives after "E" was sent, in the same take as the signature.
        LeftoverCase{"ArrivingWithTheSignature", 0.05, 0.0, 0.05},
        // Several "T"s answered late: "OK"s arrive one by one after "E".
        LeftoverCase{"SeveralLateOks", 0.35, 0.0, 0.05},
        // A programmer that says something after "Y": it waits in the
        // buffer too, and is no part of the signature.
        LeftoverCase{"AnswerToYInTheBuffer", 0.05, 0.5, 0.0, "READY"}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

TEST(SignatureOp, OkTwiceIsNoSignature)
{
    // Two late "OK"s in one take are four characters: they must not decode.
    EmulatorKnobs knobs;
    knobs.signatureDelay = 0.3;
    Bench b(knobs);
    b.select("ATMega8");
    b.emulator().injectUnsolicited("OKOK", b.clock.now() + 0.05);
    IdentifySignature(b.ctx);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].text, Lines({"1E9307E1D9FFFF", kAtmel, "Flash 8kb", "ATMega8"}));
    EXPECT_EQ(b.host.selectedPositions, std::vector<int>{8});
    EXPECT_GE(b.pump.waits, 2);
}

TEST(SignatureOp, The64KbChipsSendAFrameTheLineCanCarry)
{
    struct Case {
        const char* chip;
        int family, index;
        const char* text;
        int position;
    };
    for (const Case& c : {Case{"ATMega64", 14, 12, "ATMega64", 12}, Case{"ATMega644", 14, 17, "ATMega644", 17}}) {
        SCOPED_TRACE(c.chip);
        Bench b;
        b.select(c.chip);
        IdentifySignature(b.ctx);
        EXPECT_EQ(b.sent(), Frame('E', c.family, c.index, 255, 255, 0));
        EXPECT_EQ(b.state.flashSize, 65536);  // untouched
        ASSERT_EQ(b.host.messages.size(), 1u);
        EXPECT_TRUE(b.host.messages[0].text.endsWith(QStringLiteral("\rFlash 64kb\r") + c.text));
        EXPECT_EQ(b.host.selectedPositions, std::vector<int>{c.position});
    }
}

TEST(SignatureOp, NoChipSelectedSendsNothing)
{
    Bench b;
    b.select("ATMega8");
    b.selection.clearChip();
    b.config = ChipConfig{1, 2, 3, 4};
    IdentifySignature(b.ctx);
    EXPECT_TRUE(b.sent().isEmpty());
    EXPECT_TRUE(b.emulatorPort.lineChanges().empty());
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Error !"));
    EXPECT_EQ(b.host.messages[0].text, VniToUnicode(texts::kNoChipSelected));
    EXPECT_TRUE(b.host.windowEnabled());
    EXPECT_EQ(b.host.timerStarts, 0);
    EXPECT_EQ(b.config, (ChipConfig{1, 2, 3, 4}));
}

TEST(SignatureOp, GarbageOfAnyLengthIsShownCutAndNeverCrashes)
{
    struct Case {
        const char* name;
        QByteArray reply;
        qsizetype shown;
    };
    QByteArray binary;
    for (int i = 0; i < 300; ++i)
        binary.append(static_cast<char>((i * 37 + 11) & 0xFF));
    const Case cases[] = {
        {"long hex", QByteArray(60000, 'F'), 256},
        {"binary", binary, 0},  // length checked below: spaces at the ends are trimmed
        {"NULs", QByteArray(5, '\0'), 5},
        {"odd", "1E9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorKnobs knobs;
        knobs.signatureReply = c.reply;
        Bench b(knobs);
        b.select("ATMega8");
        IdentifySignature(b.ctx);
        ASSERT_EQ(b.host.messages.size(), 1u);
        if (c.reply.size() < 4) {
            EXPECT_EQ(b.host.messages[0].caption, QStringLiteral("Error !"));
            continue;
        }
        EXPECT_LE(b.state.replyText.size(), 256);
        if (c.shown > 0) {
            EXPECT_EQ(b.state.replyText.size(), c.shown);
        }
        EXPECT_TRUE(b.host.messages[0].text.startsWith(QString::fromLatin1(b.state.replyText)));
    }
}

TEST(SignatureLockFrame, SizesTheFrameCarries)
{
    EXPECT_EQ(SignatureLockFrameSize(1024), 1024);
    EXPECT_EQ(SignatureLockFrameSize(8192), 8192);
    EXPECT_EQ(SignatureLockFrameSize(65535), 65535);
    EXPECT_EQ(SignatureLockFrameSize(65536), 65535);
}

} // namespace
