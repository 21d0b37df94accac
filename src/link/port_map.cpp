#include "link/port_map.h"

#include <QDir>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

// Sort key of a device path: its prefix, then the number at its end.
std::pair<QString, int> numericKey(const QString& path)
{
    static const QRegularExpression tail(QStringLiteral("^(.*?)(\\d+)$"));
    const auto m = tail.match(path);
    if (!m.hasMatch())
        return {path, -1};
    return {m.captured(1), m.captured(2).toInt()};
}

bool isUsbBridge(const QString& path, const char* prefix)
{
    return path.startsWith(QLatin1String(prefix));
}

} // namespace

QStringList PortMap::defaultOrder(const QStringList& platformDevices)
{
    QStringList usb, acm, other;
    for (const QString& d : platformDevices) {
        if (isUsbBridge(d, "/dev/ttyUSB"))
            usb << d;
        else if (isUsbBridge(d, "/dev/ttyACM"))
            acm << d;
        else
            other << d;
    }
    auto byNumber = [](const QString& a, const QString& b) { return numericKey(a) < numericKey(b); };
    std::sort(usb.begin(), usb.end(), byNumber);
    std::sort(acm.begin(), acm.end(), byNumber);
    std::sort(other.begin(), other.end(), byNumber);
    QStringList all = usb + acm + other;
    all.removeDuplicates();
    return all;
}

PortMap PortMap::fromEnvironment()
{
    if (qEnvironmentVariableIsSet("CORVENA_PORTS"))
        return PortMap(qEnvironmentVariable("CORVENA_PORTS").split(QLatin1Char(':')));
#ifdef Q_OS_WIN
    QStringList com;
    for (int n = 1; n <= kPortCount; ++n)
        com << QStringLiteral("COM%1").arg(n);
    return PortMap(com);
#else
    QStringList found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        found << info.systemLocation();
    // Bridges that the port enumeration misses (no udev information).
    const QDir dev(QStringLiteral("/dev"));
    for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System))
        found << dev.filePath(name);
    return PortMap(defaultOrder(found));
#endif
}

QString PortMap::deviceFor(int portNumber) const
{
    if (portNumber < 1 || portNumber > kPortCount || portNumber > devices_.size())
        return QString();
    return devices_.at(portNumber - 1).trimmed();
}
