#include "buffer/file_save.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// True when the folder of `path` has less room than `bytes` need.
bool NoRoomFor(const QString& path, qint64 bytes)
{
    QStorageInfo storage(QFileInfo(path).absolutePath());
    storage.refresh();
    return storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes;
}

} // namespace

QString SaveTargetProblem(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();  // nothing there yet (or the folder says why at the save)
    if (S_ISLNK(st.st_mode))
        return VniToUnicode(texts::kFileIsLink);
    if (!S_ISREG(st.st_mode))
        return VniToUnicode(texts::kNotAFile);
    return QString();
#else
    const QFileInfo info(path);
    if (info.isSymLink())
        return VniToUnicode(texts::kFileIsLink);
    if (info.exists() && !info.isFile())
        return VniToUnicode(texts::kNotAFile);
    return QString();
#endif
}

QString SaveFileBytes(const QString& path, const QByteArray& bytes)
{
    QString failure = SaveTargetProblem(path);
    if (!failure.isEmpty())
        return failure;
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            failure = file.errorString();
        } else {
            // A write the disk cuts short is written on: the next one fails
            // with the system's reason, which the short one does not give.
            qint64 done = 0;
            while (done < bytes.size()) {
                const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
                if (n <= 0)
                    break;
                done += n;
            }
            // A failure while the buffered bytes go out shows only in
            // flush(); commit() would still rename the short file into place.
            if (done != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
                failure = file.errorString();
                file.cancelWriting();
            } else if (!file.commit()) {
                failure = file.errorString();
            }
        }
    }
    // The new file is gone again: whether the bytes would fit now says
    // whether the disk was full.
    if (!failure.isEmpty() && NoRoomFor(path, bytes.size())) {
        const QString full = VniToUnicode(texts::kDiskFull);
        failure = failure == QLatin1String("Unknown error") ? full : full + QStringLiteral(" (") + failure + QLatin1Char(')');
    }
    return failure;
}
