#pragma once
#include "buffer/production_log.h"
#include "buffer/serial_state.h"
#include "ops/production/production_plan.h"
#include "ops/production/program_sequence.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One chip of a production run as both front ends run it: everything the
// chip needs is checked and taken before anything reaches the programmer
// (prepare), then the steps run and the chip's line goes into the log (run).
//
// The rules, one for both front ends:
// - the image is the program file as loaded, and the log names it; a buffer
//   read from a chip or edited since goes only when the user said so, and
//   the log then says so instead of a file name; an empty buffer never goes;
// - the log, the serial state and the program file are three different
//   files;
// - the log is open, with room for the line, before the chip;
// - the serial number goes only where the image holds no data, unless the
//   user allowed it, and is taken from the state file (written past it)
//   before the chip: no number is handed out twice. A number taken and never
//   sent is given back (while nobody took one since); one that may be in a
//   chip is never given again, and the chip's log line names it.

// The first of `steps` a chip of `familyCode` has not (nullopt when it has
// them all). A front end refuses such a choice rather than skip the step.
std::optional<ProgramStep> FirstStepNotForFamily(const std::vector<ProgramStep>& steps, int familyCode);

// How a chip ended, in the log's words: "passed", "failed: STEP",
// "stopped" (between two steps).
QString ProgramResultName(const ProgramOutcome& outcome);

// What the log's file column says of an image that is not a file as loaded.
inline constexpr char kLogImageReadFromChip[] = "read from chip";
inline constexpr char kLogImageEdited[] = "buffer edited";
// The log's name for the image in the buffer: the file's absolute path, or
// what it is instead.
QString LoggedImageName(const ImageOrigin& origin);

// Why the log, the serial state and the program file (each may be "") are
// not three different files, or "" (ready to show): a log appended to the
// image, or a state written over the log, would be programmed or read as
// what it is not.
QString SameFilesProblem(const QString& logPath, const QString& statePath, const QString& imagePath);

// What the image in the buffer is not allowed to be for a production chip,
// or "" (ready to show): empty, or not the file as loaded unless
// `bufferAsItIs`.
QString ProductionImageProblem(const DataBuffer& image, bool bufferAsItIs);

struct ProductionChipRun {
    ProgramOutcome outcome;
    QString result;                  // ProgramResultName(outcome)
    std::optional<quint64> serial;   // the number the chip got (may be in it)
    bool serialGivenBack = false;    // taken, never sent, and given back
    QString logError;                // why the log line was not written ("" when written or no log)
};

class ProductionChip {
public:
    ProductionChip(ProgrammerSession& session, ProductionPlan plan);
    // A number taken and never sent is given back.
    ~ProductionChip();
    ProductionChip(const ProductionChip&) = delete;
    ProductionChip& operator=(const ProductionChip&) = delete;

    // What the image in the buffer is not allowed to be, or "" (ready to
    // show): the first check of prepare(), for a front end that asks the
    // user about it first.
    QString imageProblem() const;

    // Every check, and the number taken: "" when the chip may go, else why
    // not (ready to show); nothing was sent either way.
    QString prepare();
    // After prepare(): the number this chip gets.
    std::optional<quint64> serial() const { return serial_; }
    // Where the serial number would overwrite the image's data, when that
    // stopped prepare().
    std::optional<qint64> serialOverData() const { return serialOverData_; }

    // The steps, the log line, the number kept or given back.
    ProductionChipRun run(const ProgramHooks& hooks);

private:
    void giveBack();

    ProgrammerSession& session_;
    ProductionPlan plan_;
    std::optional<SerialState> state_;
    std::unique_ptr<ProductionLogFile> log_;
    std::optional<quint64> serial_;
    std::optional<qint64> serialOverData_;
    bool prepared_ = false;
    bool sent_ = false;
};
