#pragma once
#include "link/clock.h"

class CliConsole;

// The event pump of the command line's link: the application's event loop,
// and Timer1's tick. The window's Timer1 ticks during an operation's waits
// once the operation has taken its end (the lock's pause before it identifies
// the chip, the write's chained steps), and its handshake runs there; the
// command line's operations see the same, in the same order on the line. The
// tick runs in this pump's own code, not in an event handler, so whatever the
// handshake throws reaches the operation's caller.
class Timer1Pump final : public EventPump {
public:
    explicit Timer1Pump(CliConsole& console) : console_(console) {}

    void processPending() override;
    void waitUntil(Clock& clock, double deadline) override;

private:
    void tickIfDue(Clock& clock);

    CliConsole& console_;
    QtEventPump events_;
};
