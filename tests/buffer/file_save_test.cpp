// Saving and opening files as both front ends do: what lands on the disk,
// what is refused (links, FIFOs, devices) and what the user is told.

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/file_read.h"
#include "buffer/file_save.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A link planted where the file is to go: whatever it points at (a file of
// the user's, nothing yet) stays as it was, the link too.
TEST(SaveFileBytes, ALinkOrANonFileIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString precious = dir.filePath(QStringLiteral("precious.cfg"));
    Put(precious, "the user's own");
    struct Case {
        const char* what;
        std::function<QString()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a link to a file", [&] {
             const QString p = dir.filePath(QStringLiteral("out.bin"));
             QFile::link(precious, p);
             return p;
         }, texts::kFileIsLink},
        {"a link to nothing", [&] {
             const QString p = dir.filePath(QStringLiteral("dangling.bin"));
             QFile::link(dir.filePath(QStringLiteral("created-by-the-save")), p);
             return p;
         }, texts::kFileIsLink},
        {"a folder", [&] {
             const QString p = dir.filePath(QStringLiteral("folder.bin"));
             QDir().mkdir(p);
             return p;
         }, texts::kNotAFile},
        {"a FIFO", [&] {
             const QString p = dir.filePath(QStringLiteral("pipe.bin"));
             ::mkfifo(QFile::encodeName(p).constData(), 0600);
             return p;
         }, texts::kNotAFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.make();
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(SaveTargetProblem(path), VniToUnicode(c.reason));
        EXPECT_EQ(SaveFileBytes(path, "new bytes"), VniToUnicode(c.reason));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
    EXPECT_EQ(Contents(precious), QByteArray("the user's own"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("created-by-the-save"))));
    // A plain file, or none yet, takes the bytes.
    EXPECT_EQ(SaveTargetProblem(precious), QString());
    EXPECT_EQ(SaveFileBytes(precious, "new bytes"), QString());
    EXPECT_EQ(Contents(precious), QByteArray("new bytes"));
    EXPECT_EQ(SaveFileBytes(dir.filePath(QStringLiteral("fresh.bin")), "x"), QString());
    EXPECT_EQ(Contents(dir.filePath(QStringLiteral("fresh.bin"))), QByteArray("x"));
}

// No room on the disk: said so, the old file kept, nothing left beside it.
TEST(SaveFileBytes, AFullDiskIsToldAsSuch)
{
    SmallDisk disk(64);
    if (!disk.ok())
        GTEST_SKIP() << disk.why();
    const QString path = disk.path(QStringLiteral("image.bin"));
    Put(path, "old image");
    // Just past what the disk holds, and far past it.
    for (qsizetype size : {qsizetype(100 * 1024), qsizetype(1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QString failure = SaveFileBytes(path, QByteArray(size, '\x5A'));
        EXPECT_TRUE(failure.startsWith(VniToUnicode(texts::kDiskFull))) << failure.toStdString();
        EXPECT_FALSE(failure.contains(QStringLiteral("Unknown error"))) << failure.toStdString();
        EXPECT_EQ(Contents(path), QByteArray("old image"));
        EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("image.bin")});
    }
    // What fits is saved.
    EXPECT_EQ(SaveFileBytes(path, QByteArray(8 * 1024, '\x11')), QString());
    EXPECT_EQ(Contents(path), QByteArray(8 * 1024, '\x11'));
}

// Opening for reading never waits: a FIFO with no writer, a device, a folder
// are refused at once; a plain file opens, through a link too.
TEST(OpenRegularFile, OnlyARegularFileOpensAndNothingBlocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.hex"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString file = dir.filePath(QStringLiteral("image.hex"));
    Put(file, ":00000001FF\n");
    const QString link = dir.filePath(QStringLiteral("link.hex"));
    ASSERT_TRUE(QFile::link(file, link));
    const struct {
        QString path;
        bool opens;
        const char* reason;  // nullptr: the system's
    } cases[] = {
        {fifo, false, texts::kNotAFile},
        {QStringLiteral("/dev/null"), false, texts::kNotAFile},
        {dir.path(), false, texts::kNotAFile},
        {dir.filePath(QStringLiteral("missing.hex")), false, nullptr},
        {file, true, nullptr},
        {link, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile opened;
        QString why;
        EXPECT_EQ(OpenRegularFile(opened, c.path, why), c.opens);
        EXPECT_EQ(opened.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(opened.readAll(), QByteArray(":00000001FF\n"));
            EXPECT_TRUE(why.isEmpty());
        } else if (c.reason) {
            EXPECT_EQ(why, VniToUnicode(c.reason));
        } else {
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

} // namespace
