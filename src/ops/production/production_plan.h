#pragma once
#include "buffer/serial_number.h"
#include "ops/production/program_sequence.h"

#include <QString>
#include <optional>
#include <vector>

// What the user chose for every chip of a production run, the same for the
// window and the command line.

// The serial numbers: where each goes, and the state file they are taken
// from (several programs may share it).
struct SerialPlan {
    SerialPlace place;
    QString statePath;
    // The first number, when the state file does not exist yet; none: a
    // state file that is not there is refused (it was set up and has gone).
    std::optional<quint64> start = 1;
    quint64 step = 1;
    bool mayOverwrite = false;   // the place may hold data of the image
};

struct ProductionPlan {
    std::vector<ProgramStep> steps;
    std::optional<SerialPlan> serial;
    QString logPath;  // "" keeps no log
    // AVR chips: the configuration bytes the lock step writes.
    std::optional<ChosenLockBytes> lockBytes;
    // The image may be the buffer as it is, though it is not the file as
    // loaded (read from a chip, or edited since): the user said so.
    bool bufferAsItIs = false;
};
