/*
 * Checks the chip fuse tables and their lookup functions against a second, hand-written copy of
 * the layouts. One test walks each expected chip through its four bytes of eight bits and compares
 * caption and enabled state. Another compares the chip names of both sides, so a chip present on
 * one side only fails. The remaining tests pin down that names are matched exactly, how two nearly
 * equal chips differ, and which end of a mask belongs to bit 0. The tests share only the constant
 * table, so they can run in any order.
 */
#include "fuses/fuse_encoding.h"
#include "fuses/fuse_layouts.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// The layouts written out again, one text per byte: the enable mask (or "-"
// for a byte without one), then the captions of bits 0 to 7.
struct ExpectedLayout {
    // Chips that share one layout stand together in one entry; a layout listed twice here would
    // upset the count of layouts compared further down.
    std::vector<const char*> chips;
    // Byte number k stands at index k - 1. Its text must split at single spaces into exactly nine
    // fields; a doubled space would yield an empty field and fail the size check.
    const char* bytes[4];
};

// Mask and captions run in opposite directions: the mask starts with bit 7, the captions with bit
// 0. In byte 2 of ATTiny15 the mask 11110011 has its zeros at bits 3 and 2, and these are the
// boxes captioned "3" and "2".
const ExpectedLayout kExpected[] = {
    {{"ATMega8"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 BODEN BODLEVEL",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE CKOPT SPIEN WDTON RSTDISBL",
      "- 0 0 0 0 0 0 0 0"}},
    {{"ATMega8515"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 BODEN BODLEVEL",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE CKOPT SPIEN WDTON S8515C",
      "- 0 0 0 0 0 0 0 0"}},
    {{"ATMega8535"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 BODEN BODLEVEL",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE CKOPT SPIEN WDTON S8535C",
      "- 0 0 0 0 0 0 0 0"}},
    {{"ATMega16", "ATMega32"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 BODEN BODLEVEL",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE CKOPT SPIEN JTAGEN OCDEN",
      "- 0 0 0 0 0 0 0 0"}},
    {{"ATMega64", "ATMega128"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 BODEN BODLEVEL",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE CKOPT SPIEN JTAGEN OCDEN",
      "00000011 WDTON M103C 2 3 4 5 6 7"}},
    {{"ATMega162"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 CKOUT CKDIV8",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE WDTON SPIEN JTAGEN OCDEN",
      "00011110 0 BODLEVEL0 BODLEVEL1 BODLEVEL2 M161C 5 6 7"}},
    {{"ATMega165"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 CKOUT CKDIV8",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE WDTON SPIEN JTAGEN OCDEN",
      "00001110 0 BODLEVEL0 BODLEVEL1 BODLEVEL2 4 5 6 7"}},
    {{"ATMega406"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL SUT0 SUT1 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE WDTON",
      "00000011 JTAGEN OCDEN 2 3 4 5 6 7",
      "- 0 0 0 0 0 0 0 0"}},
    {{"ATMega48"},
     {"00000011 LB1 LB2 2 3 4 5 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 CKOUT CKDIV8",
      "11111111 BODLEVEL0 BODLEVEL1 BODLEVEL2 EESAVE WDTON SPIEN DWEN RSTDISBL",
      "00000001 SELFPRGEN 1 2 3 4 5 6 7"}},
    {{"ATMega88", "ATMega168"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 CKOUT CKDIV8",
      "11111111 BODLEVEL0 BODLEVEL1 BODLEVEL2 EESAVE WDTON SPIEN DWEN RSTDISBL",
      "00000111 BOOTRST BOOTSZ0 BOOTSZ1 3 4 5 6 7"}},
    {{"ATMega644"},
     {"00111111 LB1 LB2 BLB01 BLB02 BLB11 BLB12 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 CKOUT CKDIV8",
      "11111111 BOOTRST BOOTSZ0 BOOTSZ1 EESAVE WDTON SPIEN JTAGEN OCDEN",
      "00000111 BODLEVEL0 BODLEVEL1 BODLEVEL2 3 4 5 6 7"}},
    {{"ATTiny13"},
     {"00000011 LB1 LB2 2 3 4 5 6 7",
      "11111111 CKSEL0 CKSEL1 SUT0 SUT1 CKDIV8 WDTON EESAVE SPIEN",
      "00011111 RSTDISBL BODLEVEL0 BODLEVEL1 DWEN SPMEN 5 6 7",
      "- 0 0 0 0 0 0 0 0"}},
    {{"ATTiny15"},
     {"00000110 0 LB1 LB2 3 4 5 6 7",
      "11110011 CKSEL0 CKSEL1 2 3 RSTDISBL SPIEN BODEN BODLEVEL",
      "- 0 0 0 0 0 0 0 0",
      "- 0 0 0 0 0 0 0 0"}},
    {{"ATTiny2313"},
     {"00000011 LB1 LB2 2 3 4 5 6 7",
      "11111111 CKSEL0 CKSEL1 CKSEL2 CKSEL3 SUT0 SUT1 CKOUT CKDIV8",
      "11111111 RSTDISBL BODLEVEL0 BODLEVEL1 BODLEVEL2 WDTON SPIEN EESAVE DWEN",
      "00000001 SELFPRGEN 1 2 3 4 5 6 7"}},
    {{"AT90S1200"},
     {"00000110 0 LB1 LB2 3 4 5 6 7",
      "00100001 RCEN 1 2 3 4 SPIEN 6 7",
      "- 0 0 0 0 0 0 0 0",
      "- 0 0 0 0 0 0 0 0"}},
    {{"AT90S2313"},
     {"00000110 0 LB1 LB2 3 4 5 6 7",
      "00100001 FSTRT 1 2 3 4 SPIEN 6 7",
      "- 0 0 0 0 0 0 0 0",
      "- 0 0 0 0 0 0 0 0"}},
};

// Disabled boxes are compared too, so the placeholder captions (the bit number, or "0" in a byte
// without a mask) are as binding as the fuse names.
TEST(FuseLayouts, EveryRowOfEveryLayout)
{
    for (const ExpectedLayout& expected : kExpected) {
        for (const char* chip : expected.chips) {
            const FuseBoxes boxes = BoxesForChip(QString::fromLatin1(chip));
            for (int k = 1; k <= 4; ++k) {
                const QStringList fields = QString::fromLatin1(expected.bytes[k - 1]).split(QLatin1Char(' '));
                // Must be an ASSERT: it leaves the test before a short row could make fields[1 +
                // j] read past the end of the list.
                ASSERT_EQ(fields.size(), 9);
                const QString mask = fields[0];
                for (int j = 0; j < 8; ++j) {
                    // Names chip, byte and bit in a failure message, since the same two checks run
                    // for each box of each chip.
                    SCOPED_TRACE(testing::Message() << chip << " byte " << k << " bit " << j);
                    const FuseBox& box = boxes[std::size_t(FuseBoxIndex(k, j))];
                    EXPECT_EQ(box.caption, fields[1 + j]);
                    // The "-" test has to come first, because mask.at(7 - j) would be out of range
                    // on a text of one character. For the mask 00000110, bit 1 reads position 6, a
                    // "1", and bit 0 reads position 7, a "0".
                    const bool enabled = mask != QLatin1String("-") && mask.at(7 - j) == QLatin1Char('1');
                    EXPECT_EQ(box.enabled, enabled);
                }
            }
        }
    }
}

// Comparing the names as sets makes the order of the entries irrelevant, both here and in the
// tables.
TEST(FuseLayouts, TheTablesCoverExactlyTheseChips)
{
    std::set<QString> expected;
    for (const ExpectedLayout& layout : kExpected)
        for (const char* chip : layout.chips)
            expected.insert(QString::fromLatin1(chip));

    std::set<QString> actual;
    // Counts each name found, including repeats, which the set would swallow.
    std::size_t count = 0;
    for (const FuseLayout& layout : FuseLayouts())
        for (const char* chip : layout.chipNames)
            if (chip) {
                // Only non-null entries get here: a layout's name list may hold null pointers, and
                // these are not chips.
                actual.insert(QString::fromLatin1(chip));
                ++count;
            }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(count, actual.size());  // no chip has two layouts
    // Equal names alone would not show a layout split in two or two layouts merged; the number of
    // entries does.
    EXPECT_EQ(FuseLayouts().size(), std::size(kExpected));
}

// An unknown chip still gets its boxes, so callers can show them without a special case.
TEST(FuseLayouts, UnknownNamesLeaveEveryBoxDisabledWithCaptionZero)
{
    // Near misses of a known name: other case, a space before or after, a shortened and a
    // lengthened name. A lookup that trimmed, ignored case or matched prefixes would fail here.
    const char* names[] = {"", "atmega8", "ATMEGA8", "ATMega8 ", " ATMega8", "ATMega", "AT89C51", "24C02",
                           "ATMega128x", "P89C51X2"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindFuseLayout(QString::fromLatin1(name)), nullptr);
        for (const FuseBox& box : BoxesForChip(QString::fromLatin1(name))) {
            EXPECT_EQ(box.caption, QStringLiteral("0"));
            EXPECT_FALSE(box.enabled);
        }
    }
}

TEST(FuseLayouts, At90s1200AndAt90s2313DifferOnlyInByte2Bit0)
{
    const FuseBoxes a = BoxesForChip(QStringLiteral("AT90S1200"));
    const FuseBoxes b = BoxesForChip(QStringLiteral("AT90S2313"));
    for (int i = 0; i < kFuseBoxCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[std::size_t(i)].enabled, b[std::size_t(i)].enabled);
        // The one box where the captions part; everywhere else, the enabled state included, the
        // two chips must agree.
        if (i == FuseBoxIndex(2, 0)) {
            EXPECT_EQ(a[std::size_t(i)].caption, QStringLiteral("RCEN"));
            EXPECT_EQ(b[std::size_t(i)].caption, QStringLiteral("FSTRT"));
        } else {
            EXPECT_EQ(a[std::size_t(i)].caption, b[std::size_t(i)].caption);
        }
    }
}

TEST(FuseLayouts, MaskCharactersCountFromTheMostSignificantBit)
{
    // The mask is deliberately not symmetric: its ones are the first and seventh characters, so
    // bits 7 and 1. Read from the wrong end it would give bits 0 and 6.
    const FuseByteLayout byte{"10000010", {"0", "1", "2", "3", "4", "5", "6", "7"}};
    const bool expected[8] = {false, true, false, false, false, false, false, true};
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(FuseBitEnabled(byte, j), expected[j]) << j;
    // Bit numbers just outside 0 to 7 must yield false instead of reading beside the mask.
    EXPECT_FALSE(FuseBitEnabled(byte, -1));
    EXPECT_FALSE(FuseBitEnabled(byte, 8));
    // A null mask stands for a byte without fuses: no bit of it is enabled.
    const FuseByteLayout none{nullptr, {"0", "0", "0", "0", "0", "0", "0", "0"}};
    for (int j = 0; j < 8; ++j)
        EXPECT_FALSE(FuseBitEnabled(none, j));
}

} // namespace
