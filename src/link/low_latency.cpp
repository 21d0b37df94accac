/*
 * Switches one flag, ASYNC_LOW_LATENCY, by reading the driver's settings, changing that bit and
 * writing them all back, so the other fields return as they were read. QtSerialLine releases only
 * after Granted, which leaves a mode that was AlreadyOn untouched.
 */
#include "link/low_latency.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

LowLatency RequestLowLatency(int fd)
{
#ifdef Q_OS_LINUX
    if (fd < 0)
        return LowLatency::NotAsked;
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0)
        return LowLatency::Refused;
    if (info.flags & ASYNC_LOW_LATENCY)
        return LowLatency::AlreadyOn;
    info.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &info) != 0)
        return LowLatency::Refused;
    return LowLatency::Granted;
#else
    Q_UNUSED(fd);
    return LowLatency::NotAsked;
#endif
}

void ReleaseLowLatency(int fd)
{
#ifdef Q_OS_LINUX
    serial_struct info{};
    // Order matters: the flags mean something only after TIOCGSERIAL has filled info.
    if (fd < 0 || ::ioctl(fd, TIOCGSERIAL, &info) != 0 || !(info.flags & ASYNC_LOW_LATENCY))
        return;
    info.flags &= ~ASYNC_LOW_LATENCY;
    ::ioctl(fd, TIOCSSERIAL, &info);
#else
    Q_UNUSED(fd);
#endif
}
