#include "link/transfer_mark.h"

#include "base/runtime_dir.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mark's path for the device, or "" when the device cannot be looked at.
QString MarkPath(const QString& device)
{
    if (device.isEmpty())
        return QString();
    struct stat st{};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return QString();
    // A character device is its device number; anything else (a test's
    // stand-in) its file.
    const QString key = S_ISCHR(st.st_mode)
                            ? QStringLiteral("rdev-%1").arg(quint64(st.st_rdev), 0, 16)
                            : QStringLiteral("file-%1-%2").arg(quint64(st.st_dev), 0, 16).arg(quint64(st.st_ino), 0, 16);
    const QString folder = RuntimeDirectory();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("transfer-open-") + key);
}

} // namespace

namespace transfer_mark {

void Set(const QString& device)
{
    const QString path = MarkPath(device);
    if (path.isEmpty())
        return;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void Clear(const QString& device)
{
    const QString path = MarkPath(device);
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

bool IsSet(const QString& device)
{
    const QString path = MarkPath(device);
    struct stat st{};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace transfer_mark
