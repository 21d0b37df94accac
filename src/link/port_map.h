#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Port numbers 1 to 20 mapped onto the serial devices of the platform.
//
// A live map lists the devices again at every refresh(), so a bridge plugged
// in at any time gets a number. A device that stays present keeps its number.
// One that goes away frees its number but keeps a claim on it: when it comes
// back under the same path it gets that number again, unless a newcomer
// needed it because every other number was taken. New devices take the
// lowest free numbers (numbers nobody claims first), in the default order:
// USB bridges (ttyUSB*, then ttyACM*, each in numeric order), then the other
// serial ports the platform lists.
//
// CORVENA_PORTS, a ':'-separated list of device paths, fixes the map
// instead: port n is entry n, an empty or missing entry is a port that fails
// to open, and refresh() changes nothing. On Windows port n is COMn.
class PortMap {
public:
    static constexpr int kPortCount = 20;
    using Lister = std::function<QStringList()>;

    // A fixed map: port n is entry n.
    explicit PortMap(QStringList devices);
    // A live map over the devices `lister` names, numbered at once.
    static PortMap Live(Lister lister);
    // From CORVENA_PORTS, or live over the platform's ports.
    static PortMap fromEnvironment();
    // The default order for a given list of device paths.
    static QStringList defaultOrder(const QStringList& platformDevices);

    bool live() const { return bool(lister_); }
    // Lists the devices again (a live map only).
    void refresh();

    // The device of port n (1-based); empty when the port has none now.
    QString deviceFor(int portNumber) const;
    // The device port n last stood for, present or not; empty when none.
    QString lastDeviceFor(int portNumber) const;
    // The port number of a device now present; 0 when it has none.
    int numberOf(const QString& device) const;
    // Entry n-1: the device of port n now ("" when the port has none).
    const QStringList& devices() const { return devices_; }

private:
    PortMap() = default;
    static bool inRange(int portNumber) { return portNumber >= 1 && portNumber <= kPortCount; }

    Lister lister_;
    QStringList devices_;     // entry n-1: the device of port n now ("" when free)
    QStringList lastHolder_;  // entry n-1: the device port n last stood for
};
