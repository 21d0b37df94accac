#include "buffer/serial_number.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using file_bytes::Read;

using file_bytes::Write;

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

// ---- The state file ---------------------------------------------------------------------------

class SerialState : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

TEST_F(SerialState, AFreshFileIsNoneAndAdvancingWritesTheNext)
{
    const QString state = path("serial.state");
    const SerialStateRead fresh = ReadSerialState(state);
    EXPECT_FALSE(fresh.exists);
    EXPECT_FALSE(fresh.next);
    EXPECT_TRUE(fresh.error.isEmpty());

    SerialCounter counter({0, 2, SerialByteOrder::Little}, 1000, 5, state);
    EXPECT_EQ(counter.next(), 1000u);
    // Nothing is written until a chip passed.
    EXPECT_FALSE(QFile::exists(state));
    EXPECT_EQ(counter.advance(), QString());
    EXPECT_EQ(counter.next(), 1005u);
    EXPECT_EQ(Read(state), QByteArray("1005\n"));
    EXPECT_EQ(counter.advance(), QString());
    EXPECT_EQ(Read(state), QByteArray("1010\n"));
    // Nothing else is left beside it (the new number went through a file renamed over it).
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("serial.state")});

    const SerialStateRead again = ReadSerialState(state);
    EXPECT_TRUE(again.exists);
    EXPECT_EQ(again.next, 1010u);
}

TEST_F(SerialState, GarbageIsRefusedNeverTakenAsAFreshStart)
{
    const QByteArray garbage[] = {
        "", "\n", "abc\n", "12 34\n", "-5\n", "0x10\n", "12\n13\n", "1.5\n",
        "99999999999999999999999\n", QByteArray(100, '1'), QByteArray("7\0", 2),
    };
    for (const QByteArray& bytes : garbage) {
        const QString state = path("garbage.state");
        Write(state, bytes);
        const SerialStateRead read = ReadSerialState(state);
        EXPECT_TRUE(read.exists);
        EXPECT_FALSE(read.next) << bytes.toHex().constData();
        EXPECT_TRUE(read.error.contains(state)) << read.error.toStdString();
    }
    // A line end of either kind, or none, is fine.
    for (const QByteArray& bytes : {QByteArray("42"), QByteArray("42\n"), QByteArray("42\r\n")}) {
        Write(path("good.state"), bytes);
        EXPECT_EQ(ReadSerialState(path("good.state")).next, 42u);
    }
}

TEST_F(SerialState, AFifoOrALinkIsNotReadOrWrittenThrough)
{
    const QString fifo = path("fifo.state");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const SerialStateRead read = ReadSerialState(fifo);  // refused at once, never waited on
    EXPECT_FALSE(read.next);
    EXPECT_FALSE(read.error.isEmpty());

    Write(path("target"), "5\n");
    ASSERT_TRUE(QFile::link(path("target"), path("link.state")));
    SerialCounter counter({0, 1, SerialByteOrder::Little}, 5, 1, path("link.state"));
    EXPECT_FALSE(counter.advance().isEmpty());
    EXPECT_EQ(Read(path("target")), QByteArray("5\n"));
}

} // namespace
