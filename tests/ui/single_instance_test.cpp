#include "ui/single_instance.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RuntimeDir {
    QTemporaryDir dir;
    QByteArray before = qgetenv("CORVENA_RUNTIME_DIR");
    RuntimeDir() { qputenv("CORVENA_RUNTIME_DIR", dir.path().toLocal8Bit()); }
    ~RuntimeDir() { qputenv("CORVENA_RUNTIME_DIR", before); }
};

TEST(SingleInstance, SecondInstanceIsRefusedWhileTheFirstRuns)
{
    RuntimeDir runtime;
    SingleInstance first;
    ASSERT_TRUE(first.acquired());
    EXPECT_TRUE(first.lockPath().startsWith(runtime.dir.path()));
    SingleInstance second;
    EXPECT_FALSE(second.acquired());
}

TEST(SingleInstance, LockIsReleasedWhenTheInstanceEnds)
{
    RuntimeDir runtime;
    {
        SingleInstance first;
        ASSERT_TRUE(first.acquired());
    }
    SingleInstance next;
    EXPECT_TRUE(next.acquired());
}

TEST(SingleInstance, LockLeftByADeadProcessIsTakenOver)
{
    RuntimeDir runtime;
    const QString path = runtime.dir.filePath(QStringLiteral("corvena.lock"));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // QLockFile's format: pid, application name, host name. No process has pid 2^30.
    stale.write("1073741824\ncorvena\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    SingleInstance next;
    EXPECT_TRUE(next.acquired());
}

TEST(SingleInstance, RuntimeDirectoryIsCreatedPrivate)
{
    QTemporaryDir parent;
    const QString dir = parent.filePath(QStringLiteral("run"));
    const QByteArray before = qgetenv("CORVENA_RUNTIME_DIR");
    qputenv("CORVENA_RUNTIME_DIR", dir.toLocal8Bit());
    {
        SingleInstance instance;
        EXPECT_TRUE(instance.acquired());
        const QFileInfo info(dir);
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
    }
    qputenv("CORVENA_RUNTIME_DIR", before);
}

} // namespace
