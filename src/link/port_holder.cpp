#include "link/port_holder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

QString ProgramName(qint64 pid)
{
#ifdef Q_OS_UNIX
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return QString();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    QString name;
    if (comm.open(QIODevice::ReadOnly))
        name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    if (name.isEmpty())
        return QStringLiteral("pid %1").arg(pid);
    return QStringLiteral("%1 (pid %2)").arg(name).arg(pid);
#else
    Q_UNUSED(pid);
    return QString();
#endif
}

#ifdef Q_OS_UNIX
namespace {

// The program holding an flock on the node `st` (what every Corvena takes on
// the port it opens), from the kernel's list of locks: "1: FLOCK ADVISORY
// WRITE <pid> <major>:<minor>:<inode> 0 EOF", the numbers of the file
// system in hex.
QString FlockHolder(const struct stat& st)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return QString();
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(quint64(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 6 && f[1] == "FLOCK" && QString::fromLatin1(f[5]) == id)
            return ProgramName(f[4].toLongLong());
    }
    return QString();
}

} // namespace
#endif

QString ProgramHoldingDevice(const QString& device)
{
#ifdef Q_OS_UNIX
    struct stat node{};
    if (::stat(QFile::encodeName(device).constData(), &node) != 0 || !S_ISCHR(node.st_mode))
        return QString();
    if (const QString holder = FlockHolder(node); !holder.isEmpty())
        return holder;
    // Else any program that has it open.
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        // Another user's descriptors are hidden from us; those are skipped.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(entry);
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat open{};
            if (::stat(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), &open) == 0 && S_ISCHR(open.st_mode)
                && open.st_rdev == node.st_rdev)
                return ProgramName(pid);
        }
    }
#else
    Q_UNUSED(device);
#endif
    return QString();
}

QString SerialLockFilePath(const QString& device)
{
    // As QSerialPort names it: the port name (the path below /dev/) with its
    // '/' made '_', in the first of these folders that has the file or may
    // take it.
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString file = QStringLiteral("/LCK..") + name;
    const QStringList folders = {
        QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),            QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation),
    };
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (!info.isReadable())
            continue;
        const QString path = folder + file;
        if (QFileInfo::exists(path) || info.isWritable())
            return path;
    }
    return QString();
}

SerialLockFile ReadSerialLockFileAt(const QString& path)
{
    SerialLockFile lock;
    QFile file(path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return lock;
    lock.path = path;
    // QLockFile's lines: the owner's pid, its name, the host.
    qint64 pid = 0;
    if (file.open(QIODevice::ReadOnly))
        pid = file.readLine().trimmed().toLongLong();
    lock.holder = ProgramName(pid);
    // A dead program's lock file is one QSerialPort removes by itself: one
    // that stays, with nobody behind it, belongs to another user.
    lock.stale = lock.holder.isEmpty();
    return lock;
}

SerialLockFile ReadSerialLockFile(const QString& device)
{
    return ReadSerialLockFileAt(SerialLockFilePath(device));
}
