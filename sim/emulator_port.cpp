/*
 * Stands in for a serial port by handing sent bytes straight to an emulated programmer and
 * fetching its answers by clock time. send() feeds the emulator with the current time; pull()
 * moves what is due into rx_, from which takeReceived() and waitForReceived() serve the host.
 * Bytes reach the emulator only while the port is open and its number is among the programmer
 * ports; on other ports they are merely recorded. Opens, sent bytes and modem line changes are
 * logged up to fixed limits.
 */
#include "sim/emulator_port.h"

#include <chrono>
#include <cmath>
#include <thread>

EmulatorPort::EmulatorPort(Clock& clock, EmulatorKnobs knobs, QObject* parent)
    : SerialPort(parent),
      own_(std::make_unique<ProgrammerEmulator>(std::move(knobs))),
      emulator_(own_.get()),
      clock_(clock)
{
}

EmulatorPort::EmulatorPort(ProgrammerEmulator& emulator, Clock& clock, QObject* parent)
    : SerialPort(parent), emulator_(&emulator), clock_(clock)
{
}

EmulatorPort::~EmulatorPort() = default;

bool EmulatorPort::open(int portNumber)
{
    if (open_)
        close();
    // Set even when the open then fails, so portNumber() and deviceName() refer to the port last
    // asked for.
    number_ = portNumber;
    bool ok = false;
    problem_ = {};
    if (lineDown_) {
        error_ = QStringLiteral("port %1: the device is not present (line down)").arg(portNumber);
        problem_.kind = OpenFailure::NoDevice;
    } else if (!existing_.count(portNumber)) {
        error_ = QStringLiteral("port %1 does not exist").arg(portNumber);
        problem_.kind = OpenFailure::NoDevice;
    } else {
        ok = true;
    }
    if (openAttempts_.size() < kMaxRecords)
        openAttempts_.push_back({portNumber, ok});
    if (!ok)
        return false;
    error_.clear();
    open_ = true;
    baud_ = kBaseBaud;
    emulator_->setHostBaud(baud_);
    rts_ = false;
    dtr_ = false;
    rx_.clear();
    return true;
}

QString EmulatorPort::deviceName() const
{
    const auto it = deviceNames_.find(number_);
    return it == deviceNames_.end() ? QString() : it->second;
}

void EmulatorPort::close()
{
    if (!open_)
        return;
    // What the programmer had still to say is lost with the line.
    if (talksToProgrammer())
        emulator_->lineClosed(clock_.now());
    // Cleared after the emulator is told, because talksToProgrammer() is false once open_ is.
    open_ = false;
    rx_.clear();
}

bool EmulatorPort::send(const QByteArray& bytes)
{
    if (!open_) {
        // An earlier reason, such as a removed device, is kept rather than overwritten by this
        // general one.
        if (error_.isEmpty())
            error_ = QStringLiteral("port %1 is not open").arg(number_);
        return false;
    }
    totalSent_ += bytes.size();
    QByteArray& record = sent_[number_];
    if (record.size() < kMaxSentRecord)
        record.append(bytes.left(kMaxSentRecord - record.size()));
    if (talksToProgrammer())
        emulator_->feed(bytes, clock_.now());
    return true;
}

void EmulatorPort::pull()
{
    if (!talksToProgrammer())
        return;
    const QByteArray due = emulator_->takeOutput(clock_.now());
    // takeOutput() has already removed the bytes from the emulator, so what does not fit is lost
    // and counted: with 65530 bytes held and 10 due, 6 are kept and 4 dropped.
    const qsizetype room = kReceiveBufferLimit - rx_.size();
    if (due.size() > room)
        dropped_ += due.size() - room;
    if (room > 0)
        rx_.append(due.left(room));
}

QByteArray EmulatorPort::takeReceived()
{
    if (!open_)
        return {};
    pull();
    QByteArray out;
    out.swap(rx_);
    return out;
}

void EmulatorPort::moveClockTo(double time)
{
    const double left = time - clock_.now();
    if (left <= 0)
        return;
    if (auto* fake = dynamic_cast<FakeClock*>(&clock_)) {
        fake->advance(left);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(left));
    // A sleep can end a hair early on some clocks: never return before time.
    while (clock_.now() < time)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

bool EmulatorPort::waitForReceived(int milliseconds)
{
    const double start = clock_.now();
    // A negative wait counts as zero, which still collects what is due now.
    const double end = start + std::max(0, milliseconds) / 1000.0;
    pull();
    if (!rx_.isEmpty())
        return true;
    if (talksToProgrammer()) {
        // Jumping to the first due byte lets the wait end early; output due after the deadline
        // leaves the full wait to run.
        const std::optional<double> due = emulator_->nextOutputTime();
        if (due && *due <= end) {
            moveClockTo(*due);
            pull();
            if (!rx_.isEmpty())
                return true;
        }
    }
    moveClockTo(end);
    pull();
    return !rx_.isEmpty();
}

bool EmulatorPort::canRunBaud(int baud) const
{
    return baud == kBaseBaud || baud == 500000 || baud == 1000000;
}

bool EmulatorPort::setBaudRate(int baud)
{
    if (!open_ || !canRunBaud(baud))
        return false;
    baud_ = baud;
    emulator_->setHostBaud(baud);
    return true;
}

void EmulatorPort::setRts(bool on)
{
    if (!open_)
        return;
    rts_ = on;
    if (lineChanges_.size() < kMaxRecords)
        lineChanges_.push_back({'R', on, totalSent_, clock_.now()});
}

void EmulatorPort::setDtr(bool on)
{
    if (!open_)
        return;
    dtr_ = on;
    if (lineChanges_.size() < kMaxRecords)
        lineChanges_.push_back({'D', on, totalSent_, clock_.now()});
}

void EmulatorPort::closeLine()
{
    if (lineDown_)
        return;
    lineDown_ = true;
    const bool wasOpen = open_;
    // lineDown_ is already set and lost() comes last, so a slot run by the signal finds the port
    // closed, the error text in place and a new open() refused.
    close();
    error_ = QStringLiteral("port %1: the device was removed").arg(number_);
    if (wasOpen)
        emit lost();
}

void EmulatorPort::lineBack()
{
    lineDown_ = false;
}

QByteArray EmulatorPort::sentOn(int port) const
{
    const auto it = sent_.find(port);
    return it == sent_.end() ? QByteArray() : it->second;
}
