/*
 * Asks the file system about a device path, keeping nothing between calls. The refusal check first
 * needs the node to exist, and the group that may open it is looked up by name only after the
 * node's mode has passed. On Windows only existence is answered; the other functions give false or
 * an empty string.
 */
#include "link/device_node.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

bool DeviceNodeExists(const QString& path)
{
#ifndef Q_OS_WIN
    struct stat st{};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
#else
    return QFile::exists(path);
#endif
}

bool DeviceNodeRefusesUs(const QString& path)
{
#ifndef Q_OS_WIN
    if (!DeviceNodeExists(path))
        return false;
    // AT_EACCESS tests the effective ids, as an open does. Only EACCES counts as a refusal, not
    // another failure such as a read-only file system.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK | W_OK, AT_EACCESS) != 0
           && errno == EACCES;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString DeviceNodeGroup(const QString& path)
{
#ifndef Q_OS_WIN
    struct stat st{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(4096);
    // ERANGE means the entry did not fit: the buffer doubles from 4096 bytes up to 1 MiB.
    while (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (found && found->gr_name && *found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(st.st_gid);
#else
    Q_UNUSED(path);
    return QString();
#endif
}

QString DeviceNodeGroupThatMayOpen(const QString& path)
{
#ifndef Q_OS_WIN
    struct stat st{};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    if (st.st_gid == 0 || (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return QString();
    return DeviceNodeGroup(path);
#else
    Q_UNUSED(path);
    return QString();
#endif
}
