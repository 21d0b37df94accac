#include "link/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cmath>

double SteadyClock::now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void QtEventPump::processPending()
{
    const double now = clock_.now();
    if (lastPass_ >= 0 && now - lastPass_ >= 0 && now - lastPass_ < kMinPassGap)
        return;
    lastPass_ = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::waitUntil(Clock& clock, double deadline)
{
    // A nested event loop that sleeps until the deadline: timers, repaints and
    // port notifications run, and no core spins while waiting.
    for (;;) {
        const double left = deadline - clock.now();
        if (left <= 0)
            break;
        QEventLoop loop;
        QTimer::singleShot(std::max(1, static_cast<int>(std::ceil(left * 1000.0))), Qt::PreciseTimer,
                           &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
