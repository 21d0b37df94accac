#pragma once
#include "base/chip_config.h"
#include "base/data_buffer.h"
#include "base/session_state.h"
#include "link/link.h"
#include "ops/chip_selection.h"
#include "ops/front_end.h"
#include "ops/operation_context.h"
#include "ops/operation_result.h"
#include "ops/reconnection.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <set>
#include <memory>
#include <optional>

// One session with the programmer, the same under the window and the command
// line: the records every operation shares (the image, the chip selection,
// the chip's configuration bytes, the working fields), the link to the
// programmer, the connection handshake and the reconnects after operations,
// and operations run one at a time with the result of each. A file handed
// over from outside waits here until nothing runs.
//
// The front end shows the session's events and answers its questions; it is
// attached once, before anything runs. The port, the clock and the event
// pump are lent.
class ProgrammerSession {
public:
    using Operation = std::function<void(OperationContext&)>;

    ProgrammerSession(SerialPort& port, Clock& clock, EventPump& pump);
    ~ProgrammerSession();
    ProgrammerSession(const ProgrammerSession&) = delete;
    ProgrammerSession& operator=(const ProgrammerSession&) = delete;

    // The front end, and how long the programmer may stay silent in a wait
    // without a limit of its own before the user is asked whether to stop
    // (none: never asked).
    void attach(FrontEnd& front, std::optional<double> silenceSeconds);

    // Runs `operation` as a click of its button does (RunOperation): not
    // while another operation or the handshake runs (nullopt then).
    // Anything else it throws reaches the caller, with the session idle.
    std::optional<OperationResult> run(const Operation& operation);
    // The connection handshake now; false when one already runs.
    bool connect();

    // A reconnect the last operation left waiting runs by itself in the
    // session's waits; with the idle timer on (a front end with an event
    // loop) it also runs once its time comes while nothing else runs.
    void setIdleReconnect(bool on) { idleReconnect_ = on; }
    bool reconnectPending() const { return reconnection_.pending(); }
    // Waits for the reconnect that is pending, if any, and runs it (a front
    // end without the idle timer, once an operation has ended).
    void settle();

    bool running() const { return running_; }
    bool connecting() const { return reconnection_.handshakeRunning(); }
    // An operation or the handshake runs: the front end takes no commands.
    bool busy() const { return running_ || connecting(); }
    // Neither busy nor waiting to reconnect: the user can give commands.
    bool ready() const { return !busy() && !reconnectPending(); }
    // Called whenever ready() may have changed, for the front end to follow.
    void setReadyObserver(std::function<void()> observer) { readyObserver_ = std::move(observer); }

    // A program file handed over from outside, to load once nothing runs;
    // a later one replaces one still waiting.
    void setPendingFile(const QString& path) { pendingFile_ = path; }
    const QString& pendingFile() const { return pendingFile_; }
    QString takePendingFile();

    SessionState& state() { return state_; }
    DataBuffer& buffer() { return buffer_; }
    const DataBuffer& buffer() const { return buffer_; }
    ChipSelection& selection() { return selection_; }
    const ChipSelection& selection() const { return selection_; }
    ChipConfig& chipConfig() { return chipConfig_; }
    FuseSelection& fuses() { return fuses_; }
    Link& link() { return link_; }
    SerialPort& port() { return link_.port(); }
    Reconnection& reconnection() { return reconnection_; }
    // The context the operations run with; attach() first.
    OperationContext& context() { return *context_; }

private:
    void handshake();
    // After a handshake: the fastest line both ends can run, once the
    // programmer has named itself.
    void agreeLineRate();
    void tellReady();
    // Shows the programmer's identification once the link has it.
    void showProgrammer();

    SessionState state_;
    DataBuffer buffer_;
    ChipConfig chipConfig_;
    FuseSelection fuses_;
    ChipSelection selection_{state_};
    Clock& clock_;
    EventPump& lentPump_;
    Reconnection reconnection_;
    ReconnectingPump pump_{lentPump_, reconnection_};
    Link link_;
    std::unique_ptr<OperationContext> context_;
    FrontEnd* front_ = nullptr;
    bool running_ = false;
    bool idleReconnect_ = false;
    QTimer idleTimer_;
    // After a handshake, the identification is looked for once the
    // programmer has had time to give it, if nothing else read it.
    QTimer identityTimer_;
    QString shownIdentity_;
    // Devices whose line did not carry a faster rate: told once, and kept
    // at 57600 from then on.
    std::set<QString> slowLines_;
    std::function<void()> readyObserver_;
    QString pendingFile_;
};
