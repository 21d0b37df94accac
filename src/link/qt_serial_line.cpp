#include "link/qt_serial_line.h"

QtSerialLine::QtSerialLine(PortMap map, QObject* parent) : SerialPort(parent), map_(std::move(map))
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
    const QString device = map_.deviceFor(portNumber);
    if (device.isEmpty()) {
        error_ = QStringLiteral("no device for port %1").arg(portNumber);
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
        return false;
    }
    error_.clear();
    // Pseudo-terminals have no modem lines; that is not a failure of the port.
    port_.setRequestToSend(false);
    port_.setDataTerminalReady(false);
    port_.clearError();
    return true;
}

void QtSerialLine::close()
{
    if (port_.isOpen())
        port_.close();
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
    if (port_.write(bytes) != bytes.size()) {
        error_ = port_.errorString();
        return false;
    }
    port_.flush();
    return port_.isOpen();
}

QByteArray QtSerialLine::takeReceived()
{
    if (!port_.isOpen())
        return QByteArray();
    // Pull in what the device holds now without entering the event loop.
    if (port_.bytesAvailable() < kReadBufferBytes)
        port_.waitForReadyRead(0);
    return port_.readAll();
}

bool QtSerialLine::waitForReceived(int milliseconds)
{
    if (!port_.isOpen())
        return false;
    if (port_.bytesAvailable() > 0)
        return true;
    return port_.waitForReadyRead(milliseconds);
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
    error_ = port_.errorString();
    port_.close();
    emit lost();
}
