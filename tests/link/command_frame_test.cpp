/*
 * Checks how a family, a chip index and a size become the five bytes that follow a command letter,
 * and which values give no frame. A table drives MakeFrame through exact, fractional and
 * impossible sizes; the later tests run every whole 16-bit size and the whole catalogue through
 * it. FrameCanCarry must agree with MakeFrame about the size, so both are checked against the same
 * limits.
 */
#include "chips/catalogue.h"
#include "link/command_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The size is a double because MakeFrame takes one, which lets the table hold fractions, NaN and
// infinity.
struct FrameCase {
    const char* what;
    int family;
    int chip;
    double size;
    std::vector<int> expected;  // the five bytes; empty: no frame
};

// Values from 128 to 255 keep their bit pattern in the cast, so 255 compares equal to the byte
// 0xFF of a frame.
QByteArray Bytes(const std::vector<int>& values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

class FrameCases : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameCases, Splits)
{
    const FrameCase& c = GetParam();
    const auto frame = MakeFrame(c.family, c.chip, c.size);
    // A refused case has to leave here, since the checks below dereference the frame.
    if (c.expected.empty()) {
        EXPECT_FALSE(frame.has_value()) << c.what;
        return;
    }
    ASSERT_TRUE(frame.has_value()) << c.what;
    EXPECT_EQ(frame->bytes(), Bytes(c.expected)) << c.what;
    EXPECT_EQ(frame->zero, 0) << c.what;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, FrameCases,
    ::testing::Values(
        FrameCase{"24C01", 3, 0, 128, {3, 0, 128, 0, 0}},
        FrameCase{"24C02", 3, 1, 256, {3, 1, 0, 1, 0}},
        FrameCase{"AT89C51", 1, 3, 4096, {1, 3, 0, 16, 0}},
        FrameCase{"ATMega8 EEPROM", 13, 8, 512, {13, 8, 0, 2, 0}},
        FrameCase{"ATTiny13 EEPROM", 11, 0, 64, {11, 0, 64, 0, 0}},
        FrameCase{"ATMega8 words", 13, 8, 4096, {13, 8, 0, 16, 0}},
        FrameCase{"255", 0, 0, 255, {0, 0, 255, 0, 0}},
        FrameCase{"256", 0, 0, 256, {0, 0, 0, 1, 0}},
        FrameCase{"65535", 0, 0, 65535, {0, 0, 255, 255, 0}},
        FrameCase{"0", 0, 0, 0, {0, 0, 0, 0, 0}},
        FrameCase{"4096.5 half to even", 0, 0, 4096.5, {0, 0, 0, 16, 0}},
        FrameCase{"4097.5 half to even", 0, 0, 4097.5, {0, 0, 2, 16, 0}},
        FrameCase{"254.5 half to even", 0, 0, 254.5, {0, 0, 254, 0, 0}},
        FrameCase{"253.5 half to even", 0, 0, 253.5, {0, 0, 254, 0, 0}},
        FrameCase{"0.5 half to even", 0, 0, 0.5, {0, 0, 0, 0, 0}},
        FrameCase{"1.5 half to even", 0, 0, 1.5, {0, 0, 2, 0, 0}},
        FrameCase{"300.7 rounds up", 0, 0, 300.7, {0, 0, 45, 1, 0}},
        FrameCase{"65535.4", 0, 0, 65535.4, {0, 0, 255, 255, 0}},
        FrameCase{"highest family and chip", 255, 255, 1, {255, 255, 1, 0, 0}},
        // Sizes the frame cannot carry: never a byte of 256, never a wrap.
        FrameCase{"65536 (24C512)", 4, 9, 65536, {}},
        FrameCase{"131072", 4, 9, 131072, {}},
        FrameCase{"255.5 would give a low byte of 256", 0, 0, 255.5, {}},
        FrameCase{"511.5 would give a low byte of 256", 0, 0, 511.5, {}},
        FrameCase{"65535.5 would give 256", 0, 0, 65535.5, {}},
        FrameCase{"negative size", 0, 0, -1, {}},
        FrameCase{"small negative size", 0, 0, -0.25, {}},
        FrameCase{"NaN", 0, 0, kNaN, {}},
        FrameCase{"infinity", 0, 0, kInf, {}},
        FrameCase{"no chip selected", 3, -1, 128, {}},
        FrameCase{"chip index past a byte", 3, 256, 128, {}},
        FrameCase{"negative family", -1, 0, 128, {}},
        FrameCase{"family past a byte", 256, 0, 128, {}}));

// ASSERT ends the loop at the first wrong size instead of reporting up to 65536 of them.
TEST(CommandFrame, EveryWholeSizeSplitsIntoItsTwoBytes)
{
    for (int size = 0; size < 65536; ++size) {
        const auto frame = MakeFrame(1, 2, size);
        ASSERT_TRUE(frame.has_value()) << size;
        ASSERT_EQ(frame->sizeLow + 256 * frame->sizeHigh, size) << size;
        ASSERT_TRUE(FrameCanCarry(size)) << size;
    }
}

TEST(CommandFrame, CarriesWhatItCanSplit)
{
    // 255.4 and 65535.49 still pass because their low part rounds down to 255.
    for (double size : {0.0, 128.0, 255.4, 4096.5, 65535.0, 65535.49})
        EXPECT_TRUE(FrameCanCarry(size)) << size;
    // 255.5 shows that the refusals are not just one upper limit: a size well inside the range
    // fails when its low part rounds up to 256.
    for (double size : {-1.0, 255.5, 65535.5, 65536.0, 1e9, kNaN, kInf, -kInf})
        EXPECT_FALSE(FrameCanCarry(size)) << size;
}

TEST(CommandFrame, OnlyTheLargestCatalogueChipsAreRefused)
{
    for (const QString& group : GroupNames()) {
        for (const ChipEntry& chip : ChipsOfGroup(group)) {
            // 65536 is the first size needing a third byte. The test takes flashSize as the
            // catalogue gives it, in whatever unit the entry counts.
            const bool fits = chip.flashSize < 65536;
            const auto frame = MakeFrame(chip.familyCode, chip.position, chip.flashSize);
            EXPECT_EQ(frame.has_value(), fits) << chip.name;
            // Chips that are too large have no frame to look into; for the others the catalogue's
            // position must arrive as the chip index.
            if (frame) {
                EXPECT_EQ(frame->familyCode, chip.familyCode) << chip.name;
                EXPECT_EQ(frame->chipIndex, chip.position) << chip.name;
            }
            // Checked for refused chips too: an EEPROM must stay reachable even where the flash
            // size does not fit.
            if (chip.eepromSize > 0) {
                EXPECT_TRUE(FrameCanCarry(chip.eepromSize)) << chip.name;
            }
        }
    }
}
