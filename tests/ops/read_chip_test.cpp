#include "op_rig.h"

#include "ops/op_guard.h"
#include "ops/read_exchange.h"
#include "support/recording_port.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace oprig;

namespace {

struct ReadCase {
    const char* chip;
    QByteArray frame;   // "A" and the five frame bytes
    int nCount;         // "N" sent
    int keptChars;      // characters of the buffer afterwards
    bool avr;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.chip;
}

class ReadChipCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadChipCases, SendsTheFrameAndTheRequestsAndKeepsTheImage)
{
    const ReadCase& c = GetParam();
    Rig rig;
    rig.select(c.chip);
    rig.connect();
    const double flashBefore = rig.state.flashSize;
    const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));

    rig.run(ReadChip);

    EXPECT_EQ(rig.opBytes(), c.frame + Repeat("N", c.nCount));
    EXPECT_EQ(rig.buffer.text.size(), c.keptChars);
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize)));
    EXPECT_EQ(rig.state.flashSize, flashBefore);

    // RTS raised right before the command letter.
    bool rtsBeforeA = false;
    for (const auto& change : rig.emulatorPort.lineChanges())
        if (change.line == 'R' && change.on && change.sentBefore == rig.sentMark)
            rtsBeforeA = true;
    EXPECT_TRUE(rtsBeforeA);

    // Operation start, then ReconnectNow: one handshake, the window usable again.
    const QStringList events = rig.opEvents();
    EXPECT_EQ(events.value(0), QStringLiteral("setProgressMax:%1").arg(flashBefore));
    EXPECT_EQ(events.value(1), QStringLiteral("setProgressBarVisible:1"));
    EXPECT_EQ(events.value(2), QStringLiteral("stopTimer1"));
    EXPECT_EQ(events.value(3), QStringLiteral("setStatus:") + VniToUnicode(texts::kReadingChip));
    EXPECT_EQ(rig.host.connectHandshakeCalls, 1);
    EXPECT_EQ(rig.host.timerStarts, 0);
    EXPECT_TRUE(rig.host.windowEnabled());
    EXPECT_TRUE(rig.host.messages.empty());
    EXPECT_TRUE(rig.host.stopQuestions.empty());

    // Positions 0 .. W + 1, doubled for words.
    const int steps = c.nCount;
    ASSERT_EQ(int(rig.host.progressPositions.size()), steps);
    for (int i = 0; i < steps; ++i)
        ASSERT_EQ(rig.host.progressPositions[i], c.avr ? 2 * i : i) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ReadChipCases,
    ::testing::Values(
        ReadCase{"24C02", Frame('A', {3, 1, 0, 1, 0}), 258, 512, false},
        ReadCase{"ATMega8", Frame('A', {13, 8, 0, 16, 0}), 4098, 16384, true},
        ReadCase{"AT89C51", Frame('A', {1, 3, 0, 16, 0}), 4098, 8192, false},
        ReadCase{"P89C52X2", Frame('A', {8, 1, 0, 32, 0}), 8194, 16384, false},
        // The 64 KB AVR chips fit: their frame counts 32768 words.
        ReadCase{"ATMega64", Frame('A', {14, 12, 0, 128, 0}), 32770, 131072, true}),
    [](const auto& info) { return std::string(info.param.chip); });

QString PercentStatus(int percent)
{
    return VniToUnicode(texts::kReadingChip) + QStringLiteral(" %1%").arg(percent);
}

// The percentage statuses of the operation, in order.
std::vector<QString> PercentStatuses(const RecordingHost& host)
{
    std::vector<QString> out;
    for (const QString& s : host.statuses)
        if (s.endsWith(QLatin1Char('%')))
            out.push_back(s);
    return out;
}

TEST(ReadChipPercent, CountsTheBytesGatheredAndReachesAHundredAtTheLastUnit)
{
    struct Case {
        const char* chip;
        std::vector<std::pair<int, int>> stepPercent;  // step i, percentage shown at it
        int last;
    };
    const Case cases[] = {
        // 24C02, 256 bytes: step i has gathered i bytes; the last one at step 256.
        {"24C02", {{0, 0}, {1, 0}, {3, 1}, {128, 50}, {255, 99}, {256, 100}, {257, 100}}, 100},
        // ATMega8, 8192 bytes in 4096 words: step i has gathered 2i bytes.
        {"ATMega8", {{0, 0}, {41, 1}, {2048, 50}, {4095, 99}, {4096, 100}, {4097, 100}}, 100},
        // AT89C51, 4096 bytes.
        {"AT89C51", {{0, 0}, {2048, 50}, {4095, 99}, {4096, 100}}, 100},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.select(c.chip);
        rig.connect();
        rig.run(ReadChip);
        const std::vector<QString> shown = PercentStatuses(rig.host);
        ASSERT_EQ(shown.size(), rig.host.progressPositions.size()) << c.chip;
        for (const auto& [step, percent] : c.stepPercent) {
            if (step >= int(shown.size()))
                continue;
            EXPECT_EQ(shown[step], PercentStatus(percent)) << c.chip << " step " << step;
        }
        EXPECT_EQ(shown.back(), PercentStatus(c.last)) << c.chip;
    }
}

TEST(ReadChipPercent, TheImageSizeCaptionDoesNotScaleThePercentage)
{
    // The caption can hold another size than the chip's: an EEPROM write
    // leaves its own size there, and before any selection it reads 0. The
    // read still counts the chip's bytes.
    for (const QString& caption : {QString::fromLatin1(texts::kSizeChipDesignCaption), QStringLiteral("512")}) {
        Rig rig;
        rig.select("ATMega8");
        rig.selection.setSizeChipCaption(caption);
        rig.connect();
        rig.run(ReadChip);
        const std::vector<QString> shown = PercentStatuses(rig.host);
        ASSERT_EQ(shown.size(), 4098u) << caption.toStdString();
        EXPECT_EQ(shown[2048], PercentStatus(50)) << caption.toStdString();
        EXPECT_EQ(shown.back(), PercentStatus(100)) << caption.toStdString();
        EXPECT_EQ(rig.buffer.text.size(), 16384);
    }
}

TEST(ReadChip, LowerCaseHexIsTheSameBytesInUpperCase)
{
    EmulatorKnobs knobs;
    knobs.lowerCaseHex = true;
    Rig rig(knobs);
    rig.select("ATMega8");
    rig.connect();
    rig.run(ReadChip);
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(13, 8, 8192)));
    EXPECT_TRUE(rig.host.messages.empty());
}

// The answers to the handshake's last probes (and whatever follows "Y") may
// still be on their way when the operation starts; they never become data.
struct LeftoverCase {
    const char* name;
    double answerDelay;
    double okDelay;
    QByteArray answerToY;
};

void PrintTo(const LeftoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadAfterHandshake : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(ReadAfterHandshake, TheHandshakesAnswersNeverPoseAsData)
{
    const LeftoverCase& c = GetParam();
    EmulatorKnobs knobs;
    knobs.answerDelay = c.answerDelay;
    knobs.okDelay = c.okDelay;
    knobs.answerToY = c.answerToY;
    for (const char* chipName : {"24C02", "ATMega8"}) {
        Rig rig(knobs);
        rig.select(chipName);
        rig.connect();
        const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
        rig.run(ReadChip);
        EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(chip->familyCode, chip->position, chip->flashSize)))
            << chipName;
        EXPECT_TRUE(rig.host.stopQuestions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timings, ReadAfterHandshake,
    ::testing::Values(LeftoverCase{"AtOnce", 0.0, 0.0, {}},
                      LeftoverCase{"WithinAPoll", 0.001, 0.0, {}},
                      LeftoverCase{"WithinTheWait", 0.05, 0.0, {}},
                      LeftoverCase{"SlowProbeAnswers", 0.0, 0.25, {}},
                      LeftoverCase{"AnswersY", 0.001, 0.0, "OK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadChip, TheTwentyFourC512IsRefusedBeforeAnythingIsSent)
{
    Rig rig;
    rig.select("24C512");
    rig.connect();
    rig.buffer.text = "ABCD";
    rig.run(ReadChip);
    EXPECT_TRUE(rig.opBytes().isEmpty());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text,
              VniToUnicode(texts::kChipTooLarge).arg(QStringLiteral("24C512"), QStringLiteral("65536")));
    EXPECT_TRUE(rig.host.messages[0].text.startsWith(QStringLiteral("Chip 24C512 có 65536 byte")));
    EXPECT_EQ(rig.host.timerStarts, 1);  // ReconnectLater
    EXPECT_EQ(rig.host.connectHandshakeCalls, 0);
    EXPECT_EQ(rig.buffer.text, "ABCD");
    EXPECT_EQ(rig.state.flashSize, 65536);
}

TEST(ReadChip, NoSelectedChipIsRefusedBeforeAnythingIsSent)
{
    Rig rig;
    rig.select("24C02");
    rig.selection.clearChip();
    rig.connect();
    rig.run(ReadChip);
    EXPECT_TRUE(rig.opBytes().isEmpty());
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].text, VniToUnicode(texts::kNoChipSelected));
    EXPECT_EQ(rig.host.timerStarts, 1);
}

// A read takes the whole chip, whatever file was loaded before: a number
// stamped past the file's end is part of what the chip holds.
TEST(ReadChip, AReadAfterAShortFileWasLoadedReadsTheWholeChip)
{
    // A file of 6 bytes was loaded: flashSize and the image size are 6.
    Rig rig;
    rig.select("ATMega8");
    rig.state.flashSize = 6;
    rig.selection.setSizeChipCaption(QStringLiteral("6"));
    rig.connect();
    rig.run(ReadChip);
    EXPECT_EQ(rig.opBytes(), Frame('A', {13, 8, 0, 16, 0}) + Repeat("N", 4098));
    EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(13, 8, 8192)));
    EXPECT_EQ(rig.buffer.origin.kind, ImageOrigin::Kind::ChipRead);
    EXPECT_EQ(rig.state.flashSize, 8192);
    EXPECT_EQ(rig.selection.sizeChipCaption(), QStringLiteral("8192"));
}

// ---- Scripted replies: exactly what each poll finds -------------------------------

struct Scripted : RecordingSession {
    Scripted()
    {
        port.open(1);
        SelectBeforehand(session, host, *FindChip(QStringLiteral("24C01")));
        port.onSend = [this](const QByteArray& bytes) {
            if (bytes == "N" && answer)
                answer(++nCount);
        };
    }
    int nCount = 0;
    std::function<void(int)> answer;  // queues the reply chunks for "N" number n
};

QByteArray HexByte(int v)
{
    return QByteArray(1, char(v)).toHex().toUpper();
}

TEST(ReadChipScripted, ABytesTwoCharactersInSeparateReadsMakeOneStep)
{
    Scripted s;
    s.answer = [&](int n) {
        const QByteArray unit = HexByte(n - 1);
        s.port.queueReceive(unit.left(1));
        s.port.queueReceive(unit.mid(1));
    };
    ReadChip(s.ctx);
    QByteArray expected;
    for (int a = 0; a < 128; ++a)
        expected += HexByte(a);
    EXPECT_EQ(s.buffer.text, expected);
    EXPECT_EQ(s.nCount, 130);
}

TEST(ReadChipScripted, TwoBytesArrivingTogetherMakeOneStepAndTheNextWaitsForMore)
{
    Scripted s;
    // The first "N" is answered with two bytes run together; every later "N"
    // with one byte. The text stays in order; the steps run one byte ahead.
    s.answer = [&](int n) {
        if (n == 1)
            s.port.queueReceive(HexByte(0) + HexByte(1));
        else
            s.port.queueReceive(HexByte(n));
    };
    ReadChip(s.ctx);
    QByteArray expected;
    for (int a = 0; a < 128; ++a)
        expected += HexByte(a);
    EXPECT_EQ(s.buffer.text, expected);
    EXPECT_EQ(s.nCount, 130);  // still W + 2 requests
}

TEST(ReadChipScripted, AFloodingProgrammerCannotGrowTheReadText)
{
    Scripted s;
    const QByteArray flood = Repeat("AB", 20000);
    s.answer = [&](int) { s.port.queueReceive(flood); };
    const std::optional<QByteArray> text = RunReadExchange(s.ctx, ReadExchangeKind::Read);
    ASSERT_TRUE(text.has_value());
    EXPECT_LE(text->size(), ReadTextBound(128, 2));
    EXPECT_GE(text->size(), 256);
    EXPECT_EQ(text->left(256), flood.left(256));
    EXPECT_EQ(s.state.flashSize, 128);
}

TEST(ReadChipScripted, TheDiscardedReadOfTheCommandTakesWhatWaitsAfterTheSettling)
{
    // A reply that arrives during the settling goes; nothing of it is data.
    Scripted s;
    s.port.queueReceive("OK");
    s.answer = [&](int n) { s.port.queueReceive(HexByte(n - 1)); };
    ReadChip(s.ctx);
    EXPECT_TRUE(s.buffer.text.startsWith(HexByte(0) + HexByte(1)));
    EXPECT_EQ(s.port.sent.left(6), Frame('A', {3, 0, 128, 0, 0}));
}

} // namespace
