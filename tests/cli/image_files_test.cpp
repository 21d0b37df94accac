/*
 * Runs OutputFile against a real temporary directory. prepare decides whether a path may be
 * written and gives the reason in why when it refuses; write then puts the bytes in place. An
 * object destroyed between the two must leave the directory as it was, so the cases sit in blocks
 * of their own and the checks follow the closing brace.
 */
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

// The marker text tells a file that cannot be opened from an empty one.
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
        // Checked while out still exists: the new content is in place once write returns, not only
        // after destruction.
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
    // force permits replacing a file, not a folder, so both values must be refused.
    for (const bool force : {false, true}) {
        OutputFile out;
        EXPECT_FALSE(out.prepare(dir.filePath(QStringLiteral("folder.bin")), force, why));
    }
    OutputFile nowhere;
    // Missing parent folders are not created; the message names them.
    EXPECT_FALSE(nowhere.prepare(dir.filePath(QStringLiteral("no/such/folder/chip.bin")), false, why));
    EXPECT_TRUE(why.contains(QStringLiteral("no/such/folder"))) << why.toStdString();
    OutputFile device;
    // force is true here, so the refusal cannot come from the rule about existing files.
    EXPECT_FALSE(device.prepare(QStringLiteral("/dev/null"), true, why));
}

