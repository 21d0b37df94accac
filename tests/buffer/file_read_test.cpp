/*
 * Checks reading an already open file whole under a byte limit. The result pairs a status with the
 * bytes, and a file over the limit must give no bytes instead of a truncated piece. The fixture
 * supplies real files in a temporary folder, and a /proc file stands for the case where the
 * reported size is of no help.
 */
#include "buffer/file_read.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The step 31 is odd, so the values repeat only after 256 bytes and a lost or shifted stretch
// shows up in the comparison.
QByteArray Pattern(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 31 + 7) & 0xFF);
    return b;
}

struct FileRead : ::testing::Test {
    QTemporaryDir dir;
    // Every call reuses the same file name, replacing the earlier content. The local QFile closes
    // on return, which flushes the bytes before the test opens the path again.
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path;
    }
};

// A small file under a large limit is held in a buffer of its own size.
TEST_F(FileRead, TheBytesTakeTheFilesSizeNotTheLimit)
{
    const QByteArray content = Pattern(10 * 1024);
    QFile f(write(content));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const WholeFile read = ReadWholeFile(f, qint64(16) * 1024 * 1024);
    EXPECT_EQ(read.status, WholeFile::Status::Read);
    EXPECT_EQ(read.bytes, content);
    // Equal content would not reveal a buffer reserved for the full 16 MB; the capacity does. The
    // 64 spare bytes leave room for rounding by the allocator.
    EXPECT_LE(read.bytes.capacity(), content.size() + 64);
}

TEST_F(FileRead, TheLimitIsInclusive)
{
    struct Case {
        qsizetype size;
        WholeFile::Status status;
    };
    // With a limit of 100, a file of 100 bytes is read and one of 101 is refused. An empty file
    // counts as read.
    for (const Case c : {Case{0, WholeFile::Status::Read}, Case{100, WholeFile::Status::Read},
                         Case{101, WholeFile::Status::TooLarge}}) {
        const QByteArray content = Pattern(c.size);
        QFile f(write(content));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const WholeFile read = ReadWholeFile(f, 100);
        EXPECT_EQ(read.status, c.status) << c.size;
        EXPECT_EQ(read.bytes, c.status == WholeFile::Status::Read ? content : QByteArray()) << c.size;
    }
}

// Files whose size the system does not tell (here one of /proc, which
// reports 0) are still read whole, within the limit.
TEST_F(FileRead, AFileThatDoesNotKnowItsSizeIsReadInPieces)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly) || f.size() != 0)
        GTEST_SKIP() << "no /proc file of unknown size here";
    const WholeFile read = ReadWholeFile(f, 1 << 20);
    EXPECT_EQ(read.status, WholeFile::Status::Read);
    EXPECT_TRUE(read.bytes.startsWith("Name:")) << read.bytes.left(40).constData();
    QFile again(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The size reported is 0, so the limit of 10 can only be enforced by counting what is actually
    // read. A fresh QFile is used because the first has been read to its end.
    EXPECT_EQ(ReadWholeFile(again, 10).status, WholeFile::Status::TooLarge);
}

} // namespace
