#pragma once
#include "link/clock.h"
#include "link/serial_port.h"
#include "base/session_state.h"

#include <QByteArray>
#include <functional>
#include <stdexcept>

// The user chose to stop an operation that waited on a silent programmer.
struct OperationStopped : std::runtime_error {
    OperationStopped() : std::runtime_error("operation stopped by the user") {}
};
// The port failed underneath an operation (device removed, write error).
struct PortLost : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The receive step, the timed waits and the sending of bytes, shared by the
// handshake and every operation. One thread; nothing here spins a core: a poll
// that finds nothing blocks on the port for a few milliseconds before it
// returns, so the next poll finds what arrived meanwhile.
class Link {
public:
    Link(SerialPort& port, Clock& clock, EventPump& pump, SessionState& state);

    SerialPort& port() { return port_; }
    Clock& clock() { return clock_; }
    EventPump& pump() { return pump_; }
    SessionState& state() { return state_; }

    // ReadReply: one pass of pending window events, then everything received
    // so far, spaces trimmed from both ends, into replyText. Outside the
    // handshake a port that is no longer open (it vanished underneath the
    // wait) throws PortLost: it would otherwise read "nothing yet" for ever.
    void readReply();
    // The busy form: no window events (except to keep the window painted
    // while a programmer stays silent for a while).
    void readReplyBusy();

    // Sends bytes; throws PortLost when the port is gone or the write fails.
    void send(const QByteArray& bytes);
    void sendByte(int value);
    void setRts(bool on);
    void setDtr(bool on);

    // Processes window events until `seconds` have passed.
    void wait(double seconds);
    void halfSecondPause() { wait(0.5); }
    void processEvents() { pump_.processPending(); }

    // Silence watchdog for the waits that have no limit of their own: when a
    // poll finds nothing and nothing was sent or received for `limitSeconds`,
    // `askStop` is called; true throws OperationStopped, false waits on.
    // Without a handler (or with watch off) polls never ask.
    void setSilenceHandler(std::function<bool()> askStop, double limitSeconds);
    double silenceLimit() const { return silenceLimit_; }
    // Turns the watchdog on for the unbounded waits of an operation.
    void setWatchSilence(bool on);
    bool watchingSilence() const { return watch_; }
    // Marks "now" as the last moment the programmer was heard from.
    void noteActivity();

    // While a handshake runs its probes' answers are read as they come. At any
    // other time, answers to earlier probes ("OK", the programmer answers each
    // "T" once, in order, before anything else) are dropped from the front of
    // what is taken: the answer to the handshake's last "T" may arrive after
    // the handshake ended and must never be read as part of an operation's
    // reply. No reply of an operation starts with "OK" (hex text, "Y", "N",
    // "E", "NOK"; "OKN" without its "OK" is "N", which means the same).
    void setHandshakeMode(bool on);

    // Slice a poll blocks on the port when it found nothing.
    static constexpr int kIdleSliceMs = 4;

private:
    void take();
    QByteArray withoutProbeAnswers(QByteArray received);
    void idleAfterEmptyPoll();

    SerialPort& port_;
    Clock& clock_;
    EventPump& pump_;
    SessionState& state_;
    std::function<bool()> askStop_;
    double silenceLimit_ = 8.0;
    bool watch_ = false;
    double lastActivity_ = 0;
    double lastPaint_ = 0;
    bool handshakeMode_ = false;
    bool halfProbeAnswer_ = false;  // an "O" taken, its "K" still to come
};

// Sets watch-silence for a scope and puts back the previous setting.
class SilenceWatch {
public:
    explicit SilenceWatch(Link& link, bool on = true) : link_(link), was_(link.watchingSilence())
    {
        link_.setWatchSilence(on);
        link_.noteActivity();
    }
    ~SilenceWatch() { link_.setWatchSilence(was_); }
    SilenceWatch(const SilenceWatch&) = delete;
    SilenceWatch& operator=(const SilenceWatch&) = delete;
private:
    Link& link_;
    bool was_;
};
