/*
 * Runs several SingleInstance objects inside one process to check that the first takes the lock
 * and later ones are refused, and that a refused one can ask the holder over a local socket to
 * show its window or open a file. Tests that build an instance first point CORVENA_RUNTIME_DIR at
 * a temporary directory, since lock and socket live there. Requests reach the holder's callbacks
 * through the Qt event loop, so the tests let it run before they count calls. The notices of a
 * second start are modal, so they are read and closed from a timer.
 */
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "support/local_socket_send.h"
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
    // True means only that the connection was made; whether the bytes had an effect is for the
    // caller to check.
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

// Declare it before any SingleInstance in a test: the variable is then set before the lock is
// looked for, and the directory outlives the instances, as locals are destroyed in reverse order.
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
    // The host name has to be this machine's, because QLockFile judges a pid only for a lock taken
    // on the same host.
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
    // Only the parent exists at this point, so the instance itself has to make the folder.
    qputenv("CORVENA_RUNTIME_DIR", dir.toLocal8Bit());
    {
        SingleInstance instance;
        EXPECT_TRUE(instance.acquired());
        const QFileInfo info(dir);
        EXPECT_TRUE(info.isDir());
        // The mask leaves an empty set only if none of the three bits is on: 0700 passes, 0755
        // fails on both read bits.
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
    // Both instances share one thread, so the holder may get the request only once events are
    // processed; QTRY_COMPARE keeps processing them until the count matches or time runs out.
    QTRY_COMPARE(shown, 1);

    // Anything but the request itself is not acted on.
    ASSERT_TRUE(SendRaw(first.socketPath(), "rm -rf /\n"));
    // There is no event to wait for when nothing should happen, so the loop runs for a moment and
    // the count must still be 1.
    QTest::qWait(50);
    EXPECT_EQ(shown, 1);
}

// A running instance that records what second starts asked of it, and a
// file to hand over.
struct HolderRig {
    RuntimeDir runtime;
    SingleInstance holder;
    QStringList opened;
    int shown = 0;

    HolderRig()
    {
        // Both callbacks keep a pointer to this rig, so it must not be copied or moved.
        holder.setOnOpenRequested([this](const QString& path) { opened << path; });
        holder.setOnShowRequested([this] { ++shown; });
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = runtime.dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

TEST(SingleInstance, OnlyAnAbsolutePathToARegularFileIsHandedOver)
{
    HolderRig rig;
    ASSERT_TRUE(rig.holder.acquired());
    const QString file = rig.file(QStringLiteral("image ä.hex"), ":00000001FF\n");
    const QByteArray path = file.toUtf8();
    // Most rows spoil one thing in an otherwise good request. Repeating "/." adds 5200 bytes
    // without changing which file the path names. Cutting 6 bytes removes the two UTF-8 bytes of
    // "ä" and the four of ".hex". The last two rows show that the command's case and the space
    // after it matter.
    const QByteArray ignored[] = {
        "open image.hex\n",                                        // relative
        "open " + rig.runtime.dir.path().toUtf8() + "\n",          // a folder
        "open /dev/null\n",                                        // not a regular file
        "open " + path + ".missing\n",                             // no such file
        "open " + QByteArray("/.").repeated(2600) + path + "\n",   // longer than any request
        "open " + path.left(path.size() - 6) + "\xE4.hex\n",      // the name in Latin-1, not UTF-8
        "open " + path + QByteArray(1, '\0') + "x\n",             // a NUL inside
        "OPEN " + path + "\n",
        "open\t" + path + "\n",
    };
    for (const QByteArray& request : ignored)
        EXPECT_TRUE(SendAndWaitForClose(rig.holder.socketPath(), request)) << request.toStdString();
    EXPECT_TRUE(rig.opened.isEmpty()) << rig.opened.join(QLatin1Char(' ')).toStdString();

    // The good request goes through the same helper as the refused ones, which shows that the
    // empty list above was not due to a dead connection. The list is compared at once, so the
    // callback must have run by the time the helper returns.
    ASSERT_TRUE(SendAndWaitForClose(rig.holder.socketPath(), "open " + path + "\n"));
    EXPECT_EQ(rig.opened, QStringList{file});
    EXPECT_EQ(rig.shown, 0);

    // What a second start sends for it.
    SingleInstance second;
    ASSERT_TRUE(second.askRunningToOpen(file));
    QTRY_COMPARE(rig.opened.size(), 2);
    EXPECT_EQ(rig.opened.last(), file);
    // A second start does not even send what the holder would refuse.
    EXPECT_FALSE(second.askRunningToOpen(QStringLiteral("image.hex")));
    EXPECT_FALSE(second.askRunningToOpen(rig.runtime.dir.path()));
}

// The notice of a second start with a file says whether it was handed over.
TEST(SingleInstance, TheSecondStartNoticeNamesTheFileHandedOverOrWhyNot)
{
    HolderRig rig;
    ASSERT_TRUE(rig.holder.acquired());
    // The length is given because the second byte is zero, where a plain C string would end.
    const QString file = rig.file(QStringLiteral("image.bin"), QByteArray("\x02\x00", 2));

    SingleInstance second;
    // The notice blocks inside its own event loop, so the timer is queued beforehand and fires
    // while the box is open. Without accept() the call would not return. If no box is active, the
    // text stays empty and the comparison fails.
    const auto noticeOf = [&second](const QString& path) {
        QString text;
        QTimer::singleShot(0, [&text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        HandOverToRunningInstance(second, path);
        return text;
    };
    EXPECT_EQ(noticeOf(file), VniToUnicode(texts::kAlreadyRunningOpens) + QLatin1Char('\n') + file);
    QTRY_COMPARE(rig.opened, QStringList{file});

    const QString missing = rig.runtime.dir.filePath(QStringLiteral("missing.hex"));
    EXPECT_EQ(noticeOf(missing), VniToUnicode(texts::kAlreadyRunning) + QLatin1Char('\n') + VniToUnicode(texts::kFileOpenFailed)
                                     + missing + QStringLiteral("\nNo such file or directory"));
    // A file that cannot be handed over still brings the window forward. The count is 1 in total,
    // so the successful hand-over before it did not ask for that as well.
    QTRY_COMPARE(rig.shown, 1);
    EXPECT_EQ(rig.opened.size(), 1);
}

TEST(SingleInstance, ASocketLeftByADeadInstanceIsReplaced)
{
    RuntimeDir runtime;
    const QString socket = runtime.dir.filePath(QStringLiteral("corvena.socket"));
    // A plain file is enough to occupy the name: binding a socket to an existing path fails until
    // the path is removed. Holding the lock would not reveal that, so the test goes on to send a
    // request.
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
    // This lock names a live process, the test itself, so it is not taken over as a dead one's
    // would be.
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
    // The text is spelled out in Unicode, so wrong wording fails here, while the file notices
    // above are compared with VniToUnicode's own output.
    EXPECT_EQ(text, QStringLiteral("Corvena đang chạy. Cửa sổ của nó đã được đưa lên trước."));
}

} // namespace
