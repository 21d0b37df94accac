#include "buffer/serial_number.h"

#include <QBitArray>
#include <gtest/gtest.h>

namespace {

// ---- The place as typed ----------------------------------------------------------------------

struct GoodPlace {
    const char* text;
    qint64 address;
    int length;
    SerialByteOrder order;
};

TEST(SerialPlace, GoodTextsGiveTheirPlace)
{
    const GoodPlace cases[] = {
        {"0:1", 0, 1, SerialByteOrder::Little},
        {"8188:4", 8188, 4, SerialByteOrder::Little},
        {"0x1FFC:4:be", 0x1FFC, 4, SerialByteOrder::Big},
        {"0X1ffc:2:le", 0x1FFC, 2, SerialByteOrder::Little},
        {"16777215:3:be", 0xFFFFFF, 3, SerialByteOrder::Big},
    };
    for (const GoodPlace& c : cases) {
        const SerialPlaceParse parsed = ParseSerialPlace(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.place) << c.text << ": " << parsed.error.toStdString();
        EXPECT_TRUE(parsed.error.isEmpty()) << c.text;
        EXPECT_EQ(parsed.place->address, c.address) << c.text;
        EXPECT_EQ(parsed.place->length, c.length) << c.text;
        EXPECT_EQ(parsed.place->order, c.order) << c.text;
    }
}

struct BadPlace {
    const char* text;
    const char* said;  // a piece of the error text (English words are not set: Vietnamese)
};

TEST(SerialPlace, BadTextsAreRefusedWithWhatIsWrong)
{
    const BadPlace cases[] = {
        {"", "ĐỊA_CHỈ:SỐ_BYTE"},
        {"100", "ĐỊA_CHỈ:SỐ_BYTE"},
        {"1:2:le:x", "ĐỊA_CHỈ:SỐ_BYTE"},
        {"abc:2", "\"abc\""},
        {"-1:2", "\"-1\""},
        {" 1:2", "\" 1\""},
        {"0x:2", "\"0x\""},
        {"0x1G:2", "\"0x1G\""},
        {"16777216:2", "\"16777216\""},              // past the highest address
        {"99999999999999999999999:2", "\"9999"},     // no overflow into a small number
        {"10:0", "\"0\""},
        {"10:5", "\"5\""},
        {"10:0x2", "\"0x2\""},
        {"10:", "\"\""},
        {"10:2:LE", "\"LE\""},
        {"10:2:", "\"\""},
        {"10:2:middle", "\"middle\""},
    };
    for (const BadPlace& c : cases) {
        const SerialPlaceParse parsed = ParseSerialPlace(QString::fromUtf8(c.text));
        EXPECT_FALSE(parsed.place) << c.text;
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.said))) << c.text << ": " << parsed.error.toStdString();
    }
}

TEST(SerialValue, StartsAndIncrementsAsTyped)
{
    EXPECT_EQ(ParseSerialValue(QStringLiteral("0"), 0), 0u);
    EXPECT_EQ(ParseSerialValue(QStringLiteral("1000"), 1), 1000u);
    EXPECT_EQ(ParseSerialValue(QStringLiteral("0x10"), 1), 16u);
    EXPECT_EQ(ParseSerialValue(QStringLiteral("4294967295"), 0), 0xFFFFFFFFu);
    // A digit above a small limit is above the limit.
    EXPECT_EQ(ParseSerialNumberText(QStringLiteral("4"), 4), 4u);
    EXPECT_FALSE(ParseSerialNumberText(QStringLiteral("9"), 4));
    EXPECT_FALSE(ParseSerialNumberText(QStringLiteral("0xF"), 4));
    // An increment of 0 would give every chip the same number.
    EXPECT_FALSE(ParseSerialValue(QStringLiteral("0"), 1));
    EXPECT_FALSE(ParseSerialValue(QStringLiteral("4294967296"), 0));
    EXPECT_FALSE(ParseSerialValue(QStringLiteral("-1"), 0));
    EXPECT_FALSE(ParseSerialValue(QStringLiteral("1e3"), 0));
    EXPECT_FALSE(ParseSerialValue(QString(), 0));
}

// ---- Stamping ---------------------------------------------------------------------------------

// A 16-byte image 00 11 22 ... FF.
DataBuffer Image16()
{
    DataBuffer image;
    for (int k = 0; k < 16; ++k)
        AppendHexByte(image.text, k * 0x11);
    return image;
}

TEST(SerialStamp, BothByteOrdersAtTheirAddress)
{
    const DataBuffer image = Image16();
    const DataBuffer little = StampSerialNumber(image, {4, 3, SerialByteOrder::Little}, 0x0A0B0C);
    EXPECT_EQ(little.text, QByteArray("00112233" "0C0B0A" "778899AABBCCDDEEFF"));
    const DataBuffer big = StampSerialNumber(image, {4, 3, SerialByteOrder::Big}, 0x0A0B0C);
    EXPECT_EQ(big.text, QByteArray("00112233" "0A0B0C" "778899AABBCCDDEEFF"));
    // A number smaller than its bytes fills them with leading zeros.
    const DataBuffer small = StampSerialNumber(image, {0, 4, SerialByteOrder::Big}, 7);
    EXPECT_EQ(small.text.left(8), QByteArray("00000007"));
    // The image the number went into is untouched.
    EXPECT_EQ(image.text, Image16().text);
}

TEST(SerialStamp, AtTheChipsLastBytes)
{
    // The number in the last two bytes of a 1024-byte chip, past the end of
    // a 16-byte image: the bytes in between are FF, as erased.
    const SerialPlace place{1022, 2, SerialByteOrder::Little};
    EXPECT_EQ(SerialProblem(place, 0xBEEF, 1024, QStringLiteral("AT89C1051")), QString());
    const DataBuffer stamped = StampSerialNumber(Image16(), place, 0xBEEF);
    ASSERT_EQ(stamped.text.size(), 2048);
    EXPECT_EQ(stamped.text.left(32), Image16().text);
    EXPECT_EQ(stamped.text.mid(32, 2044 - 32), QByteArray((2044 - 32), 'F'));
    EXPECT_EQ(stamped.text.right(4), QByteArray("EFBE"));
}

TEST(SerialStamp, RefusesANumberTooBigAndAPlacePastTheChip)
{
    const QString chip = QStringLiteral("24C01");
    EXPECT_EQ(SerialProblem({0, 1, SerialByteOrder::Little}, 255, 128, chip), QString());
    EXPECT_TRUE(SerialProblem({0, 1, SerialByteOrder::Little}, 256, 128, chip).contains(QStringLiteral("256")));
    EXPECT_EQ(SerialProblem({0, 2, SerialByteOrder::Little}, 65535, 128, chip), QString());
    EXPECT_FALSE(SerialProblem({0, 2, SerialByteOrder::Little}, 65536, 128, chip).isEmpty());
    EXPECT_EQ(SerialProblem({0, 4, SerialByteOrder::Little}, 0xFFFFFFFFu, 128, chip), QString());
    // 127 is the last byte of the chip: one byte fits there, two do not.
    EXPECT_EQ(SerialProblem({127, 1, SerialByteOrder::Little}, 1, 128, chip), QString());
    const QString past = SerialProblem({127, 2, SerialByteOrder::Little}, 1, 128, chip);
    EXPECT_TRUE(past.contains(QStringLiteral("007FH"))) << past.toStdString();
    EXPECT_TRUE(past.contains(QStringLiteral("128"))) << past.toStdString();
    EXPECT_TRUE(past.contains(chip)) << past.toStdString();
}

// ---- Whether the place holds the image's data -------------------------------------------

// A number overwrites nothing where the image is FF, past its end, or in a
// gap the HEX file left (which the image holds as 00).
TEST(SerialPlace, InUseOnlyWhereTheImageHoldsData)
{
    // 00 11 22 FF FF 55 00 00: bytes 6 and 7 are a gap of the file.
    QBitArray given(8, true);
    given.clearBit(6);
    given.clearBit(7);
    const DataBuffer hex(QByteArray("001122FFFF550000"), ImageOrigin::FromFile(QStringLiteral("/fw.hex"), given));
    const DataBuffer read(QByteArray("001122FFFF550000"), ImageOrigin::Of(ImageOrigin::Kind::ChipRead));
    struct Case {
        SerialPlace place;
        std::optional<qint64> hexInUse;
        std::optional<qint64> readInUse;
    };
    const Case cases[] = {
        {{3, 2, SerialByteOrder::Little}, std::nullopt, std::nullopt},  // FF FF
        {{2, 2, SerialByteOrder::Little}, 2, 2},                        // 22 FF
        {{4, 2, SerialByteOrder::Big}, 5, 5},                           // FF 55
        {{6, 2, SerialByteOrder::Little}, std::nullopt, 6},             // the gap: 00 not given by the file
        {{7, 4, SerialByteOrder::Little}, std::nullopt, 7},             // runs past the image's end
        {{8, 4, SerialByteOrder::Little}, std::nullopt, std::nullopt},  // wholly past it
        {{0, 1, SerialByteOrder::Little}, 0, 0},                        // 00 the file gives
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialPlaceInUse(hex, c.place), c.hexInUse) << c.place.address << ":" << c.place.length;
        EXPECT_EQ(SerialPlaceInUse(read, c.place), c.readInUse) << c.place.address << ":" << c.place.length;
    }
}

} // namespace
