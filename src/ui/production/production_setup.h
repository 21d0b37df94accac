#pragma once
#include "buffer/serial_number.h"
#include "ops/production/program_sequence.h"

#include <QString>
#include <vector>

// What the user chose for the window's program sequence, kept between runs:
// the steps, whether the file is opened again before each chip, the serial
// number (its place, the next number, the increment) and the log.
struct ProductionSetup {
    // The user has chosen steps once: until then the program button asks first.
    bool chosen = false;
    std::vector<ProgramStep> steps{ProgramStep::Write, ProgramStep::Verify};
    bool reloadFile = false;
    bool serialOn = false;
    SerialPlace place{};
    quint64 nextSerial = 1;
    quint64 increment = 1;
    QString logPath;  // "" keeps no log

    bool has(ProgramStep step) const;
};

// The step's name in the window's language ("Ghi chip").
QString ProgramStepLabel(ProgramStep step);
