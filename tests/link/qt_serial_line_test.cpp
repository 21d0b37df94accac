// QtSerialLine on real device nodes: pseudo-terminals standing in for a
// bridge. Why an open failed, told apart from Qt's errors; the low-latency
// request on open, which a pseudo-terminal refuses without harm.

#include "link/device_node.h"
#include "link/low_latency.h"
#include "link/port_holder.h"
#include "link/qt_serial_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Failure = SerialPort::OpenFailure;

// A pseudo-terminal: its slave is the device, its master the programmer's end.
struct Pty {
    int master = -1;
    int slave = -1;
    QString path;

    Pty()
    {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return;
        termios tio{};
        if (::tcgetattr(slave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(slave, TCSANOW, &tio);
        }
        path = QString::fromLocal8Bit(::ttyname(slave));
    }
    ~Pty()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    bool ok() const { return !path.isEmpty(); }
    QByteArray readMaster(int atLeast)
    {
        QByteArray got;
        for (int i = 0; i < 200 && got.size() < atLeast; ++i) {
            char buffer[64];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
            else
                ::usleep(5000);
        }
        return got;
    }
};

QString GroupOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    const group* g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
}

// Runs as another user for its lifetime (effective ids only, so it can come back).
class EffectiveUser {
public:
    explicit EffectiveUser(const passwd& user)
    {
        ok_ = ::setegid(user.pw_gid) == 0 && ::seteuid(user.pw_uid) == 0;
    }
    ~EffectiveUser()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            std::abort();  // the rest of the suite must not run as somebody else
        // Changing ids made the process undumpable; tools that inspect it
        // (the leak checker) expect it as it was.
        ::prctl(PR_SET_DUMPABLE, 1);
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

} // namespace

// The group is named only when joining it would help: the node gives its
// group reading and writing, and the group is not root's.
TEST(QtSerialLineOpen, APortThisUserMayNotOpenIsAPermissionFailureNamingAGroupOnlyWhenItMayOpenIt)
{
    if (::geteuid() != 0) {
        // Our own node with no permission for anybody: no group to join.
        Pty pty;
        ASSERT_TRUE(pty.ok());
        QtSerialLine line(PortMap({pty.path}));
        ASSERT_EQ(::chmod(pty.path.toStdString().c_str(), 0), 0);
        EXPECT_FALSE(line.open(1));
        EXPECT_EQ(line.openProblem().kind, Failure::PermissionDenied) << line.errorText().toStdString();
        EXPECT_EQ(line.openProblem().group, QString());
        return;
    }
    // Root opens anything: refuse an unprivileged user instead, who is in
    // neither the node's group (tty) nor root's.
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0)
        GTEST_SKIP() << "running as root and no unprivileged user 'nobody' to drop to";
    const passwd user = *nobody;
    const struct {
        mode_t mode;
        bool rootGroup;
        bool named;
    } cases[] = {
        {0600, false, false},  // the owner's alone: "join tty" would not help
        {0660, false, true},   // the group may: join it
        {0640, false, false},  // the group may read only
        {0660, true, false},   // root's group: nobody is told to join it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << (c.rootGroup ? " root:root" : ""));
        Pty pty;
        ASSERT_TRUE(pty.ok());
        const std::string node = pty.path.toStdString();
        ASSERT_EQ(::chmod(node.c_str(), c.mode), 0);
        // A group nobody is in: dialout where it exists.
        const group* dialout = ::getgrnam("dialout");
        const gid_t other = dialout && dialout->gr_gid != user.pw_gid ? dialout->gr_gid : 4242;
        ASSERT_EQ(::chown(node.c_str(), 0, c.rootGroup ? 0 : other), 0);
        QtSerialLine line(PortMap({pty.path}));
        {
            EffectiveUser as(user);
            ASSERT_TRUE(as.ok()) << "cannot take the ids of 'nobody': " << std::strerror(errno);
            EXPECT_FALSE(line.open(1));
        }
        EXPECT_FALSE(line.isOpen());
        const SerialPort::OpenProblem problem = line.openProblem();
        EXPECT_EQ(problem.kind, Failure::PermissionDenied) << line.errorText().toStdString();
        EXPECT_EQ(problem.device, pty.path);
        EXPECT_EQ(problem.group, c.named ? GroupOf(pty.path) : QString());
        if (c.named) {
            EXPECT_FALSE(problem.group.isEmpty());
        }
        EXPECT_EQ(line.lowLatency(), LowLatency::NotAsked);
    }
}

// Two programs on one device, one through a /dev/serial/by-id style link and
// one on the node: whichever comes second is refused, told who holds it.
TEST(QtSerialLineOpen, ADeviceIsHeldWhateverPathReachedIt)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    ASSERT_TRUE(QFile::link(pty.path, link));
    const QString us = QStringLiteral("(pid %1)").arg(::getpid());
    const struct {
        QString first;
        QString second;
    } cases[] = {{link, pty.path}, {pty.path, link}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toStdString() + " then " + c.second.toStdString());
        QtSerialLine holder(PortMap({c.first}));
        ASSERT_TRUE(holder.open(1)) << holder.errorText().toStdString();
        QtSerialLine line(PortMap({c.second}));
        EXPECT_FALSE(line.open(1));
        EXPECT_FALSE(line.isOpen());
        const SerialPort::OpenProblem problem = line.openProblem();
        EXPECT_EQ(problem.kind, Failure::Busy) << line.errorText().toStdString();
        EXPECT_EQ(problem.device, c.second);
        EXPECT_TRUE(problem.holder.endsWith(us)) << problem.holder.toStdString();
        // Let go, and the other path opens it.
        holder.close();
        EXPECT_TRUE(line.open(1)) << line.errorText().toStdString();
    }
}

// A lock file left by another user's program that has ended blocks the port
// for everybody but root: the user is told the file to remove.
TEST(QtSerialLineOpen, AStaleLockFileOfAnotherUserIsNamed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "leaving a lock file of another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0)
        GTEST_SKIP() << "no unprivileged user 'nobody' to drop to";
    const passwd user = *nobody;
    Pty pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(::chmod(pty.path.toStdString().c_str(), 0666), 0);
    // Nobody has the device open: the master keeps it.
    ::close(pty.slave);
    pty.slave = -1;
    QString lockPath;
    {
        EffectiveUser as(user);
        ASSERT_TRUE(as.ok());
        lockPath = SerialLockFilePath(pty.path);
    }
    if (lockPath.isEmpty() || !QFileInfo(QFileInfo(lockPath).path()).isWritable())
        GTEST_SKIP() << "no lock folder here";
    {
        // Root's, naming a program that has ended, written an hour ago.
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate)) << lockPath.toStdString();
        lock.write("2147483646\nminicom\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimes(QFile::encodeName(lockPath).constData(), hourAgo);
    }
    QtSerialLine line(PortMap({pty.path}));
    {
        EffectiveUser as(user);
        ASSERT_TRUE(as.ok());
        EXPECT_FALSE(line.open(1));
    }
    QFile::remove(lockPath);
    const SerialPort::OpenProblem problem = line.openProblem();
    EXPECT_EQ(problem.kind, Failure::Busy) << line.errorText().toStdString();
    EXPECT_EQ(problem.holder, QString());
    EXPECT_EQ(problem.lockFile, lockPath);
    // Once it is gone, the user opens the port.
    {
        EffectiveUser as(user);
        ASSERT_TRUE(as.ok());
        EXPECT_TRUE(line.open(1)) << line.errorText().toStdString();
        line.close();
    }
}

TEST(PortHolder, ALockFileNamesItsLiveProgramOrIsStale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("LCK..ttyUSB0"));
    EXPECT_EQ(ReadSerialLockFileAt(path).path, QString());  // no file
    const struct {
        QByteArray content;
        QString holder;
        bool stale;
    } cases[] = {
        {QByteArray::number(qint64(::getpid())) + "\ncorvena\nhost\n", ProgramName(::getpid()), false},
        {"2147483646\nminicom\nhost\n", QString(), true},
        {"", QString(), true},
    };
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const SerialLockFile lock = ReadSerialLockFileAt(path);
        EXPECT_EQ(lock.path, path);
        EXPECT_EQ(lock.holder, c.holder) << c.content.toStdString();
        EXPECT_EQ(lock.stale, c.stale) << c.content.toStdString();
    }
    EXPECT_TRUE(ProgramName(::getpid()).endsWith(QStringLiteral("(pid %1)").arg(::getpid())));
    EXPECT_EQ(ProgramName(2147483646), QString());
    // QSerialPort's name for the lock of a device below /dev.
    EXPECT_TRUE(SerialLockFilePath(QStringLiteral("/dev/serial/by-id/x")).endsWith(QStringLiteral("/LCK..serial_by-id_x")))
        << SerialLockFilePath(QStringLiteral("/dev/serial/by-id/x")).toStdString();
}

TEST(QtSerialLineOpen, APortAnotherProgramHoldsIsBusy)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    QtSerialLine holder(PortMap({pty.path}));
    ASSERT_TRUE(holder.open(1)) << holder.errorText().toStdString();
    QtSerialLine line(PortMap({pty.path}));
    EXPECT_FALSE(line.open(1));
    EXPECT_EQ(line.openProblem().kind, Failure::Busy) << line.errorText().toStdString();
    EXPECT_EQ(line.openProblem().device, pty.path);
    EXPECT_EQ(line.deviceName(), pty.path);
    // Once the other program lets go, it opens.
    holder.close();
    EXPECT_TRUE(line.open(1)) << line.errorText().toStdString();
    EXPECT_EQ(line.openProblem().kind, Failure::None);
    EXPECT_EQ(line.deviceName(), pty.path);
    line.close();
    EXPECT_EQ(line.deviceName(), pty.path);  // what was lost is still named
}

TEST(QtSerialLineOpen, APortWithoutADeviceIsNoDeviceAndTheLastOneIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("ttyUSB9"));
    QtSerialLine line(PortMap({missing, QString()}));
    for (int n : {1, 2, 3, 21}) {
        EXPECT_FALSE(line.open(n));
        EXPECT_EQ(line.openProblem().kind, Failure::NoDevice) << n << ": " << line.errorText().toStdString();
    }
    EXPECT_FALSE(line.open(1));
    EXPECT_EQ(line.openProblem().device, missing);
    EXPECT_EQ(line.deviceName(), missing);
    EXPECT_FALSE(line.open(2));
    EXPECT_EQ(line.deviceName(), QString());
}

TEST(QtSerialLineOpen, ANodeWithNoDeviceBehindItIsGone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString node = dir.filePath(QStringLiteral("ttyUSB0"));
    // Major 240 is set aside for local use: no driver answers it here.
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(240, 0)) != 0)
        GTEST_SKIP() << "this machine does not let us make device nodes: " << std::strerror(errno);
    QtSerialLine line(PortMap({node}));
    EXPECT_FALSE(line.open(1));
    EXPECT_EQ(line.openProblem().kind, Failure::Gone) << line.errorText().toStdString();
    EXPECT_EQ(line.openProblem().device, node);
}

TEST(QtSerialLineLowLatency, EachOpenAsksForItAndARefusalLeavesTheLineWorking)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK), 0);
    QtSerialLine line(PortMap({pty.path}));
    std::vector<int> asked;
    line.setLowLatencyRequest([&](int fd) {
        asked.push_back(fd);
        EXPECT_TRUE(::isatty(fd)) << "asked on something that is not the open device";
        return RequestLowLatency(fd);
    });
    ASSERT_TRUE(line.open(1)) << line.errorText().toStdString();
    ASSERT_EQ(asked.size(), 1u);
    // A pseudo-terminal has no such mode: refused, and that is all.
    EXPECT_EQ(line.lowLatency(), LowLatency::Refused);
    EXPECT_TRUE(line.isOpen());
    EXPECT_TRUE(line.errorText().isEmpty());
    EXPECT_EQ(line.openProblem().kind, Failure::None);

    // Bytes go both ways as before.
    ASSERT_TRUE(line.send(QByteArrayLiteral("T")));
    EXPECT_EQ(pty.readMaster(1), QByteArray("T"));
    ASSERT_EQ(::write(pty.master, "OK", 2), 2);
    QByteArray reply;
    for (int i = 0; i < 100 && reply.size() < 2; ++i) {
        line.waitForReceived(10);
        reply += line.takeReceived();
    }
    EXPECT_EQ(reply, QByteArray("OK"));

    line.close();
    ASSERT_TRUE(line.open(1));
    EXPECT_EQ(asked.size(), 2u);
    // A port that does not open asks nothing.
    QtSerialLine missing(PortMap({QStringLiteral("/dev/corvena-no-such-port")}));
    missing.setLowLatencyRequest([&](int fd) {
        asked.push_back(fd);
        return LowLatency::Refused;
    });
    EXPECT_FALSE(missing.open(1));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(missing.lowLatency(), LowLatency::NotAsked);
}

TEST(QtSerialLineLowLatency, TheDriverRequestOnAPtyIsRefusedWithoutHarm)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    EXPECT_EQ(RequestLowLatency(pty.slave), LowLatency::Refused);
    ReleaseLowLatency(pty.slave);  // nothing to switch off, and silent about it
    EXPECT_EQ(RequestLowLatency(-1), LowLatency::NotAsked);
    termios tio{};
    EXPECT_EQ(::tcgetattr(pty.slave, &tio), 0) << "the device is still a working terminal";
}

TEST(QtSerialLineSend, BytesKeepTheirOrderWhenTheDeviceFallsBehind)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK), 0);
    QtSerialLine line(PortMap({pty.path}));
    ASSERT_TRUE(line.open(1)) << line.errorText().toStdString();
    // Far more than the terminal holds while nobody reads its other end: the
    // sends go straight to the device until it is full, then wait in
    // QSerialPort's buffer; none may overtake another.
    QByteArray all;
    for (int k = 0; k < 100000; ++k) {
        const QByteArray piece = QByteArray::number(k, 36) + ' ';
        ASSERT_TRUE(line.send(piece)) << k << ": " << line.errorText().toStdString();
        all += piece;
    }
    QByteArray got;
    for (int i = 0; i < 2000 && got.size() < all.size(); ++i) {
        char buffer[65536];
        const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        QCoreApplication::processEvents();  // where QSerialPort writes what it holds
        if (n <= 0)
            ::usleep(1000);
    }
    EXPECT_EQ(got.size(), all.size());
    EXPECT_TRUE(got == all) << "the bytes arrived out of order";
    EXPECT_TRUE(line.isOpen());
}

// The far end goes away (a bridge pulled out) while the line sends or
// waits for a reply: the send fails or the wait ends, the line is lost
// once, and nothing is read from the hung-up terminal for ever (its end of
// file would otherwise look like a reply that never comes).
TEST(QtSerialLine, AFarEndThatHangsUpLosesTheLineOnce)
{
    for (const bool sending : {true, false}) {
        SCOPED_TRACE(sending ? "sending" : "waiting");
        Pty pty;
        ASSERT_TRUE(pty.ok());
        QtSerialLine line(PortMap({pty.path}));
        ASSERT_TRUE(line.open(1)) << line.errorText().toStdString();
        int lost = 0;
        QObject::connect(&line, &SerialPort::lost, [&] { ++lost; });
        ASSERT_TRUE(line.send(QByteArrayLiteral("T")));
        ::close(pty.master);
        pty.master = -1;
        if (sending)
            EXPECT_FALSE(line.send(QByteArrayLiteral("T")));
        else
            EXPECT_FALSE(line.waitForReceived(2000));
        EXPECT_FALSE(line.isOpen());
        EXPECT_EQ(lost, 1);
        EXPECT_FALSE(line.errorText().isEmpty());
        EXPECT_TRUE(line.takeReceived().isEmpty());
        EXPECT_FALSE(line.waitForReceived(10));
        EXPECT_EQ(lost, 1);
    }
}

namespace {

// Takes and waits in turn until `count` bytes came (20 s at the most).
QByteArray TakeAtLeast(QtSerialLine& line, qsizetype count)
{
    QByteArray got;
    for (int round = 0; round < 2000 && got.size() < count; ++round) {
        got += line.takeReceived();
        if (got.size() < count)
            line.waitForReceived(10);
    }
    return got;
}

// A reply that comes a byte at a time, as from a terminal at 57600 baud: the
// reader takes and waits in turn; whatever the timing, every byte arrives
// once and in order, and a take that finds nothing (the driver holds none)
// is no failure.
TEST(QtSerialLineReceive, RepliedBytesArriveWholeAndInOrder)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    QtSerialLine line(PortMap({pty.path}));
    ASSERT_TRUE(line.open(1)) << line.errorText().toStdString();
    EXPECT_TRUE(line.takeReceived().isEmpty());
    EXPECT_TRUE(line.isOpen());
    EXPECT_TRUE(line.errorText().isEmpty()) << line.errorText().toStdString();

    QByteArray sent;
    for (int k = 0; k < 64; ++k)
        sent += char('0' + k % 43);
    std::thread programmer([&] {
        for (char c : sent) {
            ASSERT_EQ(::write(pty.master, &c, 1), 1);
            std::this_thread::sleep_for(std::chrono::microseconds(150));
        }
    });
    const QByteArray got = TakeAtLeast(line, sent.size());
    programmer.join();
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(line.isOpen());
}

} // namespace

namespace {

// What the event loop read into the port's own buffer came first: a take
// returns it before what still waits in the driver.
TEST(QtSerialLineReceive, BytesTheEventLoopTookComeFirst)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    QtSerialLine line(PortMap({pty.path}));
    ASSERT_TRUE(line.open(1)) << line.errorText().toStdString();
    ASSERT_EQ(::write(pty.master, "AB", 2), 2);
    ASSERT_TRUE(line.waitForReceived(1000));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(::write(pty.master, "CD", 2), 2);
    EXPECT_EQ(TakeAtLeast(line, 4), QByteArray("ABCD"));
}

// The line's rate: set on the terminal as asked, refused for a rate the
// platform has no setting for, 57600 again at every open.
TEST(QtSerialLineRate, TheRateAskedReachesTheTerminalAndAnOpenStartsAt57600)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    QtSerialLine line(PortMap({pty.path}));
    ASSERT_TRUE(line.open(1)) << line.errorText().toStdString();
    EXPECT_EQ(line.baudRate(), 57600);
    EXPECT_TRUE(line.canRunBaud(1000000));
    EXPECT_FALSE(line.canRunBaud(1234567));
    EXPECT_FALSE(line.setBaudRate(1234567));
    EXPECT_EQ(line.baudRate(), 57600);
    ASSERT_TRUE(line.setBaudRate(1000000));
    EXPECT_EQ(line.baudRate(), 1000000);
    termios tio{};
    ASSERT_EQ(::tcgetattr(pty.slave, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B1000000));
    line.close();
    ASSERT_TRUE(line.open(1));
    EXPECT_EQ(line.baudRate(), 57600);
    ASSERT_EQ(::tcgetattr(pty.slave, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B57600));
}

} // namespace
