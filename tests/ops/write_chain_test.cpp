// The write's chained part: the automatic verify and, with both boxes
// ticked, the automatic lock (for AVR chips with an identification before it).

#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "signature_lock_bench.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

using namespace sigbench;

namespace {

QByteArray Image(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (int a = 0; a < n; ++a)
        out[a] = static_cast<char>((a * 5 + 1) & 0xFF);
    return out;
}

struct ChainCase {
    const char* name;
    const char* chip;
    bool verify;
    bool lock;
    bool corrupt;                   // the chip differs from the image when verified
    std::vector<QString> captions;  // the messages, in order
    bool locks;                     // "D" goes out
    const char* result;             // what the status line keeps afterwards
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(WriteChain, LocksOnlyAfterAVerifyAndWhateverItFound)
{
    const ChainCase c = GetParam();
    Bench b;
    b.select(c.chip);
    const ChipEntry* chip = FindChip(QString::fromLatin1(c.chip));
    b.selection.setVerifyTicked(c.verify);
    b.selection.setLockTicked(c.lock);
    b.link.setSilenceHandler([&] { return b.host.askStopWaiting(b.link.silenceLimit()); }, 8.0);
    b.host.onConfigurationWindow = [](const ChipConfig&, FuseSelection& s) {
        s = FuseSelection{0x3C, 0x6B, 0xFE, 0xFF, true};
    };
    b.host.confirmAnswers = {true};  // yes to the lock-out question these bytes raise
    const QByteArray image = Image(chip->flashSize);
    b.buffer.text = image.toHex().toUpper();

    // The verification starts with a handshake (the ReconnectNow of the write's part):
    // by then the chip holds the image, which the test may spoil.
    int handshakes = 0;
    b.host.onConnectHandshake = [&] {
        if (++handshakes == 1 && c.corrupt) {
            QByteArray spoilt = b.emulator().flash(chip->familyCode, chip->position, chip->flashSize);
            ASSERT_EQ(spoilt, image);
            spoilt[100] = static_cast<char>(spoilt[100] ^ 0x01);
            b.emulator().setFlash(chip->familyCode, chip->position, spoilt);
        }
        b.session.connect();
    };

    qsizetype sentBeforeWrongMessage = -1;
    b.host.onShowMessage = [&](const RecordingHost::Message& m) {
        if (m.caption == QStringLiteral("Verify Wrong !"))
            sentBeforeWrongMessage = b.emulator().received().size();
    };

    RunOperation(b.ctx, WriteChip);

    std::vector<QString> captions;
    for (const auto& m : b.host.messages)
        captions.push_back(m.caption);
    EXPECT_EQ(captions, c.captions) << b.host.events.join(", ").toStdString();
    EXPECT_TRUE(b.host.stopQuestions.empty());

    const QByteArray lockFrame = Frame('D', chip->familyCode, chip->position, chip->flashSize % 256,
                                       chip->flashSize / 256, 0);
    const QByteArray line = b.emulator().received();
    EXPECT_EQ(line.contains(lockFrame), c.locks);
    int letters = 0;
    for (const auto& command : b.emulator().commands())
        letters += command.letter == 'D';
    EXPECT_EQ(letters, c.locks ? 1 : 0);
    if (c.locks && c.corrupt) {
        // The user closed "Verify Wrong !" first; the lock came after it.
        ASSERT_GE(sentBeforeWrongMessage, 0);
        EXPECT_GE(line.indexOf(lockFrame), sentBeforeWrongMessage);
    }

    const bool avr = IsAvrGroup(b.selection.selectedGroup());
    EXPECT_EQ(b.host.configWindowShown.size(), (c.locks && avr) ? 1u : 0u);
    if (c.locks && avr) {
        // The configuration bytes went out after the frame, and the chip
        // keeps them (ATTiny13: byte1 at once, 0.5 s before byte2 and byte3).
        const qsizetype at = line.indexOf(lockFrame);
        EXPECT_EQ(line.mid(at + 6, 3), Bytes({0x3C, 0x6B, 0xFE}));
        EXPECT_EQ(b.emulator().config(chip->familyCode, chip->position).bytes,
                  (std::array<std::uint8_t, 4>{0x3C, 0x6B, 0xFE, 0xFF}));
        EXPECT_EQ(b.config.byte1, 0x3C);
    }
    if (c.locks) {
        const auto lockMessage = std::find_if(b.host.messages.begin(), b.host.messages.end(), [](const auto& m) {
            return m.caption == QStringLiteral("Successful Lock bit !");
        });
        ASSERT_NE(lockMessage, b.host.messages.end());
        EXPECT_EQ(lockMessage->text,
                  VniToUnicode("D9a4 kho1a ") + QString::fromLatin1(c.chip) + VniToUnicode(" tha2nh co6ng !"));
    }
    EXPECT_EQ(b.host.lastResult(), QString::fromUtf8(c.result));
    // Whatever happened, the write ends with a handshake that enables the window.
    EXPECT_TRUE(b.host.windowEnabled());
    EXPECT_FALSE(b.host.timer1Running);
}

const QString kWrong = QStringLiteral("Verify Wrong !");
const QString kOk = QStringLiteral("Verify Ok !");
const QString kLocked = QStringLiteral("Successful Lock bit !");
const QString kSigTiny = QStringLiteral("Signature of ATTiny13");

INSTANTIATE_TEST_SUITE_P(
    Boxes, WriteChain,
    ::testing::Values(
        ChainCase{"LockWithoutVerify8051", "AT89C2051", false, true, false, {}, false,
                  "Ghi chip xong: AT89C2051, 2 KB"},
        ChainCase{"LockWithoutVerifyAvr", "ATTiny13", false, true, true, {}, false, "Ghi chip xong: ATTiny13, 1 KB"},
        ChainCase{"VerifyWithoutLock", "AT89C2051", true, false, false, {kOk}, false,
                  "Ghi và kiểm tra xong: AT89C2051, 2 KB"},
        ChainCase{"BothAndGood8051", "AT89C2051", true, true, false, {kLocked}, true,
                  "Ghi, kiểm tra và khóa xong: AT89C2051, 2 KB"},
        // A chip that does not hold the image is neither locked nor
        // offered the configuration window.
        ChainCase{"BothAndWrong8051", "AT89C2051", true, true, true, {kWrong}, false,
                  "Ghi xong, kiểm tra SAI: AT89C2051, 1 byte khác"},
        ChainCase{"BothAndWrongAvr", "ATTiny13", true, true, true, {kWrong}, false,
                  "Ghi xong, kiểm tra SAI: ATTiny13, 1 byte khác"},
        ChainCase{"BothAndGoodAvr", "ATTiny13", true, true, false, {kSigTiny, kLocked, kSigTiny}, true,
                  "Ghi, kiểm tra và khóa xong: ATTiny13, 1 KB"}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

} // namespace
