/*
 * Checks the conversions between a byte and its written forms: hex pair to value, value to hex
 * digit, and value to eight binary digits. Tables hold the edge cases, and loops run through all
 * 256 byte values. HexPairToByte looks at the first and the last character only, so a single
 * character counts as both.
 */
#include "base/hex_pair.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

struct PairCase {
    QByteArray text;
    int expected;
};

class HexPairCases : public ::testing::TestWithParam<PairCase> {};

TEST_P(HexPairCases, Converts)
{
    const PairCase& c = GetParam();
    EXPECT_EQ(HexPairToByte(c.text), c.expected) << '"' << c.text.toStdString() << '"';
}

// When just one of the two characters is a hex digit, it becomes the high digit wherever it
// stands: "G5" and "5G" are both 0x50, 80. "ABC" uses A and C, 0xAC or 172, and "A5 " uses A and
// the space, 0xA0 or 160.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, HexPairCases,
    ::testing::Values(
        PairCase{"3A", 58}, PairCase{"FF", 255}, PairCase{"0A", 10},
        PairCase{"G5", 80}, PairCase{"5G", 80}, PairCase{"a5", 0xA5},
        PairCase{"5 ", 80}, PairCase{"0a", 10}, PairCase{"F", 255},
        PairCase{"ABC", 172}, PairCase{"", 0},
        PairCase{"00", 0}, PairCase{"99", 153}, PairCase{"9A", 154}, PairCase{"7F", 127},
        PairCase{"ff", 255}, PairCase{"  ", 0}, PairCase{"GG", 0}, PairCase{"1", 17},
        PairCase{"c4", 0xC4}, PairCase{"Bd", 0xBD}, PairCase{"g5", 80}, PairCase{"f", 255},
        PairCase{"g", 0}, PairCase{"A5 ", 160}, PairCase{" 5", 80},
        // Bytes outside ASCII are no digits.
        PairCase{QByteArray("\xC3\x81"), 0}, PairCase{QByteArray("\xFF" "5"), 80},
        PairCase{QByteArray("5\x80"), 80}, PairCase{QByteArray("\xB5\xB5"), 0},
        PairCase{QByteArray("\0" "7", 2), 112}, PairCase{QByteArray("7\0", 2), 112}));

TEST(HexPairToByte, EveryUpperCasePairIsItsValue)
{
    const char* digits = "0123456789ABCDEF";
    for (int v = 0; v < 256; ++v) {
        // The array has no closing zero, so the view below must be given its length.
        const char pair[2] = {digits[v >> 4], digits[v & 15]};
        EXPECT_EQ(HexPairToByte(QByteArrayView(pair, 2)), v) << v;
    }
}

TEST(HexPairToByte, MegabyteTextUsesOnlyItsFirstAndLastCharacter)
{
    QByteArray text(1 << 20, '\0');
    QRandomGenerator rng(11);
    for (char& c : text)
        c = char(rng.bounded(256));
    text.front() = 'C';
    text.back() = '4';
    EXPECT_EQ(HexPairToByte(text), 0xC4);
    // x is no hex digit, so C stays the high digit and the low one is 0.
    text.back() = 'x';
    EXPECT_EQ(HexPairToByte(text), 0xC0);
}

TEST(HexDigitUpper, GivesUpperCaseDigits)
{
    EXPECT_EQ(HexDigitUpper(0), '0');
    EXPECT_EQ(HexDigitUpper(9), '9');
    EXPECT_EQ(HexDigitUpper(10), 'A');
    EXPECT_EQ(HexDigitUpper(15), 'F');
    // Only the low four bits count.
    EXPECT_EQ(HexDigitUpper(0x1B), 'B');
    EXPECT_EQ(HexDigitUpper(-1), 'F');
}

struct BitCase {
    int value;
    const char* expected;
};

class BitTextCases : public ::testing::TestWithParam<BitCase> {};

TEST_P(BitTextCases, Converts)
{
    EXPECT_EQ(ByteToBitText(GetParam().value), QString::fromLatin1(GetParam().expected)) << GetParam().value;
}

// Values outside 0 to 255 are clamped, not cut to their low byte: 300 shows as 255, where its low
// byte 44 would be 00101100, and negative values show as 0.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, BitTextCases,
    ::testing::Values(BitCase{0, "00000000"}, BitCase{5, "00000101"}, BitCase{128, "10000000"},
                      BitCase{255, "11111111"}, BitCase{300, "11111111"}, BitCase{-1, "00000000"},
                      BitCase{1, "00000001"}, BitCase{254, "11111110"}, BitCase{0x5A, "01011010"},
                      BitCase{256, "11111111"}, BitCase{INT_MAX, "11111111"}, BitCase{INT_MIN, "00000000"}));

TEST(ByteToBitText, AgreesWithBaseTwoForEveryByte)
{
    // The reference text is base 2 padded with zeros to width 8, so 5 gives 00000101.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(ByteToBitText(v), QStringLiteral("%1").arg(v, 8, 2, QLatin1Char('0'))) << v;
}
