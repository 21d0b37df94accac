/*
 * Verifies the CRC-32 and the 16-bit byte sum of a buffer, then the line of text that presents
 * them. The plain functions are held against fixed values and a second, bit-by-bit CRC.
 * ChecksumsOf is then tested for which bytes it covers, since it starts from hex text and a chip
 * size, not from raw bytes. The text tests fill the result structure by hand, so they do not
 * depend on the calculations.
 */
#include "buffer/checksum_text.h"
#include "buffer/image_checksums.h"
#include "support/crc32_bit_by_bit.h"

#include <gtest/gtest.h>

namespace {

// An odd step runs through all 256 byte values before repeating, and the seed sets the first one.
QByteArray Pattern(qsizetype n, int step, int seed)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * step + seed) & 0xFF);
    return b;
}

DataBuffer BufferOf(const QByteArray& text)
{
    return DataBuffer{text};
}

QByteArray HexOf(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

TEST(ImageChecksums, KnownVectors)
{
    // Values published for CRC-32/ISO-HDLC and those of Python's zlib.crc32.
    struct Case {
        QByteArray bytes;
        quint32 crc;
        quint16 sum;
    };
    // The sum keeps only its low 16 bits: 4096 * 255 is FF000 hex, which leaves F000. For 12 34 5D
    // DD it is 18 + 52 + 93 + 221 = 384, or 0180.
    const Case cases[] = {
        {QByteArray(), 0x00000000u, 0x0000},
        {QByteArray("123456789"), 0xCBF43926u, 0x01DD},
        {QByteArray("The quick brown fox jumps over the lazy dog"), 0x414FA339u, 0x0FD9},
        {QByteArray(1, char(0xDD)), 0x2A6041E4u, 0x00DD},
        {QByteArray::fromHex("12345DDD"), 0x0F418034u, 0x0180},
        // 8192 bytes (i * 7 + 3) & FF, and 4096 bytes FF: the sum wraps.
        {Pattern(8192, 7, 3), 0xB65EF7BFu, 0xF000},
        {QByteArray(4096, char(0xFF)), 0xF154670Au, 0xF000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32(c.bytes), c.crc) << c.bytes.left(16).toHex().constData();
        EXPECT_EQ(ByteSum16(c.bytes), c.sum) << c.bytes.left(16).toHex().constData();
    }
}

TEST(ImageChecksums, TableAgreesWithTheBitByBitCrcForEveryByteAndLength)
{
    // One-byte messages isolate each value, so a fault tied to a single value is reported with
    // that value.
    for (int v = 0; v < 256; ++v) {
        const QByteArray one(1, char(v));
        ASSERT_EQ(Crc32(one), Crc32BitByBit(one)) << v;
    }
    for (const qsizetype n : {2, 3, 15, 16, 17, 255, 1000, 65536}) {
        const QByteArray bytes = Pattern(n, 13, n);
        EXPECT_EQ(Crc32(bytes), Crc32BitByBit(bytes)) << n;
        quint32 sum = 0;
        // The cast matters where char is signed: without it FF would add -1 instead of 255. The
        // same holds for the loop over the covered bytes further down.
        for (const char b : bytes)
            sum += static_cast<quint8>(b);
        // The 32-bit total cannot overflow here, as 65536 * 255 stays far below its range, so one
        // reduction at the end is enough.
        EXPECT_EQ(ByteSum16(bytes), sum % 65536) << n;
    }
}

TEST(ImageChecksums, CoverTheBufferUpToTheChipSize)
{
    const QByteArray image = Pattern(300, 5, 1);
    struct Case {
        QByteArray text;
        qint64 chip;
        qint64 length;
        QByteArray covered;
    };
    // The expected length is the number of bytes covered: the smaller of chip size and buffer, or
    // the whole buffer when the chip size is 0. Thus 300 bytes give 256 for a chip of 256 and 300
    // for one of 4096.
    const Case cases[] = {
        // The buffer longer than the chip (a larger chip was read before): the chip's part.
        {HexOf(image), 256, 256, image.left(256)},
        // A shorter file loaded: the bytes it gave.
        {HexOf(image), 4096, 300, image},
        // No chip size: the whole buffer.
        {HexOf(image), 0, 300, image},
        // Blanks at both ends do not count; a lone final digit D is the byte DD.
        {"  12345D  ", 100, 3, QByteArray::fromHex("12345D")},
        {"12345DD", 100, 4, QByteArray::fromHex("12345DDD")},
        // Lower-case digits read as their value.
        {"0a0A", 10, 2, QByteArray::fromHex("0A0A")},
        {"", 4096, 0, QByteArray()},
    };
    for (const Case& c : cases) {
        const ImageChecksums sums = ChecksumsOf(BufferOf(c.text), c.chip);
        EXPECT_EQ(sums.length, c.length) << c.text.left(20).constData();
        // The CRC is recomputed from the expected bytes by the other routine, so a wrong range
        // fails here even if the length happens to be right.
        EXPECT_EQ(sums.crc32, Crc32BitByBit(c.covered)) << c.text.left(20).constData();
        quint32 sum = 0;
        for (const char b : c.covered)
            sum += static_cast<quint8>(b);
        EXPECT_EQ(sums.sum16, sum % 65536) << c.text.left(20).constData();
    }
}

} // namespace

namespace {

TEST(ChecksumText, NamesBothSumsAndTheRangeTheyCover)
{
    ImageChecksums sums;
    sums.length = 8192;
    sums.crc32 = 0x1A2B3C4D;
    sums.sum16 = 0x1234;
    // The range ends at the last address, not the length: 8192 bytes end at 1FFF.
    EXPECT_EQ(ChecksumText(sums), QString::fromUtf8("CRC-32 1A2B3C4D, tổng 16 bit 1234 (0000–1FFFH)"));
    sums = {100, 0x0000ABCD, 0x00EF};
    EXPECT_EQ(ChecksumText(sums), QString::fromUtf8("CRC-32 0000ABCD, tổng 16 bit 00EF (0000–0063H)"));
    sums = {65536 * 2, 0xFFFFFFFF, 0xFFFF};
    // Addresses have at least four digits but grow when needed: 131072 bytes end at 1FFFF.
    EXPECT_EQ(ChecksumText(sums), QString::fromUtf8("CRC-32 FFFFFFFF, tổng 16 bit FFFF (0000–1FFFFH)"));
    // With a length of 0 there is no last address, so a phrase saying there are no bytes replaces
    // the range.
    EXPECT_EQ(ChecksumText(ImageChecksums{}), QString::fromUtf8("CRC-32 00000000, tổng 16 bit 0000 (không có byte nào)"));
}

} // namespace
