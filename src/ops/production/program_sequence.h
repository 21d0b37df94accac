#pragma once
#include "buffer/image_checksums.h"
#include "buffer/serial_number.h"
#include "ops/config_bytes.h"
#include "ops/operation_context.h"
#include "ops/operation_result.h"
#include "ops/programmer_session.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Production programming: the steps chosen for one chip run one after the
// other, each as the operation of its button, and the first that does not
// pass ends the chip. A serial number, when the chip gets one, goes into the
// image before the write (a copy: the image loaded never keeps it).

enum class ProgramStep { Erase, BlankCheck, Write, Verify, Lock };

// Every step in the order a chip gets them.
const std::vector<ProgramStep>& AllProgramSteps();
// The step's name on the command line and in the log ("erase", "blank",
// "write", "verify", "lock"), and the step of a name.
QString ProgramStepName(ProgramStep step);
std::optional<ProgramStep> ProgramStepNamed(const QString& name);
// The step's name as the user reads it, in the language in use ("Ghi chip").
QString ProgramStepLabel(ProgramStep step);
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
};

// The number a chip gets, and where it goes in its image.
struct ChipSerial {
    SerialPlace place;
    quint64 number = 0;
};

// An AVR chip's configuration bytes for the lock step, chosen once for every
// chip instead of in the configuration window per chip; bytes that can lock
// the user out of the chip go only with `force`.
struct ChosenLockBytes {
    ConfigBytes bytes{};
    bool force = false;
    QString chip;  // the chip they were chosen for: no other gets them
};

struct ProgramOutcome {
    bool passed = false;
    // The step that did not pass, and how it ended.
    std::optional<ProgramStep> failedStep;
    OperationResult failure;
    // The front end stopped the chip between two steps (afterStep).
    bool stopped = false;
    // The write began: from then on the image, and the number in it, may be
    // in the chip, whatever happened after.
    bool reachedChip = false;
    // The checksums of the image the write sends (the number in it).
    ImageChecksums sums;
};

// Runs `steps` (in the order of AllProgramSteps, whatever order they come
// in; a step the chip's family has not is skipped) on the chip selected,
// with the image in the session's buffer, each through session.run(). With a
// serial number it goes into a copy of the image for the steps. The write
// runs with the check boxes that chain a verify and a lock to it off (the
// sequence runs its own), and they are back as the user left them
// afterwards. An AVR chip's lock identifies the chip first and writes `lock`
// when given (only into the chip selected), else asks for the bytes as the
// lock button does. The session's buffer and sizes are as before when it
// returns (or throws).
ProgramOutcome RunProgramSequence(ProgrammerSession& session, const std::vector<ProgramStep>& steps,
                                  const std::optional<ChipSerial>& serial, const std::optional<ChosenLockBytes>& lock,
                                  const ProgramHooks& hooks);
