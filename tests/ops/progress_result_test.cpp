// What the operations show of their progress and what they leave as their
// result: percentages that count the chip's bytes up to 100, and the outcome
// the status line keeps after the handshake.

#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace oprig;

namespace {

using Handler = void (*)(OperationContext&);

// Fills the buffer with what the chip holds (a read), for a verification.
void ReadFirst(Rig& rig)
{
    // This read consumes the connection the test body made before calling prepare, so ReadFirst
    // connects again and the verification under test starts from a fresh handshake.
    rig.run(ReadChip);
    rig.connect();
}

void TestImageInBuffer(Rig& rig)
{
    // The image is as long as the flash size in the state, so a chip must be selected before this
    // runs. That size is held as a double, hence the cast.
    rig.buffer.text = HexText(TestImage(int(rig.state.flashSize)));
}

// The EEPROM's whole size: a larger image is refused.
void TestEepromImageInBuffer(Rig& rig)
{
    rig.buffer.text = HexText(TestImage(rig.state.eepromSize));
}

struct PercentCase {
    const char* name;
    Handler op;
    const char* chip;
    const char* stored;  // the status text the percentage follows
    std::function<void(Rig&)> prepare;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for a failed
// parameter instead of its raw bytes. It has to stay in the namespace of PercentCase to be found.
void PrintTo(const PercentCase& c, std::ostream* os)
{
    *os << c.name;
}

class Percentages100 : public ::testing::TestWithParam<PercentCase> {};

TEST_P(Percentages100, StartAtZeroRiseAndEndAtAHundred)
{
    const PercentCase& c = GetParam();
    Rig rig;
    rig.select(c.chip);
    rig.connect();
    // An empty std::function tests false, so cases given {} go straight from the handshake to the
    // operation.
    if (c.prepare)
        c.prepare(rig);
    // Marked after prepare, because ReadFirst does a whole read that shows the same kReadingChip
    // percentages a verification shows. Counted together, the two runs would fall from 100 back to
    // 0 and break the rising check below.
    const std::size_t before = rig.host.statuses.size();
    rig.run(c.op);
    // A message without a caption is what marks a failure here; messages with one are let through.
    for (const auto& m : rig.host.messages)
        ASSERT_FALSE(m.caption.isEmpty()) << "a failure: " << m.text.toStdString();

    // Percentages takes a whole host, so the earlier statuses are cut from a copy and the rig's
    // own record stays intact.
    RecordingHost shown = rig.host;
    shown.statuses.erase(shown.statuses.begin(), shown.statuses.begin() + qsizetype(before));
    const std::vector<int> percent = Percentages(shown, c.stored);
    ASSERT_FALSE(percent.empty());
    EXPECT_EQ(percent.front(), 0);
    EXPECT_EQ(percent.back(), 100);
    // Equal neighbours are allowed, since many bytes can share one percentage: 0, 0, 1 passes,
    // while 2, 1 stops the test at that index.
    for (std::size_t i = 1; i < percent.size(); ++i)
        ASSERT_LE(percent[i - 1], percent[i]) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Percentages100,
    ::testing::Values(PercentCase{"Read24C02", ReadChip, "24C02", texts::kReadingChip, {}},
                      PercentCase{"ReadAtMega8Words", ReadChip, "ATMega8", texts::kReadingChip, {}},
                      PercentCase{"ReadAt89C51", ReadChip, "AT89C51", texts::kReadingChip, {}},
                      PercentCase{"ReadP89C52X2", ReadChip, "P89C52X2", texts::kReadingChip, {}},
                      PercentCase{"VerifyAtMega8", VerifyChip, "ATMega8", texts::kReadingChip, ReadFirst},
                      PercentCase{"Verify24C02", VerifyChip, "24C02", texts::kReadingChip, ReadFirst},
                      PercentCase{"WriteAt89C51", WriteChip, "AT89C51", texts::kWritingChip, TestImageInBuffer},
                      PercentCase{"WriteAtMega8", WriteChip, "ATMega8", texts::kWritingChip, TestImageInBuffer},
                      PercentCase{"Write24C02", WriteChip, "24C02", texts::kWritingChip, TestImageInBuffer},
                      PercentCase{"Erase24C04", EraseChip, "24C04", texts::kErasingChip, {}},
                      PercentCase{"ReadEepromAtMega8", ReadEeprom, "ATMega8", texts::kReadingEeprom, {}},
                      PercentCase{"WriteEepromAt90S1200", WriteEeprom, "AT90S1200", texts::kWritingEeprom,
                                  TestEepromImageInBuffer}),
    [](const auto& info) { return std::string(info.param.name); });

struct ResultCase {
    const char* name;
    Handler op;
    const char* chip;
    // Given to the rig's constructor, so the fault is already set during the handshake and during
    // prepare, not just for the operation under test.
    EmulatorKnobs knobs;
    std::function<void(Rig&)> prepare;
    const char* result;  // UTF-8
    // A verification that finds differences still ran to its end, so VerifyWrong has false here
    // although its result text reports a mismatch.
    bool failed;         // the progress goes back to its idle look
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

// The byte is given in decimal while the result names the address in hexadecimal: FailAt(26) is
// expected as 1AH, FailAt(16) as 10H.
EmulatorKnobs FailAt(int byte)
{
    EmulatorKnobs k;
    k.failAtByte = byte;
    return k;
}

EmulatorKnobs EraseFails()
{
    EmulatorKnobs k;
    k.eraseFails = true;
    return k;
}

EmulatorKnobs SignatureSilent()
{
    EmulatorKnobs k;
    k.signatureSilent = true;
    return k;
}

// The chip differs from the buffer in one byte.
void OneByteOff(Rig& rig)
{
    ReadFirst(rig);
    // The buffer is hex text, so changing one digit alters exactly one byte, which is the count
    // VerifyWrong expects. An F becomes 0 and anything else becomes F, so the digit differs
    // whatever the chip held.
    rig.buffer.text[0] = rig.buffer.text[0] == 'F' ? '0' : 'F';
}

class OperationResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(OperationResults, TheOutcomeIsKeptForTheStatusLine)
{
    const ResultCase& c = GetParam();
    Rig rig(c.knobs);
    rig.select(c.chip);
    rig.connect();
    if (c.prepare)
        c.prepare(rig);
    // Drops the result that a read in prepare leaves, so that lastResult() can come only from the
    // operation under test.
    rig.host.results.clear();
    rig.run(c.op);
    EXPECT_EQ(rig.host.lastResult(), QString::fromUtf8(c.result));
    // The idle calls are not reset like the results, so a case that expects false also requires
    // that connecting and preparing made none.
    EXPECT_EQ(rig.host.progressIdleCalls > 0, c.failed);
}

// WriteEmptyBuffer fails because it has no prepare step to fill the buffer. The names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationResults,
    ::testing::Values(
        // Names and sizes are joined as they are: "ATMega8" stays, never "ATMegă".
        ResultCase{"Read", ReadChip, "ATMega8", {}, {}, "Đọc chip xong: ATMega8, 8 KB", false},
        ResultCase{"ReadSmall", ReadChip, "24C02", {}, {}, "Đọc chip xong: 24C02, 256 byte", false},
        ResultCase{"Write", WriteChip, "AT89C51", {}, TestImageInBuffer, "Ghi chip xong: AT89C51, 4 KB", false},
        ResultCase{"VerifyOk", VerifyChip, "AT89C51", {}, ReadFirst, "Kiểm tra đúng: AT89C51, 4 KB", false},
        ResultCase{"VerifyWrong", VerifyChip, "ATMega16", {}, OneByteOff, "Kiểm tra SAI: ATMega16, 1 byte khác",
                   false},
        ResultCase{"Erase", EraseChip, "24C02", {}, {}, "Xóa chip xong: 24C02, 256 byte", false},
        ResultCase{"ReadEeprom", ReadEeprom, "ATMega8", {}, {}, "Đọc EEPROM xong: ATMega8, 512 byte", false},
        ResultCase{"WriteEeprom", WriteEeprom, "AT90S1200", {}, TestEepromImageInBuffer,
                   "Ghi EEPROM xong: AT90S1200, 64 byte", false},
        ResultCase{"Lock", LockChip, "AT89S52", {}, {}, "Đã khóa chip: AT89S52", false},
        ResultCase{"Identify", IdentifySignature, "ATMega8", {}, {}, "Nhận dạng chip: ATMega8", false},
        ResultCase{"Config", ConfigCommand, "P89C52X2", {}, {}, "Cấu hình xong: P89C52X2", false},
        // Failures: where the chip refused, and the strip idle again.
        ResultCase{"WriteRefused", WriteChip, "AT89C51", FailAt(26), TestImageInBuffer, "Lỗi ghi tại 1AH: AT89C51",
                   true},
        ResultCase{"WriteNotErased", WriteChip, "AT89C51", EraseFails(), TestImageInBuffer,
                   "Chip không xóa được: AT89C51", true},
        ResultCase{"EraseRefused", EraseChip, "24C02", FailAt(16), {}, "Lỗi ghi tại 10H: 24C02", true},
        ResultCase{"WriteEepromRefused", WriteEeprom, "AT90S1200", FailAt(5), TestEepromImageInBuffer,
                   "Lỗi ghi tại 5H: AT90S1200", true},
        ResultCase{"WriteEmptyBuffer", WriteChip, "AT89C51", {}, {}, "Thao tác không thành công", true},
        ResultCase{"ReadTooLarge", ReadChip, "24C512", {}, {}, "Thao tác không thành công", true},
        ResultCase{"NoSignature", IdentifySignature, "ATMega8", SignatureSilent(), {}, "Không nhận dạng được chip",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OperationResults, AStoppedReadSaysSoAndLeavesTheProgressIdle)
{
    Rig rig;
    rig.select("ATMega8");
    rig.connect();
    int requests = 0;
    // The emulator falls silent just before the 1000th "N" goes out, so that request gets no
    // answer and the read stalls partway through the chip's 8 KB.
    rig.port.beforeSend = [&](const QByteArray& bytes) {
        if (bytes == "N" && ++requests == 1000)
            rig.emulator().knobs().silent = true;
    };
    // The stalled read asks whether to stop, and this queued answer says yes. It must be in place
    // before the run, which asks during the call.
    rig.host.stopAnswers = {true};
    rig.run(ReadChip);
    ASSERT_EQ(rig.host.stopQuestions.size(), 1u);
    EXPECT_EQ(rig.host.lastResult(), QString::fromUtf8("Thao tác đã dừng"));
    EXPECT_EQ(rig.host.progressIdleCalls, 1);
    // The stored texts are VNI encoded and need converting before the comparison, unlike the UTF-8
    // literal used for the result.
    EXPECT_EQ(rig.host.lastStatus(), VniToUnicode(texts::kOperationStopped));
}

} // namespace
