/*
 * Opens a path only if it is a regular file, and reads a device to its end within a size limit.
 * Opening reports failure through a reason text, reading through the status of the result. The
 * reader takes the expected size in one buffer first, then goes on in pieces until a read returns
 * nothing.
 */
#include "buffer/file_read.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Piece read when the size is unknown or the file grew.
constexpr qint64 kPiece = 16 * 1024;
} // namespace

bool OpenRegularFile(QFile& file, const QString& path, QString& why)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, so the type check below
    // gets its turn. An open interrupted by a signal is tried again.
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = qt_error_string(errno);
        return false;
    }
    // Checking the descriptor rather than the path examines the very file that was opened, even if
    // the path is replaced meanwhile.
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = VniToUnicode(texts::kNotAFile);
        return false;
    }
    // Reads of a regular file wait as they always do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    // On success the QFile takes over closing the descriptor; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        why = file.errorString();
        return false;
    }
    return true;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        why = VniToUnicode(texts::kNotAFile);
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    return true;
#endif
}

WholeFile ReadWholeFile(QIODevice& file, qint64 limit)
{
    WholeFile result;
    // Drops what was read so far, so a failed result carries no partial content.
    const auto fail = [&result](WholeFile::Status status) {
        result.status = status;
        result.bytes = QByteArray();
        return result;
    };
    // A sequential device has no usable size, so it starts from 0 and is read wholly by the piece
    // loop.
    const qint64 known = file.isSequential() ? 0 : file.size() - file.pos();
    if (known > limit)
        return fail(WholeFile::Status::TooLarge);

    result.bytes = QByteArray(qsizetype(qMax<qint64>(known, 0)), Qt::Uninitialized);
    qint64 got = 0;
    while (got < result.bytes.size()) {
        const qint64 n = file.read(result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0)
            return fail(WholeFile::Status::Failed);
        if (n == 0)
            break;  // shorter than it said
        got += n;
    }
    // Cuts off the uninitialized tail when the file ended early.
    result.bytes.truncate(qsizetype(got));

    char piece[kPiece];
    // Runs for files of known size too, where it confirms the end or picks up growth.
    for (;;) {
        const qint64 n = file.read(piece, kPiece);
        if (n < 0)
            return fail(WholeFile::Status::Failed);
        if (n == 0)
            break;
        // Tested before appending, so the result stays within the limit; exactly limit bytes are
        // accepted.
        if (result.bytes.size() + n > limit)
            return fail(WholeFile::Status::TooLarge);
        result.bytes.append(piece, qsizetype(n));
    }
    return result;
}
