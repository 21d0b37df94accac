#pragma once
#include "buffer/image_checksums.h"
#include "buffer/serial_number.h"
#include "ops/operation_context.h"
#include "ops/operation_result.h"
#include "ops/programmer_session.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Production programming: the steps chosen for one chip run one after the
// other, each as the operation of its button, and the first that does not
// pass ends the chip. A serial number, when one is kept, goes into the image
// before the write (a copy: the image loaded never keeps it) and moves on
// only once the chip passed every step.

enum class ProgramStep { Erase, BlankCheck, Write, Verify, Lock };

// Every step in the order a chip gets them.
const std::vector<ProgramStep>& AllProgramSteps();
// The step's name on the command line and in the log ("erase", "blank",
// "write", "verify", "lock"), and the step of a name.
QString ProgramStepName(ProgramStep step);
std::optional<ProgramStep> ProgramStepNamed(const QString& name);
// Whether a chip of `familyCode` has the step: only serial EEPROMs are
// erased on their own (a microcontroller's write erases it first), only
// microcontrollers are locked.
bool ProgramStepAvailable(ProgramStep step, int familyCode);

// What the front end adds between the steps.
struct ProgramHooks {
    // After each step that ran, with how it ended (and the reconnect it left
    // done, when it passed): false stops the chip there (the command line
    // stops on Ctrl-C). May be empty.
    std::function<bool(const OperationResult&)> afterStep;
    // For AVR chips, after the identification that comes before the lock
    // and before the configuration window: the front end prepares the bytes
    // its configuration window gives. False: the lock fails, nothing sent.
    // May be empty (the configuration window asks the user).
    std::function<bool(OperationContext&)> beforeAvrLock;
};

struct ProgramOutcome {
    bool passed = false;
    // The step that did not pass, and how it ended.
    std::optional<ProgramStep> failedStep;
    OperationResult failure;
    // The front end stopped the chip between two steps (afterStep).
    bool stopped = false;
    // Refused before anything was sent: the serial number does not fit.
    QString refusal;
    // The number the chip got (none without a counter).
    std::optional<quint64> serial;
    // The checksums of the image the write sends (the number in it).
    ImageChecksums sums;
    // The chip passed, but the next number could not be kept in the state
    // file (it moved on in memory).
    QString stateError;
};

// Runs `steps` (in the order of AllProgramSteps, whatever order they come
// in; a step the chip's family has not is skipped) on the chip selected,
// with the image in the session's buffer, each through session.run(). With
// a counter its next number is stamped before the first step and advanced
// after the last one passed. The write runs with the check boxes that chain
// a verify and a lock to it off (the sequence runs its own), and they are
// back as the user left them afterwards. The session's buffer and sizes are as before
// when it returns (or throws).
ProgramOutcome RunProgramSequence(ProgrammerSession& session, const std::vector<ProgramStep>& steps,
                                  SerialCounter* serial, const ProgramHooks& hooks);
