/*
 * Hands out the serial numbers of a run from a state file shared between programs. SerialState's
 * take, giveBack and setNext each hold a StateLock from before the read until after the write, so
 * no other program using the lock can change the state in between. ReadSerialState and
 * WriteSerialState take no lock themselves. peek does not either, so its answer may be out of date
 * by the next take.
 */
#include "buffer/serial_state.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/file_read.h"
#include "buffer/file_save.h"
#include "buffer/serial_number.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString Say(const char* stored)
{
    return VniToUnicode(stored);
}

// The state file's lock, held for one read and write of the state: an
// exclusive flock on a lock file beside it, which stays there. The system lets
// go of it when its holder ends, however it ends, so a program killed while it
// held the lock never leaves the others waiting.
class StateLock {
public:
    explicit StateLock(const QString& statePath)
    {
        const QByteArray path = QFile::encodeName(statePath + QStringLiteral(".lock"));
        // O_NOFOLLOW refuses a link in the lock file's place. O_CLOEXEC matters because a flock
        // belongs to the open file: a started program that inherited it would keep the lock after
        // this one closed it.
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        QDeadlineTimer until(kSerialLockWaitMs);
        for (;;) {
            // Tried without blocking and repeated every 10 ms, because a blocking flock has no
            // time limit.
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                // Who holds it, for a program that finds it held.
                const QByteArray holder = QCoreApplication::applicationName().toUtf8() + ' ' + QByteArray::number(::getpid()) + '\n';
                // The holder's name serves only the message in problem(), so a failed write
                // changes nothing: the lock is held either way.
                if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, holder.constData(), size_t(holder.size()), 0) < 0) {
                }
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error_ = errno;
                return;
            }
            // Leaves error_ at 0 with the file open, which is how problem() tells a lock held
            // elsewhere from a failure.
            if (until.hasExpired())
                return;
            QThread::msleep(10);
        }
    }
    ~StateLock()
    {
        // The file is not removed: another program could then create and lock a new one of that
        // name while a third still held the old.
        if (fd_ >= 0)
            ::close(fd_);  // lets go of the lock
    }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    bool held() const { return held_; }
    // Why it was not taken (ready to show).
    QString problem(const QString& statePath) const
    {
        if (fd_ >= 0 && error_ == 0) {
            char holder[128] = {};
            const ssize_t n = ::pread(fd_, holder, sizeof holder - 1, 0);
            return Say(texts::kSerialStateHeld).arg(statePath, QString::fromUtf8(holder, n > 0 ? int(n) : 0).trimmed());
        }
        return Say(texts::kSerialStateUnwritable)
            .arg(statePath, Say(error_ == EACCES || error_ == EPERM || error_ == EROFS ? texts::kSerialLockNoPermission
                                                                                        : texts::kSerialLockFailed));
    }

private:
    int fd_ = -1;
    int error_ = 0;
    bool held_ = false;
};

} // namespace

SerialStateRead ReadSerialState(const QString& path)
{
    SerialStateRead result;
    // exists() follows links and is false for one that leads nowhere. The second test keeps such a
    // link from passing as a missing file, for which peek() would offer the start number.
    if (!QFile::exists(path) && !QFileInfo(path).isSymLink())
        return result;
    result.exists = true;
    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, why)) {
        result.error = Say(texts::kSerialStateUnreadable).arg(path, why);
        return result;
    }
    const WholeFile whole = ReadWholeFile(file, kSerialStateMaxBytes);
    if (whole.status == WholeFile::Status::Failed) {
        result.error = Say(texts::kSerialStateUnreadable).arg(path, file.errorString());
        return result;
    }
    QByteArray line = whole.bytes;
    // One LF and then one CR may go, so "42\r\n" reads as 42; a second line break stays in and is
    // refused as no digit.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    std::optional<quint64> next;
    // The prefix is tested here because ParseSerialNumberText would read it as hexadecimal.
    if (whole.status == WholeFile::Status::Read && !line.isEmpty() && !line.startsWith("0x") && !line.startsWith("0X"))
        next = ParseSerialNumberText(QString::fromLatin1(line), kSerialStateMax);
    if (!next) {
        result.error = Say(texts::kSerialStateBad).arg(path);
        return result;
    }
    result.next = next;
    return result;
}

QString WriteSerialState(const QString& path, quint64 next)
{
    const QString failure = SaveFileBytes(path, QByteArray::number(next) + '\n');
    if (failure.isEmpty())
        return QString();
    return Say(texts::kSerialStateUnwritable).arg(path, failure);
}

SerialState::SerialState(QString path, std::optional<quint64> start, quint64 step)
    : path_(std::move(path)), start_(start), step_(step)
{
}

SerialStateRead SerialState::peek() const
{
    SerialStateRead read = ReadSerialState(path_);
    if (!read.exists) {
        // exists stays false, so a caller can tell the start number from one read out of the file.
        read.next = start_;
        if (!start_)
            read.error = Say(texts::kSerialStateMissing).arg(path_);
    }
    return read;
}

SerialTake SerialState::take(const std::function<QString(quint64)>& problem)
{
    SerialTake taken;
    // Lives until take returns, so the lock covers the read, the check and the write.
    const StateLock lock(path_);
    if (!lock.held()) {
        taken.error = lock.problem(path_);
        return taken;
    }
    const SerialStateRead read = peek();
    if (!read.next) {
        taken.error = read.error;
        return taken;
    }
    const quint64 number = *read.next;
    // The check runs with the lock held. It must not call take, giveBack or setNext on this state:
    // each opens the lock file anew and would wait for this very lock until the time ran out.
    if (const QString why = problem ? problem(number) : QString(); !why.isEmpty()) {
        taken.error = why;
        return taken;
    }
    // ReadSerialState refuses a number above kSerialStateMax, so a state that a step would carry
    // past it is not written.
    if (step_ > kSerialStateMax - number) {
        taken.error = Say(texts::kSerialStateBad).arg(path_);
        return taken;
    }
    // Written before the number is handed out: a state that cannot be kept
    // stops the chip before anything reaches it.
    if (const QString failure = WriteSerialState(path_, number + step_); !failure.isEmpty()) {
        taken.error = failure;
        return taken;
    }
    taken.number = number;
    return taken;
}

bool SerialState::giveBack(quint64 number)
{
    const StateLock lock(path_);
    if (!lock.held())
        return false;
    // Read directly and not through peek(), so a missing file is not filled in with the start
    // number. With step 1 and number 41, the state must still be 42; if it is 43, somebody has 42
    // already and 41 stays skipped.
    const SerialStateRead read = ReadSerialState(path_);
    if (!read.next || *read.next != number + step_)
        return false;
    return WriteSerialState(path_, number).isEmpty();
}

QString SerialState::setNext(quint64 next)
{
    const StateLock lock(path_);
    if (!lock.held())
        return lock.problem(path_);
    const SerialStateRead read = ReadSerialState(path_);
    // An unreadable state is not overwritten, since the number it held is unknown. A missing file
    // gives no error here, and the typed number then creates it.
    if (!read.error.isEmpty())
        return read.error;
    if (read.next && next < *read.next)
        return Say(texts::kSerialStateBackwards).arg(next).arg(*read.next).arg(path_);
    if (read.next && next == *read.next)
        return QString();
    return WriteSerialState(path_, next);
}
