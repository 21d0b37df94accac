#pragma once
#include "link/clock.h"

// Time for tests and benchmarks that must not wait for real: a clock that
// moves only when told to, and an event pump whose waits move it.

class FakeClock final : public Clock {
public:
    double now() override { return t_; }
    void advance(double seconds) { t_ += seconds; }
private:
    double t_ = 1000.0;
};

// Each wait advances a FakeClock to its deadline and runs one pass of
// pending events.
class FakeEventPump final : public EventPump {
public:
    void processPending() override;
    void waitUntil(Clock& clock, double deadline) override;
    int passes = 0;
};
