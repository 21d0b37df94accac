/*
 * Feeds RiskyFuseChanges a chip's layout, its bytes before and after a write and flags for the
 * bytes being sent, and compares the reported bits with a table. A fuse bit counts as programmed
 * when it is 0, so the risky direction depends on the fuse: RSTDISBL and DWEN are reported on
 * going to 0, SPIEN on going to 1, CKSEL bits either way. Results are compared by position, so
 * their order matters too.
 */
#include "fuses/fuse_layouts.h"
#include "fuses/lockout_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using D = FuseDanger;

// One reported bit; the values are the raw bits, so 1 to 0 means the fuse becomes programmed.
struct Expected {
    int byteNumber, bit;
    const char* caption;
    int oldValue, newValue;
    FuseDanger danger;
};

// In `after` and `sent`, index 0 belongs to byte 1. An empty `expected` means that nothing may be
// reported.
struct Case {
    const char* name;
    const char* chip;
    ChipConfig before;
    std::array<int, 4> after;
    std::array<bool, 4> sent;
    std::vector<Expected> expected;
};

constexpr std::array<bool, 4> kThree{true, true, true, false};
constexpr std::array<bool, 4> kFour{true, true, true, true};

// Worked example, "clock source, both ways": 0xE1 to 0xE8 turns the low four bits from 0001 to
// 1000, so bit 0 falls to 0 and bit 3 rises to 1, giving two entries, lower bit first. In the last
// case byte 3 clears RSTDISBL, yet nothing is expected because that byte is not sent.
const Case kCases[] = {
    {"unchanged bytes", "ATMega8", {255, 0xE1, 0xD9, 0}, {255, 0xE1, 0xD9, 0}, kThree, {}},
    {"lock bits and other fuses", "ATMega8", {255, 0xE1, 0xD9, 0}, {0xC0, 0xC1, 0xD1, 0}, kThree, {}},
    {"reset pin disabled", "ATMega8", {255, 0xE1, 0xD9, 0}, {255, 0xE1, 0x59, 0}, kThree,
     {{3, 7, "RSTDISBL", 1, 0, D::ResetDisabled}}},
    {"reset pin already disabled", "ATMega8", {255, 0xE1, 0x59, 0}, {255, 0xE1, 0x59, 0}, kThree, {}},
    {"reset pin given back", "ATMega8", {255, 0xE1, 0x59, 0}, {255, 0xE1, 0xD9, 0}, kThree, {}},
    {"serial programming off", "ATMega8", {255, 0xE1, 0xD9, 0}, {255, 0xE1, 0xF9, 0}, kThree,
     {{3, 5, "SPIEN", 0, 1, D::SerialProgOff}}},
    {"serial programming on", "ATMega8", {255, 0xE1, 0xF9, 0}, {255, 0xE1, 0xD9, 0}, kThree, {}},
    {"clock source, both ways", "ATMega8", {255, 0xE1, 0xD9, 0}, {255, 0xE8, 0xD9, 0}, kThree,
     {{2, 0, "CKSEL0", 1, 0, D::ClockSourceChanged}, {2, 3, "CKSEL3", 0, 1, D::ClockSourceChanged}}},
    // ATMega8 bytes sent to an ATTiny13: there they disable reset and serial programming.
    {"another chip's bytes", "ATTiny13", {255, 0x6A, 0xFF, 0}, {255, 0xEA, 0xFE, 0}, kThree,
     {{2, 7, "SPIEN", 0, 1, D::SerialProgOff}, {3, 0, "RSTDISBL", 1, 0, D::ResetDisabled}}},
    {"debugWIRE", "ATMega48", {255, 0x62, 0xDF, 0xFF}, {255, 0x62, 0x9F, 0xFF}, kFour,
     {{3, 6, "DWEN", 1, 0, D::DebugWireEnabled}}},
    {"a caption without a number", "ATMega406", {255, 0xFF, 0xFF, 0}, {255, 0xFE, 0xFF, 0}, kThree,
     {{2, 0, "CKSEL", 1, 0, D::ClockSourceChanged}}},
    // SPIEN is bit 5 of the classic chips' fuse byte; bit 0 is RCEN (FSTRT).
    {"classic AVR", "AT90S1200", {255, 0xDE, 0, 0}, {255, 0xFE, 0, 0}, {true, true, false, false},
     {{2, 5, "SPIEN", 0, 1, D::SerialProgOff}}},
    {"classic AVR, oscillator bit", "AT90S2313", {255, 0xDE, 0, 0}, {255, 0xDF, 0, 0}, {true, true, false, false}, {}},
    {"a byte that is not sent", "ATTiny2313", {255, 0x64, 0xDF, 0xFF}, {255, 0x64, 0xDE, 0xFF},
     {true, true, false, false}, {}},
};

TEST(LockoutGuard, FindsTheBitsThatCanLockTheUserOut)
{
    for (const Case& c : kCases) {
        const FuseLayout* layout = FindFuseLayout(QString::fromLatin1(c.chip));
        // A null layout yields an empty result, so without this check a misspelt chip would pass
        // each case that expects nothing.
        ASSERT_NE(layout, nullptr) << c.chip;
        const std::vector<RiskyFuseChange> found = RiskyFuseChanges(layout, c.before, c.after, c.sent);
        // Stops before c.expected[i] could be read past its end.
        ASSERT_EQ(found.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < found.size(); ++i) {
            const Expected& e = c.expected[i];
            EXPECT_EQ(found[i].byteNumber, e.byteNumber) << c.name;
            EXPECT_EQ(found[i].bit, e.bit) << c.name;
            EXPECT_EQ(found[i].caption, QString::fromLatin1(e.caption)) << c.name;
            EXPECT_EQ(found[i].oldValue, e.oldValue) << c.name;
            EXPECT_EQ(found[i].newValue, e.newValue) << c.name;
            EXPECT_EQ(found[i].danger, e.danger) << c.name;
        }
    }
}

TEST(LockoutGuard, AChipWithoutALayoutHasNone)
{
    // Each bit falls from 1 to 0 and all four bytes are sent, yet the result is empty: without a
    // layout no bit has a caption to judge it by.
    EXPECT_TRUE(RiskyFuseChanges(nullptr, {255, 255, 255, 255}, {0, 0, 0, 0}, kFour).empty());
}

} // namespace
