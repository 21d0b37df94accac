/*
 * Checks how hex text is trimmed and read back as bytes, first with fixed tables, then with a
 * round trip through AppendHexByte and ImageByte, then with random characters. The table rows go
 * through the free functions and through the DataBuffer methods, so the two ways must agree. Byte
 * k comes from characters 2k and 2k+1 of the trimmed text, and a position outside it reads as 0.
 * The random generators have fixed seeds, so a failure comes back the same on the next run.
 */
#include "base/data_buffer.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

TEST(DataBuffer, StartsEmpty)
{
    DataBuffer buffer;
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.byteAt(0), 0);
}

TEST(DataBuffer, FullOfFFIsNotEmptyAndReadsAs255)
{
    DataBuffer buffer{QByteArray("FFFFFF")};
    EXPECT_FALSE(buffer.isEmpty());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(buffer.byteAt(k), 255);
}

TEST(DataBuffer, OnlySpacesCountAsNotEmpty)
{
    // The empty test looks at the length before any trimming.
    DataBuffer buffer{QByteArray("   ")};
    EXPECT_FALSE(buffer.isEmpty());
    EXPECT_TRUE(buffer.trimmed().isEmpty());
    EXPECT_EQ(buffer.byteAt(0), 0);
}

struct TrimCase {
    QByteArray text;
    QByteArray expected;
};

class TrimCases : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimCases, TrimsOnlySpacesAtBothEnds)
{
    // Only the space character goes. In " \r\nAB \n " the outer spaces are dropped, but the space
    // after AB stays because the line feed behind it ends the trimming.
    EXPECT_EQ(TrimSpaces(GetParam().text), GetParam().expected);
    EXPECT_EQ(DataBuffer{GetParam().text}.trimmed(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimCases,
    ::testing::Values(TrimCase{"", ""}, TrimCase{" ", ""}, TrimCase{"  AB  ", "AB"},
                      TrimCase{"A B", "A B"}, TrimCase{"\tAB\r\n", "\tAB\r\n"},
                      TrimCase{" \r\nAB \n ", "\r\nAB \n"}, TrimCase{"0A", "0A"}));

struct ByteCase {
    QByteArray text;
    qsizetype k;
    int expected;
};

class ByteAtCases : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteAtCases, ReadsByTheProgramsRule)
{
    const ByteCase& c = GetParam();
    EXPECT_EQ(DataBuffer{c.text}.byteAt(c.k), c.expected) << c.text.toStdString() << " @" << c.k;
    // ImageByte is handed text that is already trimmed, while byteAt above gets it with its
    // spaces: "  3A0A  " must give 0x3A at 0 both ways.
    EXPECT_EQ(ImageByte(TrimSpaces(c.text), c.k), c.expected) << c.text.toStdString() << " @" << c.k;
}

// A lone last character serves as both digits, so byte 2 of "3A0AF" is F and F, 255. Doubling the
// largest or smallest qsizetype would overflow, so a reader has to check the range before it
// computes 2k.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteAtCases,
    ::testing::Values(ByteCase{"3A0AFF", 0, 0x3A}, ByteCase{"3A0AFF", 1, 0x0A}, ByteCase{"3A0AFF", 2, 0xFF},
                      ByteCase{"3A0AFF", 3, 0},                     // past the end
                      ByteCase{"3A0AF", 2, 0xFF},                   // a lone final F is FF
                      ByteCase{"3A0A7", 2, 0x77},                   // lone final d is dd
                      ByteCase{"  3A0A  ", 0, 0x3A},                // spaces at the ends are trimmed
                      ByteCase{"  3A0A  ", 1, 0x0A}, ByteCase{"  3A0A  ", 2, 0},
                      ByteCase{"3a", 0, 0x3A},                      // lower case reads as upper case
                      ByteCase{"3A0A", -1, 0},                      // no negative positions
                      ByteCase{"3A0A", std::numeric_limits<qsizetype>::max(), 0},
                      ByteCase{"3A0A", std::numeric_limits<qsizetype>::min(), 0}));

TEST(AppendHexByte, WritesTwoUpperCaseDigitsForEveryByte)
{
    QByteArray text;
    for (int v = 0; v < 256; ++v)
        AppendHexByte(text, v);
    ASSERT_EQ(text.size(), 512);
    EXPECT_EQ(text.left(6), "000102");
    // Byte v starts at character 2v, so byte 10 is found at 20.
    EXPECT_EQ(text.mid(20, 2), "0A");
    EXPECT_EQ(text.right(4), "FEFF");
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(ImageByte(text, v), v) << v;
}

TEST(AppendHexByte, KeepsOnlyTheLowByte)
{
    QByteArray text;
    // 0x12C keeps 0x2C; -1 has all its low bits set and gives FF.
    AppendHexByte(text, 0x12C);
    AppendHexByte(text, -1);
    EXPECT_EQ(text, "2CFF");
}

TEST(DataBuffer, MegabyteImageReadsBackByteByByte)
{
    QRandomGenerator rng(3);
    QByteArray bytes(1 << 20, '\0');
    for (char& c : bytes)
        c = char(rng.bounded(256));
    DataBuffer buffer;
    // Two digits for each byte and one space at either end.
    buffer.text.reserve(2 * bytes.size() + 2);
    buffer.text.append(' ');
    // Where char is signed, byte 0xFF would be -1 without the cast, and the comparison further
    // down would fail.
    for (char c : bytes)
        AppendHexByte(buffer.text, static_cast<unsigned char>(c));
    buffer.text.append(' ');
    const QByteArray image = buffer.trimmed();
    ASSERT_EQ(image.size(), 2 * bytes.size());
    for (qsizetype k = 0; k < bytes.size(); ++k)
        ASSERT_EQ(ImageByte(image, k), static_cast<unsigned char>(bytes[k])) << k;
    EXPECT_EQ(buffer.byteAt(bytes.size() - 1), static_cast<unsigned char>(bytes.back()));
    EXPECT_EQ(buffer.byteAt(bytes.size()), 0);
}

TEST(DataBuffer, ArbitraryBytesNeverReadOutOfRange)
{
    QRandomGenerator rng(5);
    for (int round = 0; round < 200; ++round) {
        // The upper bound is left out, so the lengths run from 0 to 8.
        QByteArray text(int(rng.bounded(0, 9)), '\0');
        for (char& c : text)
            c = char(rng.bounded(256));
        DataBuffer buffer{text};
        // k counts bytes but the limit counts characters: for 8 characters, which hold 4 bytes, k
        // runs from -2 to 9, well past both ends.
        for (qsizetype k = -2; k < text.size() + 2; ++k) {
            const int v = buffer.byteAt(k);
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 255);
        }
    }
}
