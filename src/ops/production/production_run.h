#pragma once
#include "buffer/production_log.h"
#include "buffer/serial_number.h"
#include "ops/production/program_sequence.h"

#include <QString>
#include <optional>
#include <vector>

// One chip of a production run as both front ends run it: the checks on
// what the user chose before anything reaches the programmer, the program
// sequence, and its line in the log.

// The first of `steps` a chip of `familyCode` has not (nullopt when it has
// them all). A front end refuses such a choice rather than skip the step.
std::optional<ProgramStep> FirstStepNotForFamily(const std::vector<ProgramStep>& steps, int familyCode);

// How a chip ended, in the log's words: "passed", "failed: STEP",
// "stopped" (between two steps), or "refused" (nothing was sent).
QString ProgramResultName(const ProgramOutcome& outcome);

// What the log names beside the result.
struct ProductionChipInfo {
    QString chip;
    QString file;     // the program file, as named
    QString logPath;  // "" keeps no log
};

struct ProductionChipRun {
    ProgramOutcome outcome;
    QString result;    // ProgramResultName(outcome)
    QString logError;  // why the log line was not written ("" when written or no log)
};

// Runs `steps` on the chip selected (RunProgramSequence) and appends the
// chip's line to the log. A chip refused before anything was sent gets no
// line: it was never programmed.
ProductionChipRun ProgramProductionChip(ProgrammerSession& session, const std::vector<ProgramStep>& steps,
                                        SerialCounter* serial, const ProgramHooks& hooks,
                                        const ProductionChipInfo& info);
