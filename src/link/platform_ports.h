#pragma once
#include <QString>
#include <QStringList>

// The serial devices of this machine, for a live PortMap.

// The nodes of USB bridges in `dir` (ttyUSB*, ttyACM*), as paths.
QStringList UsbSerialNodes(const QString& dir);

// Every serial device the platform offers now: the nodes of USB bridges in
// /dev, listed afresh at each call (a bridge whose node exists but that the
// enumeration does not name yet still counts), and the ports the platform's
// enumeration names. The enumeration takes tens of milliseconds, so it runs
// again only when the set of /dev/tty* nodes changed; listing /dev costs a
// fraction of one.
class PlatformPorts {
public:
    QStringList operator()();

private:
    QStringList ttyNodes_;
    QStringList enumerated_;
    bool listed_ = false;
};
