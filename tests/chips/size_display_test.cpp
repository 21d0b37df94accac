/*
 * Checks how a size caption is turned into display text. LeadingNumber reads the number at the
 * start of a caption, and SizeDisplayText shows it either alone or as KB followed by the caption
 * in brackets. Each function has a table of cases, and a last test covers a number too large for a
 * double.
 */
#include "chips/size_display.h"

#include <gtest/gtest.h>

struct DisplayCase {
    const char* caption;
    const char* shown;
};

class SizeDisplayCases : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(SizeDisplayCases, Shows)
{
    // The caption is printed in quotes on failure so that leading blanks and an empty caption can
    // be seen.
    EXPECT_EQ(SizeDisplayText(QString::fromUtf8(GetParam().caption)), QString::fromUtf8(GetParam().shown))
        << '"' << GetParam().caption << '"';
}

// 1024 itself is shown alone; the KB form starts above it. In these rows the quotient keeps at
// most four characters: 1500 / 1024 = 1.46484375 shows as 1.46.
INSTANTIATE_TEST_SUITE_P(
    Table, SizeDisplayCases,
    ::testing::Values(
        DisplayCase{"8192", "8 KB ( 8192 )"},
        DisplayCase{"20480", "20 KB ( 20480 )"},
        DisplayCase{"65536", "64 KB ( 65536 )"},
        DisplayCase{"4096", "4 KB ( 4096 )"},
        DisplayCase{"12288", "12 KB ( 12288 )"},
        DisplayCase{"40960", "40 KB ( 40960 )"},
        DisplayCase{"1024", "1024"},
        DisplayCase{"128", "128"},
        DisplayCase{"1025", "1.00 KB ( 1025 )"},   // 1.0009765625 cut, not rounded
        DisplayCase{"1500", "1.46 KB ( 1500 )"},
        DisplayCase{"2047", "1.99 KB ( 2047 )"},   // 1.9990234375 cut, not rounded up to 2
        DisplayCase{"1048576", "1024 KB ( 1048576 )"},
        DisplayCase{"1073741824", "1048 KB ( 1073741824 )"},
        DisplayCase{"", "0"},
        DisplayCase{"Size chip", "0"},
        DisplayCase{"abc123", "0"},
        DisplayCase{"0", "0"},
        DisplayCase{"-", "0"},
        DisplayCase{".", "0"},
        // The caption is joined as it stands; the number is read from its start.
        DisplayCase{"  2048", "2 KB (   2048 )"},
        DisplayCase{"2048 bytes", "2 KB ( 2048 bytes )"},
        DisplayCase{"512x", "512"},
        DisplayCase{"1500.5", "1.46 KB ( 1500.5 )"},
        DisplayCase{"12.5", "12.5"}));

struct NumberCase {
    const char* caption;
    double value;
};

class LeadingNumberCases : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberCases, Reads)
{
    EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(GetParam().caption)), GetParam().value) << GetParam().caption;
}

// Reading skips leading blanks and stops at the first character that can't continue the number, so
// 12,5 gives 12 and 0x10 gives 0. A caption without a number also gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LeadingNumberCases,
    ::testing::Values(NumberCase{"8192", 8192}, NumberCase{"  8192", 8192}, NumberCase{"\t77", 77},
                      NumberCase{"8192 )", 8192}, NumberCase{"", 0}, NumberCase{"x1", 0},
                      NumberCase{"1.5", 1.5}, NumberCase{"-3", -3}, NumberCase{"+7", 7},
                      NumberCase{".5", 0.5}, NumberCase{"5.", 5}, NumberCase{"12,5", 12},
                      NumberCase{"\xD9\xA3", 0},   // an Arabic-Indic digit is no decimal digit here
                      NumberCase{"0x10", 0}));

TEST(LeadingNumber, AnEndlessNumberIsBoundedAndCountsAsNone)
{
    // A double ends near 1.8e308, a number of 309 digits, so 400000 nines overflow it; the result
    // must be 0, not infinity.
    const QString huge(400000, QLatin1Char('9'));
    EXPECT_EQ(LeadingNumber(huge), 0);
    EXPECT_EQ(SizeDisplayText(huge), QStringLiteral("0"));
}
