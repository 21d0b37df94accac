#include "cli/timer1_pump.h"

#include "cli/cli_console.h"
#include "ops/connect_handshake.h"

void Timer1Pump::tickIfDue(Clock& clock)
{
    // A handshake running already (this tick's, or the operation's own) is
    // never started twice; on success it stops Timer1.
    if (console_.timer1Armed() && clock.now() >= console_.timer1Due() && !HandshakeRunning())
        console_.connectHandshake();
}

void Timer1Pump::processPending()
{
    events_.processPending();
}

void Timer1Pump::waitUntil(Clock& clock, double deadline)
{
    if (console_.timer1Armed() && !HandshakeRunning() && console_.timer1Due() < deadline) {
        events_.waitUntil(clock, console_.timer1Due());
        tickIfDue(clock);
    }
    events_.waitUntil(clock, deadline);
}
