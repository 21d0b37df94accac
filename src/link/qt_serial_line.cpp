#include "link/qt_serial_line.h"

#include "link/device_node.h"
#include "link/port_holder.h"

#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// Why QSerialPort could not open `device`. Qt gives one error for a node this
// user may not open and for one that another program holds (its lock file,
// or the device opened exclusively); the node's permissions tell them apart.
SerialPort::OpenFailure Classify(QSerialPort::SerialPortError error, const QString& device)
{
    using Failure = SerialPort::OpenFailure;
    switch (error) {
    case QSerialPort::PermissionError:
        return DeviceNodeRefusesUs(device) ? Failure::PermissionDenied : Failure::Busy;
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ResourceError:
    case QSerialPort::UnknownError:
        // A node without a device behind it (ENODEV, ENXIO, EIO): unplugged.
        return DeviceNodeExists(device) ? Failure::Gone : Failure::NoDevice;
    default:
        return Failure::Other;
    }
}

#ifdef Q_OS_UNIX
// Makes the open device this program's alone, whatever path reached it: the
// lock file QSerialPort makes is named after the path, so a program that
// came through a /dev/serial/by-id link would not see it. An exclusive flock
// on the device itself is seen by every program that takes one (another
// Corvena, and many terminals); TIOCEXCL refuses any other open of the
// terminal to programs without the right to override it. False when another
// program holds the flock.
bool TakeDevice(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EWOULDBLOCK)
        return false;
    ::ioctl(fd, TIOCEXCL);  // best effort, as is a device that takes no flock
    return true;
}
#endif

} // namespace

QtSerialLine::QtSerialLine(PortMap map, QObject* parent)
    : QtSerialLine(std::make_shared<PortMap>(std::move(map)), parent)
{
}

QtSerialLine::QtSerialLine(std::shared_ptr<PortMap> map, QObject* parent) : SerialPort(parent), map_(std::move(map))
{
    port_.setReadBufferSize(kReadBufferBytes);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialLine::onError);
}

QtSerialLine::~QtSerialLine()
{
    close();
}

bool QtSerialLine::open(int portNumber)
{
    close();
    number_ = portNumber;
    problem_ = {};
    lowLatency_ = LowLatency::NotAsked;
    const QString device = map_->deviceFor(portNumber);
    device_ = device.isEmpty() ? map_->lastDeviceFor(portNumber) : device;
    if (device.isEmpty()) {
        error_ = QStringLiteral("no device for port %1").arg(portNumber);
        problem_ = {OpenFailure::NoDevice, map_->lastDeviceFor(portNumber), QString()};
        return false;
    }
    port_.setPortName(device);
    port_.setBaudRate(QSerialPort::Baud57600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1: %2").arg(device, port_.errorString());
        problem_.kind = Classify(port_.error(), device);
        problem_.device = device;
        if (problem_.kind == OpenFailure::PermissionDenied)
            problem_.group = DeviceNodeGroupThatMayOpen(device);
        if (problem_.kind == OpenFailure::Busy)
            findHolder(device);
        return false;
    }
#ifdef Q_OS_UNIX
    if (!TakeDevice(static_cast<int>(port_.handle()))) {
        port_.close();
        error_ = QStringLiteral("%1: %2").arg(device, qt_error_string(EWOULDBLOCK));
        problem_.kind = OpenFailure::Busy;
        problem_.device = device;
        findHolder(device);
        return false;
    }
#endif
    error_.clear();
    lowLatency_ = requestLowLatency_ ? requestLowLatency_(static_cast<int>(port_.handle())) : LowLatency::NotAsked;
    // Pseudo-terminals have no modem lines; that is not a failure of the port.
    port_.setRequestToSend(false);
    port_.setDataTerminalReady(false);
    port_.clearError();
    return true;
}

void QtSerialLine::close()
{
    if (!port_.isOpen())
        return;
    if (lowLatency_ == LowLatency::Granted)
        ReleaseLowLatency(static_cast<int>(port_.handle()));
#ifdef Q_OS_UNIX
    // The terminal stays exclusive while anyone still has it open; the next
    // program to open it must not find it so.
    ::ioctl(static_cast<int>(port_.handle()), TIOCNXCL);
#endif
    port_.close();
}

void QtSerialLine::findHolder(const QString& device)
{
    // A lock file first: it names its program even when that program runs
    // as another user, whose descriptors stay hidden.
    const SerialLockFile lock = ReadSerialLockFile(device);
    problem_.holder = lock.holder;
    if (problem_.holder.isEmpty())
        problem_.holder = ProgramHoldingDevice(device);
    if (problem_.holder.isEmpty() && lock.stale)
        problem_.lockFile = lock.path;
}

void QtSerialLine::setLowLatencyRequest(LowLatencyRequest request)
{
    requestLowLatency_ = std::move(request);
}

bool QtSerialLine::isOpen() const
{
    return port_.isOpen();
}

bool QtSerialLine::send(const QByteArray& bytes)
{
    if (!port_.isOpen()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("port %1 is not open").arg(number_);
        return false;
    }
#ifdef Q_OS_UNIX
    // Straight to the device while nothing waits in QSerialPort's own buffer:
    // one system call, no write notifier armed and no event loop woken for it.
    qsizetype done = 0;
    if (port_.bytesToWrite() == 0) {
        const int fd = static_cast<int>(port_.handle());
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                loseLine(qt_error_string(errno));  // a bridge unplugged
                return false;
            } else {
                break;  // the device is full for now
            }
        }
    }
    // What the device cannot take yet waits, in order, in QSerialPort's
    // buffer, which writes it as the device drains (here when it has room
    // now, else in the event loop and in the waits for received bytes). A
    // full device is not a failure.
    if (done < bytes.size()) {
        if (port_.write(bytes.constData() + done, bytes.size() - done) != bytes.size() - done) {
            error_ = port_.errorString();
            return false;
        }
        port_.waitForBytesWritten(0);
    }
    return port_.isOpen();
#else
    if (port_.write(bytes) != bytes.size()) {
        error_ = port_.errorString();
        return false;
    }
    port_.flush();
    return port_.isOpen();
#endif
}


QByteArray QtSerialLine::takeReceived()
{
    if (!port_.isOpen())
        return QByteArray();
    // What the event loop already read into QSerialPort's buffer came
    // first; the rest is read from the device itself, without blocking, one
    // system call a take and none of QSerialPort's work per character.
    QByteArray got = port_.bytesAvailable() > 0 ? port_.readAll() : QByteArray();
#ifdef Q_OS_UNIX
    const int fd = static_cast<int>(port_.handle());
    char chunk[4096];
    while (got.size() < kReadBufferBytes) {
        const ssize_t n = ::read(fd, chunk, size_t(std::min<qint64>(sizeof chunk, kReadBufferBytes - got.size())));
        if (n > 0) {
            got.append(chunk, n);
            if (size_t(n) < sizeof chunk)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            loseLine(qt_error_string(errno));  // a bridge unplugged
            break;
        }
        break;  // nothing more now
    }
#else
    got += port_.readAll();
#endif
    return got;
}

bool QtSerialLine::waitForReceived(int milliseconds)
{
    if (!port_.isOpen())
        return false;
    if (port_.bytesAvailable() > 0)
        return true;
#ifdef Q_OS_UNIX
    // Bytes QSerialPort still holds to write go out in its own wait.
    if (port_.bytesToWrite() == 0) {
        pollfd p{static_cast<int>(port_.handle()), POLLIN, 0};
        const timespec limit{milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
        int n;
        do
            n = ::ppoll(&p, 1, &limit, nullptr);
        while (n < 0 && errno == EINTR);
        // A terminal hung up (a bridge unplugged, the other end of a
        // pseudo-terminal closed) reads as an empty end of file for ever:
        // it is gone.
        if (n > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            loseLine(QStringLiteral("the device hung up"));
            return false;
        }
        return n > 0;
    }
#endif
    return port_.waitForReadyRead(milliseconds);
}

void QtSerialLine::rest(double seconds)
{
#ifdef Q_OS_UNIX
    // The rest ends when the characters are there, not up to the default
    // 50 us of timer slack later: a read takes a rest every unit.
    static thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
    (void)precise;
#endif
    if (seconds <= 0)
        return;
    const timespec t{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    ::nanosleep(&t, nullptr);
}

bool QtSerialLine::canRunBaud(int baud) const
{
    return baud == kBaseBaud || QSerialPortInfo::standardBaudRates().contains(qint32(baud));
}

bool QtSerialLine::setBaudRate(int baud)
{
    if (!port_.isOpen() || !canRunBaud(baud))
        return false;
    if (port_.baudRate() == baud)
        return true;
    // What was written still leaves at the old rate.
    port_.waitForBytesWritten(100);
#ifdef Q_OS_UNIX
    ::tcdrain(static_cast<int>(port_.handle()));
#endif
    const bool ok = port_.setBaudRate(qint32(baud)) && port_.baudRate() == baud;
    if (!ok)
        port_.setBaudRate(QSerialPort::Baud57600);
    port_.clearError();
    return ok;
}

int QtSerialLine::baudRate() const
{
    return port_.isOpen() ? int(port_.baudRate()) : kBaseBaud;
}

void QtSerialLine::setRts(bool on)
{
    if (port_.isOpen()) {
        port_.setRequestToSend(on);
        port_.clearError();
    }
}

void QtSerialLine::setDtr(bool on)
{
    if (port_.isOpen()) {
        port_.setDataTerminalReady(on);
        port_.clearError();
    }
}

void QtSerialLine::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
        break;
    default:
        return; // time-outs and unsupported modem-line requests are not failures
    }
    if (!port_.isOpen())
        return;
    loseLine(port_.errorString());
}

void QtSerialLine::loseLine(const QString& reason)
{
    error_ = reason;
    close();
    emit lost();
}
