#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

// The few port operations the program relies on. Ports are numbered 1 to 20;
// the line opens at 57600 baud, 8 data bits, no parity, 1 stop bit, no flow
// control, RTS and DTR off; a programmer that offers a faster rate may agree
// one with the host afterwards (setBaudRate).
class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    virtual bool open(int portNumber) = 0;  // false when the port cannot be opened
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int portNumber() const = 0;     // the number last opened (or asked for)
    // The device behind portNumber(): the one open, or the one the last open
    // tried (for a number without a device now: the one it last stood for);
    // "" when none is known. On Windows it is "COMn" itself.
    virtual QString deviceName() const = 0;

    // Sends the bytes at once, in order. False when the port is not open or
    // the write failed (a bridge unplugged).
    virtual bool send(const QByteArray& bytes) = 0;
    // Every byte received since the last take; empty when nothing arrived.
    virtual QByteArray takeReceived() = 0;
    // Blocks without processing window events until received bytes can be
    // taken or the time is up. True when bytes are waiting.
    virtual bool waitForReceived(int milliseconds) = 0;

    // The line's rate (57600 when opened). Whether `baud` can be asked of
    // this port at all, and asking it: false when the port refused it (the
    // rate stays as it was). Ports without a rate of their own run 57600 only.
    static constexpr int kBaseBaud = 57600;
    virtual bool canRunBaud(int baud) const { return baud == kBaseBaud; }
    virtual bool setBaudRate(int baud) { return baud == kBaseBaud; }
    virtual int baudRate() const { return kBaseBaud; }

    // Lets `seconds` pass without taking or watching received bytes: the
    // rest of an answer coming at the line's pace then wakes the program
    // once, not once a character. Ports without a line of their own return
    // at once.
    virtual void rest(double /*seconds*/) {}

    virtual void setRts(bool on) = 0;
    virtual void setDtr(bool on) = 0;

    // A human-readable reason for the last failure ("" when none).
    virtual QString errorText() const = 0;

    // Why the last open() failed.
    enum class OpenFailure {
        None,              // it opened
        NoDevice,          // no device behind that number (not plugged in, never was)
        PermissionDenied,  // the device is there; this user may not open it
        Busy,              // the device is there; another program holds it
        Gone,              // the device node is there; the device behind it is not
        Other,             // anything else (errorText() says what)
    };
    struct OpenProblem {
        OpenFailure kind = OpenFailure::None;
        QString device;    // the device path (for NoDevice: the one the number last stood for)
        QString group;     // PermissionDenied: the group that may open the node ("" when no group may)
        QString holder = QString();    // Busy: the program holding it, "corvena-cli (pid 1234)", when known
        QString lockFile = QString();  // Busy: a lock file nobody holds any more that blocks the port
    };
    virtual OpenProblem openProblem() const = 0;

    // Lists the platform's ports again, so that the next open finds devices
    // plugged in since. A device that stayed keeps its number. Ports without
    // a platform list do nothing.
    virtual void refreshPorts() {}

signals:
    // The open port failed underneath the program (device removed, I/O error).
    void lost();
};
