#include "buffer/production_log.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QByteArray Joined(const QList<QByteArray>& fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += fields[i];
    }
    return line + "\r\n";
}

QString Failed(const QString& path, const QString& why)
{
    return VniToUnicode(texts::kProductionLogFailed).arg(path, why);
}

// Every byte of `bytes` onto the open file, however the writes split.
#ifdef Q_OS_UNIX
bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
#endif

} // namespace

QByteArray CsvField(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    QByteArray quoted = utf8;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

QByteArray ProductionLogHeader()
{
    return Joined({"time", "chip", "file", "crc32", "serial", "result"});
}

QByteArray ProductionLogLine(const ProductionLogEntry& entry)
{
    // The time with its offset from UTC, whatever zone it was taken in.
    const QDateTime time = entry.time.toOffsetFromUtc(entry.time.offsetFromUtc());
    return Joined({CsvField(time.toString(Qt::ISODate)), CsvField(entry.chip), CsvField(entry.file),
                   QByteArray::number(entry.crc32, 16).toUpper().rightJustified(8, '0'),
                   entry.serial ? QByteArray::number(*entry.serial) : QByteArray(), CsvField(entry.result)});
}

QString AppendProductionLog(const QString& path, const ProductionLogEntry& entry)
{
    const QByteArray line = ProductionLogLine(entry);
#ifdef Q_OS_UNIX
    // Opened without following a link and without waiting on a FIFO; what
    // was opened is checked, not what the name showed a moment before.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP)
            return Failed(path, VniToUnicode(texts::kFileIsLink));
        return Failed(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failed(path, VniToUnicode(texts::kNotAFile));
    }
    const QByteArray bytes = st.st_size == 0 ? ProductionLogHeader() + line : line;
    const bool written = WriteAll(fd, bytes);
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        return Failed(path, QString::fromLocal8Bit(std::strerror(written ? errno : savedErrno)));
    return QString();
#else
    const QFileInfo info(path);
    if (info.isSymLink())
        return Failed(path, VniToUnicode(texts::kFileIsLink));
    if (info.exists() && !info.isFile())
        return Failed(path, VniToUnicode(texts::kNotAFile));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return Failed(path, file.errorString());
    const QByteArray bytes = file.size() == 0 ? ProductionLogHeader() + line : line;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Failed(path, file.errorString());
    return QString();
#endif
}
