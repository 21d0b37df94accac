#include "buffer/intel_hex.h"
#include "buffer/intel_hex_write.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray RandomImage(qsizetype size, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray image(size, Qt::Uninitialized);
    for (char& c : image)
        c = static_cast<char>(gen() & 0xFF);
    return image;
}

QList<QByteArray> Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(IntelHexWrite, RecordsByHand)
{
    // 03 + 00 + 00 + 00 + 01 + 02 + 03 = 09: checksum F7.
    EXPECT_EQ(IntelHexText(QByteArray("\x01\x02\x03", 3)), QByteArray(":03000000010203F7\r\n:00000001FF\r\n"));
    EXPECT_EQ(IntelHexText({}), QByteArray(":00000001FF\r\n"));
    // A sum that is already 0 modulo 256 has the checksum 00, not 100.
    EXPECT_EQ(IntelHexText(QByteArray("\xFF", 1)), QByteArray(":01000000FF00\r\n:00000001FF\r\n"));
}

TEST(IntelHexWrite, SixteenBytesARecordAndALinearAddressRecordEvery64K)
{
    const QByteArray image = RandomImage(0x10000 + 0x25, 7);
    const QList<QByteArray> lines = Lines(IntelHexText(image));
    // 4096 full records, the 04 record, 2 full records and one of 5 bytes, the end.
    ASSERT_EQ(lines.size(), 4096 + 1 + 3 + 1);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.startsWith(':') && line.endsWith('\r')) << line.constData();
    EXPECT_TRUE(lines[0].startsWith(":10000000"));
    EXPECT_TRUE(lines[4095].startsWith(":10FFF000"));
    EXPECT_EQ(lines[4096], QByteArray(":020000040001F9\r"));
    EXPECT_TRUE(lines[4097].startsWith(":10000000"));
    EXPECT_TRUE(lines[4099].startsWith(":05002000"));
    EXPECT_EQ(lines.back(), QByteArray(":00000001FF\r"));
}

// What the program writes, its own reader reads back byte for byte, with no
// line found bad, whatever the length (records cut short at the end).
TEST(IntelHexWrite, ReadBackByTheProgramsReader)
{
    for (const qsizetype size : {1, 15, 16, 17, 255, 4096, 8191, 65536}) {
        const QByteArray image = RandomImage(size, unsigned(size));
        const HexImage read = ReadIntelHex(IntelHexText(image));
        EXPECT_EQ(read.bytes, image) << size;
        EXPECT_EQ(read.fullLength, size);
        EXPECT_EQ(read.badLines, 0) << size;
        EXPECT_EQ(read.droppedBytes, 0) << size;
    }
    // Past 64 KB the reader keeps the first 64 KB and counts the rest as
    // dropped: the 04 record is read as an upper address, not ignored.
    const QByteArray big = RandomImage(70000, 3);
    const HexImage read = ReadIntelHex(IntelHexText(big));
    EXPECT_EQ(read.badLines, 0);
    EXPECT_EQ(read.bytes, big.left(0x10000));
    EXPECT_EQ(read.droppedBytes, 70000 - 0x10000);
}

TEST(IntelHexWrite, ReadBackByObjcopy)
{
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("objcopy"));
    if (objcopy.isEmpty())
        GTEST_SKIP() << "objcopy (binutils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const qsizetype size : {1, 4097, 70000}) {
        const QByteArray image = RandomImage(size, unsigned(size) + 11);
        const QString hex = dir.filePath(QStringLiteral("image.hex"));
        const QString bin = dir.filePath(QStringLiteral("image.bin"));
        QFile out(hex);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(IntelHexText(image));
        out.close();
        QProcess run;
        run.start(objcopy, {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"), QStringLiteral("binary"), hex, bin});
        ASSERT_TRUE(run.waitForFinished(20000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
        QFile back(bin);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), image) << size;
    }
}
