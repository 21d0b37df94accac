/*
 * Gives devices port numbers and keeps those numbers steady while devices come and go. Each
 * refresh puts the listed devices in default order, builds a new table from the current one and
 * from the last holder of each number, then replaces the current one. A live map's two lists
 * always have kPortCount entries; a fixed map's have as many as it was given, so the lookups check
 * the size too.
 */
#include "link/port_map.h"

#include "link/platform_ports.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Sort key of a device path: its prefix, then the number at its end.
std::pair<QString, int> numericKey(const QString& path)
{
    // "/dev/ttyUSB10" splits into "/dev/ttyUSB" and 10, so it sorts after ttyUSB2, which plain
    // text order would put behind it.
    static const QRegularExpression tail(QStringLiteral("^(.*?)(\\d+)$"));
    const auto m = tail.match(path);
    if (!m.hasMatch())
        return {path, -1};
    return {m.captured(1), m.captured(2).toInt()};
}

bool isUsbBridge(const QString& path, const char* prefix)
{
    return path.section(QLatin1Char('/'), -1).startsWith(QLatin1String(prefix));
}

} // namespace

// lastHolder_ copies the member, not the moved-from parameter, which relies on devices_ being
// declared first.
PortMap::PortMap(QStringList devices) : devices_(std::move(devices)), lastHolder_(devices_)
{
}

PortMap PortMap::Live(Lister lister)
{
    PortMap map;
    map.lister_ = std::move(lister);
    // Both lists need their full size before refresh(), which indexes them by port.
    map.devices_ = QStringList(kPortCount, QString());
    map.lastHolder_ = map.devices_;
    map.refresh();
    return map;
}

QStringList PortMap::defaultOrder(const QStringList& platformDevices)
{
    QStringList usb, acm, other;
    for (const QString& d : platformDevices) {
        if (d.trimmed().isEmpty())
            continue;
        if (isUsbBridge(d, "ttyUSB"))
            usb << d;
        else if (isUsbBridge(d, "ttyACM"))
            acm << d;
        else
            other << d;
    }
    auto byNumber = [](const QString& a, const QString& b) { return numericKey(a) < numericKey(b); };
    std::sort(usb.begin(), usb.end(), byNumber);
    std::sort(acm.begin(), acm.end(), byNumber);
    std::sort(other.begin(), other.end(), byNumber);
    QStringList all = usb + acm + other;
    // A repeated newcomer would otherwise take two numbers in refresh().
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
    return Live(PlatformPorts());
#endif
}

void PortMap::refresh()
{
    if (!lister_)
        return;
    const QStringList present = defaultOrder(lister_());
    QStringList numbered(kPortCount, QString());
    QStringList waiting;  // present, without a number yet
    for (const QString& device : present) {
        const qsizetype kept = devices_.indexOf(device);
        // Free entries are "" and defaultOrder drops blank paths, so a match is a real device.
        if (kept >= 0)
            numbered[kept] = device;
        else
            waiting << device;
    }
    // Devices that come back take the number they had, when it is free.
    for (auto it = waiting.begin(); it != waiting.end();) {
        const qsizetype had = lastHolder_.indexOf(*it);
        if (had >= 0 && numbered[had].isEmpty()) {
            numbered[had] = *it;
            it = waiting.erase(it);
        } else {
            ++it;
        }
    }
    // Newcomers: the lowest number that no absent device claims, else the
    // lowest free one; past twenty devices the rest go without.
    const auto claimed = [&](qsizetype i) {
        // With ttyUSB0 gone from port 1 and the other numbers free, a new ttyUSB1 gets port 2. A
        // present device claims nothing here, so returning devices must be placed before
        // newcomers.
        return !lastHolder_[i].isEmpty() && !present.contains(lastHolder_[i]);
    };
    for (const QString& device : waiting) {
        qsizetype slot = -1;
        for (qsizetype i = 0; i < kPortCount && slot < 0; ++i)
            if (numbered[i].isEmpty() && !claimed(i))
                slot = i;
        for (qsizetype i = 0; i < kPortCount && slot < 0; ++i)
            if (numbered[i].isEmpty())
                slot = i;
        if (slot < 0)
            break;
        numbered[slot] = device;
    }
    // Only filled entries are written, so an absent device keeps its claim until another device
    // takes its number.
    for (qsizetype i = 0; i < kPortCount; ++i)
        if (!numbered[i].isEmpty())
            lastHolder_[i] = numbered[i];
    devices_ = numbered;
}

QString PortMap::deviceFor(int portNumber) const
{
    if (!inRange(portNumber) || portNumber > devices_.size())
        return QString();
    return devices_.at(portNumber - 1).trimmed();
}

QString PortMap::lastDeviceFor(int portNumber) const
{
    if (!inRange(portNumber) || portNumber > lastHolder_.size())
        return QString();
    return lastHolder_.at(portNumber - 1).trimmed();
}

int PortMap::numberOf(const QString& device) const
{
    if (device.trimmed().isEmpty())
        return 0;
    // Entries of a fixed map are stored untrimmed, hence the trimming here; a device listed twice
    // reports its lowest number.
    for (qsizetype i = 0; i < devices_.size() && i < kPortCount; ++i)
        if (devices_[i].trimmed() == device.trimmed())
            return int(i) + 1;
    return 0;
}
