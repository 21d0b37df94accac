#pragma once
#include "link/clock.h"

#include <functional>

// How an operation hands the programmer back: the connection handshake at
// once, or a little later. A later one runs in the first wait that passes
// its time (an operation that goes on waiting after it took its end, as the
// lock's pause before it identifies the chip does, sees the handshake
// there), or else once the session is idle again.
class Reconnection {
public:
    // A later reconnect runs this long after it was asked for.
    static constexpr double kDelay = 0.1;

    // `handshake` runs the connection handshake; `pendingChanged` hears when
    // a reconnect starts or stops waiting.
    Reconnection(Clock& clock, std::function<void()> handshake, std::function<void(bool)> pendingChanged)
        : clock_(clock), handshake_(std::move(handshake)), pendingChanged_(std::move(pendingChanged))
    {
    }

    // The handshake now.
    void now() { handshake_(); }
    // The handshake kDelay from now; asked again, the time stays.
    void later()
    {
        if (pending_)
            return;
        due_ = clock_.now() + kDelay;
        setPending(true);
    }
    // No reconnect waits any more (the handshake succeeded, or an operation
    // began and talks to the programmer itself). Told also when none waited.
    void cancel()
    {
        pending_ = false;
        if (pendingChanged_)
            pendingChanged_(false);
    }

    bool pending() const { return pending_; }
    double due() const { return due_; }

    // The handshake runs now (while it does, no wait starts another).
    bool handshakeRunning() const { return handshakeRunning_; }
    void setHandshakeRunning(bool running) { handshakeRunning_ = running; }

    // Runs the waiting reconnect if its time has come.
    void runIfDue()
    {
        if (pending_ && !handshakeRunning_ && clock_.now() >= due_)
            handshake_();
    }

private:
    void setPending(bool pending)
    {
        if (pending == pending_)
            return;
        pending_ = pending;
        if (pendingChanged_)
            pendingChanged_(pending);
    }

    Clock& clock_;
    std::function<void()> handshake_;
    std::function<void(bool)> pendingChanged_;
    bool pending_ = false;
    bool handshakeRunning_ = false;
    double due_ = 0;
};

// The session's event pump: the one it was lent, and the reconnect that
// waits, run by the first wait that passes its time. The reconnect runs in
// this pump's own code, not in an event handler, so whatever the handshake
// throws reaches the operation's caller.
class ReconnectingPump final : public EventPump {
public:
    ReconnectingPump(EventPump& inner, Reconnection& reconnection) : inner_(inner), reconnection_(reconnection) {}

    void processPending() override { inner_.processPending(); }
    void waitUntil(Clock& clock, double deadline) override
    {
        if (reconnection_.pending() && !reconnection_.handshakeRunning() && reconnection_.due() < deadline) {
            inner_.waitUntil(clock, reconnection_.due());
            reconnection_.runIfDue();
        }
        inner_.waitUntil(clock, deadline);
    }

private:
    EventPump& inner_;
    Reconnection& reconnection_;
};
