/*
 * Moves a FakeClock straight to the deadline instead of waiting, leaves other clocks alone, then
 * gives Qt's pending events one pass.
 */
#include "sim/fake_time.h"

#include <QCoreApplication>

void FakeEventPump::processPending()
{
    ++passes;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void FakeEventPump::waitUntil(Clock& clock, double deadline)
{
    if (auto* fake = dynamic_cast<FakeClock*>(&clock)) {
        const double left = deadline - fake->now();
        if (left > 0)
            fake->advance(left);
    }
    processPending();
}
