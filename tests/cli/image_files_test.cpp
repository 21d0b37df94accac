#include "buffer/intel_hex_write.h"
#include "cli/cli_texts.h"
#include "cli/image_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray Get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(OutputFile, NeverReplacesAFileWithoutForce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chip.bin"));
    Put(path, "the user's file");
    QString why;
    {
        OutputFile out;
        EXPECT_FALSE(out.prepare(path, false, why));
        EXPECT_TRUE(why.contains(QStringLiteral("--force"))) << why.toStdString();
        EXPECT_EQ(Get(path), QByteArray("the user's file"));
    }
    {
        // Prepared, then the read failed: the file is left as it was, and
        // nothing is left beside it.
        OutputFile out;
        ASSERT_TRUE(out.prepare(path, true, why)) << why.toStdString();
    }
    EXPECT_EQ(Get(path), QByteArray("the user's file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("chip.bin")});
    {
        OutputFile out;
        ASSERT_TRUE(out.prepare(path, true, why)) << why.toStdString();
        ASSERT_TRUE(out.write("new bytes", why)) << why.toStdString();
        EXPECT_EQ(Get(path), QByteArray("new bytes"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("chip.bin")});
    }
}

TEST(OutputFile, PlacesThatTakeNoFileAreRefusedBeforeAnythingIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString why;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bin")));
    for (const bool force : {false, true}) {
        OutputFile out;
        EXPECT_FALSE(out.prepare(dir.filePath(QStringLiteral("folder.bin")), force, why));
    }
    OutputFile nowhere;
    EXPECT_FALSE(nowhere.prepare(dir.filePath(QStringLiteral("no/such/folder/chip.bin")), false, why));
    EXPECT_TRUE(why.contains(QStringLiteral("no/such/folder"))) << why.toStdString();
    OutputFile device;
    EXPECT_FALSE(device.prepare(QStringLiteral("/dev/null"), true, why));
}

TEST(ImageExtent, LengthOfWhatTheLoaderWouldRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString why;
    const QString bin = dir.filePath(QStringLiteral("a.bin"));
    Put(bin, QByteArray(1500, '\x11'));
    EXPECT_EQ(ReadImageExtent(bin, false, why)->length, 1500);

    // HEX: the highest address written + 1, gaps included.
    const QString hex = dir.filePath(QStringLiteral("a.hex"));
    Put(hex, ":01001000559A\r\n:00000001FF\r\n");
    const auto extent = ReadImageExtent(hex, true, why);
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent->length, 0x11);
    EXPECT_EQ(extent->beyond64K, 0);

    // Bytes at 64 KB and above are counted apart.
    Put(hex, IntelHexText(QByteArray(0x10000 + 20, '\x22')));
    EXPECT_EQ(ReadImageExtent(hex, true, why)->beyond64K, 20);

    EXPECT_FALSE(ReadImageExtent(dir.filePath(QStringLiteral("none.hex")), true, why));
    EXPECT_FALSE(why.isEmpty());
}
