/*
 * Joins two views of the machine's serial devices: a directory read made at each call, and a
 * slower QSerialPortInfo enumeration kept between calls. The sorted tty names from the directory
 * read serve both to pick out the USB bridges and to tell whether the kept enumeration is out of
 * date.
 */
#include "link/platform_ports.h"

#include <QDir>
#include <QSerialPortInfo>

#include <cstring>

#ifndef Q_OS_WIN
#include <dirent.h>
#endif

namespace {

// The names in `dir` that start with one of `prefixes`, sorted.
QStringList NamesStartingWith(const QString& dir, std::initializer_list<const char*> prefixes)
{
    QStringList names;
#ifndef Q_OS_WIN
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return names;
    while (const dirent* entry = ::readdir(d)) {
        for (const char* prefix : prefixes) {
            if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0) {
                names << QFile::decodeName(entry->d_name);
                break;
            }
        }
    }
    ::closedir(d);
#else
    Q_UNUSED(dir);
    Q_UNUSED(prefixes);
#endif
    // readdir promises no order, and PlatformPorts compares whole lists: unsorted, a mere
    // reshuffle would look like a change and run the enumeration again.
    names.sort();
    return names;
}

// The paths of the USB bridges' nodes among `names` in `dir`.
QStringList UsbPaths(const QString& dir, const QStringList& names)
{
    QStringList paths;
    const QDir d(dir);
    for (const QString& name : names)
        if (name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM")))
            paths << d.filePath(name);
    return paths;
}

} // namespace

QStringList UsbSerialNodes(const QString& dir)
{
    return UsbPaths(dir, NamesStartingWith(dir, {"ttyUSB", "ttyACM"}));
}

QStringList PlatformPorts::operator()()
{
    const QString dev = QStringLiteral("/dev");
    const QStringList nodes = NamesStartingWith(dev, {"tty"});
    // listed_ forces the first enumeration even when there are no tty nodes, where two empty lists
    // would compare equal.
    if (!listed_ || nodes != ttyNodes_) {
        listed_ = true;
        ttyNodes_ = nodes;
        enumerated_.clear();
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            enumerated_ << info.systemLocation();
    }
    // A bridge named by both sources stands here twice; PortMap::defaultOrder drops the repeat.
    return UsbPaths(dev, nodes) + enumerated_;
}
