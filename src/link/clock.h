#pragma once

// A steady clock in seconds. Waits measure with it, so they end after their
// duration whatever the time of day (midnight included).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() = 0;
};

class SteadyClock final : public Clock {
public:
    double now() override;
};

// "Process pending window events", and waiting with events processed.
class EventPump {
public:
    virtual ~EventPump() = default;
    // One pass over the events that are pending now.
    virtual void processPending() = 0;
    // Processes events until `clock` is past `deadline`, sleeping in between
    // (never spinning a core).
    virtual void waitUntil(Clock& clock, double deadline) = 0;
};

// The application's event loop.
// A pass over pending events polls every source of the loop; transfers ask
// for one at every unit, thousands a second. Passes closer together than
// kMinPassGap are skipped: nobody sees or clicks faster than that.
class QtEventPump final : public EventPump {
public:
    static constexpr double kMinPassGap = 0.002;  // seconds

    void processPending() override;
    void waitUntil(Clock& clock, double deadline) override;

private:
    SteadyClock clock_;
    double lastPass_ = -1.0;
};
