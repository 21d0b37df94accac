#pragma once
#include "link/link.h"

// After a handshake: moves the line to the fastest rate the programmer
// offers (link/line_rate.h) that the port can run.
// Nothing is tried for a programmer that offers none or while protocol 1 was
// asked for. Both ends are at the same rate afterwards, whatever the line
// did: a rate that got no answer leaves both at 57600 (the programmer by its
// own window, or by the host's next character), and no other is tried then.
struct LineRateOutcome {
    int baud = SerialPort::kBaseBaud;  // the line's rate now
    int failedBaud = 0;                // a rate tried and not heard at (0: none)
};
LineRateOutcome AgreeLineRate(Link& link);
