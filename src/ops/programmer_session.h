#pragma once
#include "base/chip_config.h"
#include "ops/chip_selection.h"
#include "base/data_buffer.h"
#include "ops/progress_display.h"
#include "ops/session_control.h"
#include "base/session_state.h"
#include "ops/user_questions.h"
#include "link/link.h"
#include "ops/operation_context.h"
#include "ops/operation_result.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One session with the programmer, the same under the window and the command
// line: the records every operation shares (the image, the chip's
// configuration bytes, the working fields), the link to the programmer, the
// connection handshake, and operations run one at a time with the result of
// each. A file handed over from outside waits here until nothing runs.
//
// The front end plays the roles (the chip selection, the progress display,
// the questions to the user, and the reconnecting) and attaches them once,
// before anything runs; the port, the clock and the event pump are lent.
class ProgrammerSession {
public:
    struct Roles {
        ChipSelection& selection;
        ProgressDisplay& progress;
        UserQuestions& questions;
        SessionControl& control;
    };
    using Operation = std::function<void(OperationContext&)>;

    ProgrammerSession(SerialPort& port, Clock& clock, EventPump& pump);
    ~ProgrammerSession();
    ProgrammerSession(const ProgrammerSession&) = delete;
    ProgrammerSession& operator=(const ProgrammerSession&) = delete;

    // The roles, and how long the programmer may stay silent in a wait
    // without a limit of its own before the user is asked whether to stop
    // (none: never asked).
    void attach(Roles roles, std::optional<double> silenceSeconds);

    // Runs `operation` as a click of its button does (RunOperation): not
    // while another operation or the handshake runs (nullopt then).
    // Anything else it throws reaches the caller, with the session idle.
    std::optional<OperationResult> run(const Operation& operation);
    // The connection handshake now; false when one already runs.
    bool connect();

    bool running() const { return running_; }
    // An operation or the handshake runs: the front end takes no commands.
    bool busy() const;
    // Called whenever busy() may have changed (an operation or a handshake
    // began or ended), for the front end to follow.
    void setBusyObserver(std::function<void()> observer) { busyObserver_ = std::move(observer); }

    // A program file handed over from outside, to load once nothing runs;
    // a later one replaces one still waiting.
    void setPendingFile(const QString& path) { pendingFile_ = path; }
    const QString& pendingFile() const { return pendingFile_; }
    QString takePendingFile();

    SessionState& state() { return state_; }
    DataBuffer& buffer() { return buffer_; }
    const DataBuffer& buffer() const { return buffer_; }
    ChipConfig& chipConfig() { return chipConfig_; }
    FuseSelection& fuses() { return fuses_; }
    Link& link() { return link_; }
    SerialPort& port() { return link_.port(); }
    // The context the operations run with; attach() first.
    OperationContext& context() { return *context_; }

private:
    SessionState state_;
    DataBuffer buffer_;
    ChipConfig chipConfig_;
    FuseSelection fuses_;
    Link link_;
    std::unique_ptr<OperationContext> context_;
    bool running_ = false;
    bool connecting_ = false;
    std::function<void()> busyObserver_;
    QString pendingFile_;
};
