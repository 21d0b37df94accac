#pragma once
#include <QString>
#include <QStringList>

// Port numbers 1 to 20 mapped onto the serial devices of the platform.
//
// CORVENA_PORTS, a ':'-separated list of device paths, overrides the default
// order: port n is entry n, and an empty or missing entry is a port that fails
// to open. Without it, USB bridges (/dev/ttyUSB*, then /dev/ttyACM*, each in
// numeric order) come first, then the other serial ports the platform lists.
// On Windows port n is COMn.
class PortMap {
public:
    static constexpr int kPortCount = 20;

    explicit PortMap(QStringList devices) : devices_(std::move(devices)) {}
    // From CORVENA_PORTS, or the platform's ports.
    static PortMap fromEnvironment();
    // The default order for a given list of device paths (for tests).
    static QStringList defaultOrder(const QStringList& platformDevices);

    // The device of port n (1-based); empty when the port has none.
    QString deviceFor(int portNumber) const;
    const QStringList& devices() const { return devices_; }

private:
    QStringList devices_;
};
