#include "buffer/production_log.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString SystemReason(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return VniToUnicode(texts::kDiskFull);
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every byte of `bytes` onto the open file, however the writes split; the
// number written.
qsizetype WriteAll(int fd, const QByteArray& bytes, int& error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return done;
        }
        done += n;
    }
    return done;
}

// The advisory lock of every program that logs here, for one line.
class LineLock {
public:
    explicit LineLock(int fd) : fd_(fd)
    {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~LineLock() { ::flock(fd_, LOCK_UN); }
    LineLock(const LineLock&) = delete;
    LineLock& operator=(const LineLock&) = delete;

private:
    int fd_;
};

} // namespace

QByteArray CsvField(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (!utf8.isEmpty() && QByteArrayView("=+-@\t\r").contains(utf8.front()))
        utf8.prepend('\'');
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    QByteArray quoted = utf8;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

QByteArray ProductionLogHeader()
{
    return Joined({"time", "chip", "file", "crc32", "serial", "result", "device"});
}

QByteArray ProductionLogLine(const ProductionLogEntry& entry)
{
    // The time with its offset from UTC, whatever zone it was taken in.
    const QDateTime time = entry.time.toOffsetFromUtc(entry.time.offsetFromUtc());
    return Joined({CsvField(time.toString(Qt::ISODate)), CsvField(entry.chip), CsvField(entry.file),
                   QByteArray::number(entry.crc32, 16).toUpper().rightJustified(8, '0'),
                   entry.serial ? QByteArray::number(*entry.serial) : QByteArray(), CsvField(entry.result),
                   CsvField(entry.device)});
}

ProductionLogFile::ProductionLogFile(QString path) : path_(std::move(path)) {}

ProductionLogFile::~ProductionLogFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString ProductionLogFile::open()
{
    if (fd_ >= 0)
        return QString();
    // Opened without following a link and without waiting on a FIFO; what
    // was opened is checked, not what the name showed a moment before.
    const int fd = ::open(QFile::encodeName(path_).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP)
            return Failed(path_, VniToUnicode(texts::kFileIsLink));
        if (errno == EISDIR)
            return Failed(path_, VniToUnicode(texts::kNotAFile));
        return Failed(path_, SystemReason(errno));
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failed(path_, VniToUnicode(texts::kNotAFile));
    }
#ifdef FALLOC_FL_KEEP_SIZE
    // Room for the line, set aside on the disk without making the file any
    // longer: a full disk is found now, not after the chip.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, st.st_size, kRoomBytes) != 0 && (errno == ENOSPC || errno == EDQUOT)) {
        const int error = errno;
        ::close(fd);
        return Failed(path_, SystemReason(error));
    }
#endif
    fd_ = fd;
    return QString();
}

QString ProductionLogFile::append(const ProductionLogEntry& entry)
{
    if (const QString problem = open(); !problem.isEmpty())
        return problem;
    const LineLock lock(fd_);
    struct stat st{};
    if (::fstat(fd_, &st) != 0)
        return Failed(path_, SystemReason(errno));
    const QByteArray bytes = st.st_size == 0 ? ProductionLogHeader() + ProductionLogLine(entry) : ProductionLogLine(entry);
    int error = 0;
    const qsizetype written = WriteAll(fd_, bytes, error);
    if (written == bytes.size())
        return QString();
    // Part of a line would run into the next one: it goes again.
    if (written > 0 && ::ftruncate(fd_, st.st_size) != 0)
        return Failed(path_, SystemReason(errno));
    return Failed(path_, SystemReason(error));
}

QString AppendProductionLog(const QString& path, const ProductionLogEntry& entry)
{
    ProductionLogFile log(path);
    return log.append(entry);
}
