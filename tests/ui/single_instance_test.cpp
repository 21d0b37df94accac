#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ui/single_instance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Writes raw bytes to a local socket, as any local program could.
bool SendRaw(const QString& socketPath, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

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

TEST(SingleInstance, ASecondStartBringsTheRunningWindowForward)
{
    RuntimeDir runtime;
    SingleInstance first;
    ASSERT_TRUE(first.acquired());
    int shown = 0;
    first.setOnShowRequested([&shown] { ++shown; });

    SingleInstance second;
    ASSERT_FALSE(second.acquired());
    EXPECT_TRUE(second.askRunningToShow());
    QTRY_COMPARE(shown, 1);

    // Anything but the request itself is not acted on.
    ASSERT_TRUE(SendRaw(first.socketPath(), "rm -rf /\n"));
    QTest::qWait(50);
    EXPECT_EQ(shown, 1);
}

TEST(SingleInstance, ASocketLeftByADeadInstanceIsReplaced)
{
    RuntimeDir runtime;
    const QString socket = runtime.dir.filePath(QStringLiteral("corvena.socket"));
    QFile stale(socket);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance holder;
    ASSERT_TRUE(holder.acquired());
    int shown = 0;
    holder.setOnShowRequested([&shown] { ++shown; });
    SingleInstance second;
    EXPECT_TRUE(second.askRunningToShow());
    QTRY_COMPARE(shown, 1);
}

TEST(SingleInstance, WithNobodyListeningTheRequestFails)
{
    // The lock is held by something that serves no socket.
    RuntimeDir runtime;
    QLockFile foreign(runtime.dir.filePath(QStringLiteral("corvena.lock")));
    ASSERT_TRUE(foreign.tryLock(0));
    SingleInstance second;
    ASSERT_FALSE(second.acquired());
    EXPECT_FALSE(second.askRunningToShow(200));
}

TEST(SingleInstance, TheSecondStartNoticeSaysCorvenaIsRunning)
{
    QString caption, text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        caption = box->windowTitle();
        text = box->text();
        box->accept();
    });
    ShowAlreadyRunningNotice();
    EXPECT_EQ(caption, QStringLiteral("Corvena"));
    EXPECT_EQ(text, QStringLiteral("Corvena đang chạy. Cửa sổ của nó đã được đưa lên trước."));
}

} // namespace
