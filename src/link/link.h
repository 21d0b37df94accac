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
// The programmer answered a command with "E" (it does not serve the chip of
// the frame, or the chip does not answer it) and ended the command there.
struct CommandRefused : std::runtime_error {
    CommandRefused() : std::runtime_error("the programmer refused the command") {}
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

    // A wait that takes answers one by one: polls (with window events, or
    // busy) until `accepts` takes replyText, then notes the answer accepted.
    enum class Poll { WithEvents, Busy };
    void awaitReply(Poll poll, const std::function<bool(const QByteArray&)>& accepts);

    // The binary answers of a block transfer: one poll (as readReply or
    // readReplyBusy), returning what arrived as it came, spaces and all.
    // `answerStart`: nothing of the answer has come yet, so earlier probes'
    // answers and an identification are taken from its front first.
    QByteArray readRaw(Poll poll, bool answerStart);

    // Sends bytes; throws PortLost when the port is gone or the write fails.
    void send(const QByteArray& bytes);
    void sendByte(int value);
    // The modem lines, set as asked, except for a programmer that named
    // itself (its answer to "Y", see below): such a programmer never has them
    // changed once its port is open (on a board that resets from DTR, a
    // change would reset it). While the first answer to "Y" on a port may
    // still come (kIdentityWindow after it was sent, or after the last
    // character of an identification that has begun), the first change
    // waits for it; the bytes that come meanwhile stay for the next reads.
    void setRts(bool on);
    void setDtr(bool on);

    // "Y" was sent: the programmer may answer with its identification, a
    // text between "{" and "}" (at most kMaxIdentity characters of printable
    // ASCII). Wherever it comes in what is received, before any other
    // answer, it is taken out and kept; it never reaches a reply.
    void identificationAsked();
    // The port was opened afresh: who answers on it is not known yet.
    void forgetProgrammer();
    // Nothing was sent on the port since it was opened: what it received
    // so far answers nothing of ours (bytes the last program on the device
    // left unread, a board's bridge passing on what it still held). The
    // handshake drops them before its first probe.
    bool lineUnspoken() const { return unspoken_; }
    void lineSpoken() { unspoken_ = false; }
    // Waits (at most kIdentityWindow, without window events) until the
    // first answer to "Y" on this port came or cannot come any more.
    void awaitIdentification();
    // Takes what has arrived without waiting, keeping all but an
    // identification for the next reads.
    void collectIdentification();
    // The identification, without its braces; empty while none was given.
    const QString& programmerIdentity() const { return identity_; }
    bool programmerNamed() const { return !identity_.isEmpty(); }
    // Transfers move in blocks (block_protocol.h) with a programmer that
    // named a protocol that has them, unless protocol 1 is asked for
    // (to compare, or to find a fault).
    bool blockTransfers() const;
    void setClassicProtocol(bool on) { classicProtocol_ = on; }
    // The serial clock the programmer said it programs the chip at (its
    // answer to "S" after an identification), in kHz; 0 when not known.
    int serialClockKhz() const { return serialClockKhz_; }
    void setSerialClockKhz(int khz) { serialClockKhz_ = khz; }
    bool classicProtocol() const { return classicProtocol_; }
    // The fastest line rate to agree with a programmer that offers faster
    // ones (SerialPort::kBaseBaud keeps the line at 57600). Protocol 1 keeps
    // it there too.
    void setMaxBaud(int baud) { maxBaud_ = baud; }
    int maxBaud() const { return classicProtocol_ ? SerialPort::kBaseBaud : maxBaud_; }
    static constexpr double kIdentityWindow = 0.05;
    static constexpr int kMaxIdentity = 80;

    // The time `count` characters take on the line at its rate, passed
    // without looking at the port (SerialPort::rest).
    void restForCharacters(int count);

    // Processes window events until `seconds` have passed.
    void wait(double seconds);
    void halfSecondPause() { wait(0.5); }
    void processEvents() { pump_.processPending(); }

    // An interruption (interruption.h) ends a poll with OperationStopped unless
// a transfer is open.
//
// Silence watchdog for the waits that have no limit of their own. It
    // counts from the last byte sent or the last answer a wait accepted:
    // bytes that no wait accepts (noise, stray or stale acknowledgements) do
    // not hold it off, so a programmer that keeps talking nonsense is treated
    // like one that says nothing. When a poll starts and that time has
    // reached `limitSeconds`, `askStop` is called; true throws
    // OperationStopped, false waits on (the time counts afresh). Without a
    // handler (or with watch off) polls never ask.
    void setSilenceHandler(std::function<bool()> askStop, double limitSeconds);
    double silenceLimit() const { return silenceLimit_; }
    // Turns the watchdog on for the unbounded waits of an operation.
    void setWatchSilence(bool on);
    bool watchingSilence() const { return watch_; }
    // The wait took the reply in replyText as an answer (awaitReply does
    // this itself; a wait that gathers pieces notes each piece it keeps).
    void acceptAnswer() { noteActivity(); }
    // Marks "now" as the last moment the exchange moved on.
    void noteActivity();

    // While a handshake runs its probes' answers are read as they come. At any
    // other time, answers to earlier probes ("OK", the programmer answers each
    // "T" once, in order, before anything else) are dropped from the front of
    // what is taken: the answer to the handshake's last "T" may arrive after
    // the handshake ended and must never be read as part of an operation's
    // reply. No reply of an operation starts with "OK" (hex text, "Y", "N",
    // "E", "NOK"; "OKN" without its "OK" is "N", which means the same).
    void setHandshakeMode(bool on);
    // Takes and drops what waits in the receive buffer, without waiting. A
    // lone "O" at its end is the start of a probe's answer whose "K" is still
    // on the line: that "K" is dropped from the next take.
    void discardReceived();

    // A command whose data the programmer takes byte by byte ("B", "H", "D")
    // is open from its frame until the programmer has had its last byte or
    // ended the command itself ("E", a failed erase). While one is open an
    // interruption does not end a wait (see interruption.h). Left open (the
    // operation stopped or failed half way), the next handshake first sends
    // nothing until the programmer has given up on it (settleOpenTransfer).
    //
    // While one is open a mark for the device stays in the runtime folder
    // (transfer_mark.h): a program that ends inside the transfer leaves it
    // for the next one.
    void setTransferOpen(bool open);
    bool transferOpen() const { return transferOpen_; }
    // Sends nothing, taking and dropping whatever arrives, until
    // kProgrammerGivesUpSeconds have passed since the last byte sent, so
    // that a programmer left inside a transfer has abandoned it; then the
    // transfer counts as closed. Returns at once when none is open.
    void settleOpenTransfer();
    // The same wait for a transfer another program left open on this
    // programmer (its mark is there): from now, since that program sent
    // nothing after it ended. Returns at once without a mark.
    void settleTransferLeftByOthers();
    // The programmer abandons a command whose data phase sees no byte for
    // 3 s; a little more, for the line and the host's own timing.
    static constexpr double kProgrammerGivesUpSeconds = 3.5;

    // Slice a poll blocks on the port when it found nothing.
    static constexpr int kIdleSliceMs = 4;

private:
    void take();
    // What was received, without leading spaces, the identification and
    // (outside the handshake) the answers to earlier probes.
    QByteArray withoutProbeAnswers(QByteArray received);
    QByteArray received();
    bool leavesModemLines();
    void answerSeen();
    void askIfSilentTooLong();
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
    bool transferOpen_ = false;
    double lastSent_ = -1e300;
    QByteArray held_;               // received, not yet read
    bool identityExpected_ = false; // "Y" sent, its answer not seen yet
    bool inIdentity_ = false;       // a "{" taken, its "}" still to come
    bool firstAnswerPending_ = false;  // the first "Y" of this port: answer unknown
    bool decided_ = false;             // that answer came, or its time passed
    double identityAskedAt_ = 0;
    double identityHeardAt_ = 0;
    bool sawPortOpen_ = false;
    bool unspoken_ = true;
    QByteArray identityText_;
    QString identity_;
    bool classicProtocol_ = false;
    int maxBaud_ = 1000000;
    int serialClockKhz_ = 0;
};

// Reads probe answers as they come (Link::setHandshakeMode) for a scope.
class HandshakeModeScope {
public:
    explicit HandshakeModeScope(Link& link) : link_(link) { link_.setHandshakeMode(true); }
    ~HandshakeModeScope() { link_.setHandshakeMode(false); }
    HandshakeModeScope(const HandshakeModeScope&) = delete;
    HandshakeModeScope& operator=(const HandshakeModeScope&) = delete;
private:
    Link& link_;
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
