/*
 * Covers both directions between a program file and the hex text of the buffer. Loading cuts the
 * file to the chip size and turns it into text; saving turns the text back into a given number of
 * bytes. The two treat a shortage differently: a short file makes the loaded image smaller, while
 * a short buffer is filled up with zeros when saved.
 */
#include "buffer/image_load.h"
#include "buffer/image_save.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray Bytes(qsizetype n, int seed = 0)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

TEST(ImageLoad, ImageSizeIsTheChipSizeOrTheShorterImage)
{
    struct Case {
        qint64 length, chip, size;
    };
    // The result is the smaller of the two numbers, and 0 as soon as either is zero or negative.
    const Case cases[] = {
        {10000, 4096, 4096}, {4096, 4096, 4096}, {100, 4096, 100}, {4095, 4096, 4095},
        {0, 4096, 0},        {5, 0, 0},          {7, -3, 0},       {-1, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageSizeFor(c.length, c.chip), c.size) << c.length << " into " << c.chip;
}

TEST(ImageLoad, WholeImageSizeOfACaptionNumber)
{
    // The number arrives as a double and loses its fraction: 100.9 gives 100. C++ leaves the
    // conversion of NaN or 1e300 to an integer undefined, so those need an answer of their own: 0
    // for the first, the file size limit for the second.
    EXPECT_EQ(WholeImageSize(4096), 4096);
    EXPECT_EQ(WholeImageSize(100.9), 100);
    EXPECT_EQ(WholeImageSize(0), 0);
    EXPECT_EQ(WholeImageSize(-5), 0);
    EXPECT_EQ(WholeImageSize(std::nan("")), 0);
    EXPECT_EQ(WholeImageSize(1e300), kMaxProgramFileBytes);
}

TEST(ImageLoad, TextIsTwoUpperCaseDigitsPerByte)
{
    EXPECT_EQ(ImageHexText(QByteArray::fromHex("000a0fa5ff10")), QByteArray("000A0FA5FF10"));
    EXPECT_EQ(ImageHexText(QByteArray()), QByteArray());
    // Running through all 256 values covers each digit in both the high and the low place.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QByteArray text = ImageHexText(all);
    ASSERT_EQ(text.size(), 512);
    EXPECT_EQ(text, all.toHex().toUpper());
}

TEST(ImageLoad, TenThousandBytesIntoFourKilobytes)
{
    const QByteArray file = Bytes(10000);
    const LoadedImage image = LoadImage(file, 4096);
    EXPECT_EQ(image.size, 4096);
    // The text must stop with the image: 4096 bytes are 8192 digits, and nothing of the other 5904
    // bytes may follow.
    EXPECT_EQ(image.text, file.left(4096).toHex().toUpper());
}

TEST(ImageLoad, HundredBytesShrinkTheImage)
{
    const QByteArray file = Bytes(100);
    const LoadedImage image = LoadImage(file, 4096);
    // The size drops from 4096 to 100, with no padding up to the chip.
    EXPECT_EQ(image.size, 100);
    EXPECT_EQ(image.text, file.toHex().toUpper());
}

TEST(ImageSave, WritesExactlyTheImageSize)
{
    const QByteArray image = Bytes(8192, 3);
    DataBuffer buffer{image.toHex().toUpper()};
    struct Case {
        qint64 size;
        QByteArray expected;
    };
    // The requested size decides the length of the file: 8200 from a buffer of 8192 bytes adds 8
    // zeros, and a negative size gives an empty file.
    const Case cases[] = {
        {4096, image.left(4096)},
        {8192, image},
        {100, image.left(100)},
        {0, QByteArray()},
        {-4, QByteArray()},
        // Past the buffer: zeros.
        {8200, image + QByteArray(8, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageFileBytes(buffer, c.size), c.expected) << c.size;
}

TEST(ImageSave, ReadsTheBufferByThePairRule)
{
    struct Case {
        QByteArray text;
        qint64 size;
        QByteArray expected;
    };
    // With size 3, the text 12F gives 12, then FF from the lone F, then 00 as filling. The grid
    // shows such a digit with a zero in front instead, so the saved byte differs from the
    // displayed one.
    const Case cases[] = {
        // Empty buffer: zeros.
        {"", 4, QByteArray(4, '\0')},
        // Spaces at both ends are trimmed first.
        {"  0AFF  ", 2, QByteArray::fromHex("0aff")},
        // A lone final digit d is the byte dd, then zeros.
        {"12F", 3, QByteArray::fromHex("12ff00")},
        // Lower-case digits read as upper case.
        {"0a5a", 2, QByteArray::fromHex("0a5a")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageFileBytes(DataBuffer{c.text}, c.size), c.expected) << c.text.constData();
}

} // namespace
