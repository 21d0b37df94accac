#include "ops/production/program_sequence.h"

#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/operations.h"

#include <algorithm>
#include <array>

namespace {

struct StepRow {
    ProgramStep step;
    const char* name;
};

constexpr std::array<StepRow, 5> kSteps{{
    {ProgramStep::Erase, "erase"},
    {ProgramStep::BlankCheck, "blank"},
    {ProgramStep::Write, "write"},
    {ProgramStep::Verify, "verify"},
    {ProgramStep::Lock, "lock"},
}};

// The image with the chip's serial number for the length of one chip: the
// buffer, the image size and its caption are put back however the chip ends.
class StampedImage {
public:
    explicit StampedImage(OperationContext& ctx)
        : ctx_(ctx), text_(ctx.buffer.text), flashSize_(ctx.state.flashSize), caption_(ctx.selection.sizeChipCaption())
    {
    }
    ~StampedImage()
    {
        ctx_.buffer.text = text_;
        ctx_.state.flashSize = flashSize_;
        ctx_.selection.setSizeChipCaption(caption_);
    }
    StampedImage(const StampedImage&) = delete;
    StampedImage& operator=(const StampedImage&) = delete;

    void stamp(const SerialPlace& place, quint64 value)
    {
        ctx_.buffer = StampSerialNumber(ctx_.buffer, place, value);
        // A number past the image's end lengthens what is written.
        const qint64 bytes = std::max(WholeBytes(ctx_.state.flashSize), BufferBytes(ctx_.buffer));
        ctx_.state.flashSize = double(bytes);
        ctx_.selection.setSizeChipCaption(QString::number(bytes));
    }

private:
    OperationContext& ctx_;
    QByteArray text_;
    double flashSize_;
    QString caption_;
};

// The check boxes that chain a verify and a lock to the write off for its
// own step (the sequence runs its own), and back as the user left them after.
class WriteAlone {
public:
    explicit WriteAlone(ChipSelection& selection)
        : selection_(selection), verify_(selection.verifyTicked()), lock_(selection.lockTicked())
    {
        selection_.setVerifyTicked(false);
        selection_.setLockTicked(false);
    }
    ~WriteAlone()
    {
        selection_.setVerifyTicked(verify_);
        selection_.setLockTicked(lock_);
    }
    WriteAlone(const WriteAlone&) = delete;
    WriteAlone& operator=(const WriteAlone&) = delete;

private:
    ChipSelection& selection_;
    bool verify_;
    bool lock_;
};

// The lock step: for AVR chips the identification first, as the write's
// automatic lock does it (the configuration window starts from the bytes it
// reads), then the lock.
void LockStep(OperationContext& ctx, const ProgramHooks& hooks, bool& refused)
{
    if (IsAvrGroup(ctx.selection.selectedGroup())) {
        Link& link = ctx.link;
        ctx.state.replyText.clear();
        IdentifySignature(ctx);
        if (!ctx.result.ok())
            return;
        if (hooks.beforeAvrLock && !hooks.beforeAvrLock(ctx)) {
            refused = true;
            return;
        }
        link.halfSecondPause();
        ctx.reconnect.now();
        link.halfSecondPause();
    }
    LockChip(ctx);
}

// Whether the step did what the chip needs.
bool Passed(ProgramStep step, const OperationResult& result, const OperationContext& ctx)
{
    if (!result.ok())
        return false;
    switch (step) {
    case ProgramStep::BlankCheck: return result.blank == true;
    case ProgramStep::Verify: return result.verifiedSame == true;
    // An AVR lock sends nothing unless the configuration window gave bytes.
    case ProgramStep::Lock: return !IsAvrGroup(ctx.selection.selectedGroup()) || ctx.fuses.accepted;
    case ProgramStep::Erase:
    case ProgramStep::Write: return true;
    }
    return false;
}

} // namespace

const std::vector<ProgramStep>& AllProgramSteps()
{
    static const std::vector<ProgramStep> steps = [] {
        std::vector<ProgramStep> all;
        for (const StepRow& row : kSteps)
            all.push_back(row.step);
        return all;
    }();
    return steps;
}

QString ProgramStepName(ProgramStep step)
{
    for (const StepRow& row : kSteps)
        if (row.step == step)
            return QString::fromLatin1(row.name);
    return QString();
}

std::optional<ProgramStep> ProgramStepNamed(const QString& name)
{
    for (const StepRow& row : kSteps)
        if (name == QLatin1String(row.name))
            return row.step;
    return std::nullopt;
}

bool ProgramStepAvailable(ProgramStep step, int familyCode)
{
    switch (step) {
    case ProgramStep::Erase: return IsSerialEepromFamily(familyCode);
    case ProgramStep::Lock: return !IsSerialEepromFamily(familyCode);
    case ProgramStep::BlankCheck:
    case ProgramStep::Write:
    case ProgramStep::Verify: return true;
    }
    return false;
}

ProgramOutcome RunProgramSequence(ProgrammerSession& session, const std::vector<ProgramStep>& steps,
                                  SerialCounter* serial, const ProgramHooks& hooks)
{
    ProgramOutcome outcome;
    OperationContext& ctx = session.context();
    StampedImage image(ctx);

    if (serial) {
        const ChipEntry* chip = FindChip(ctx.selection.chipName());
        const qint64 chipSize = chip ? chip->flashSize : WholeBytes(ctx.state.flashSize);
        outcome.refusal = SerialProblem(serial->place(), serial->next(), chipSize, ctx.selection.chipName());
        if (!outcome.refusal.isEmpty())
            return outcome;
        outcome.serial = serial->next();
        image.stamp(serial->place(), serial->next());
    }
    outcome.sums = ChecksumsOf(ctx.buffer, WholeBytes(ctx.state.flashSize));

    for (const ProgramStep step : AllProgramSteps()) {
        if (std::find(steps.begin(), steps.end(), step) == steps.end() || !ProgramStepAvailable(step, ctx.state.familyCode))
            continue;
        bool refused = false;
        std::optional<OperationResult> ran;
        switch (step) {
        case ProgramStep::Erase: ran = session.run(EraseChip); break;
        case ProgramStep::BlankCheck: ran = session.run(BlankCheck); break;
        case ProgramStep::Write: {
            WriteAlone alone(session.selection());
            ran = session.run(WriteChip);
            break;
        }
        case ProgramStep::Verify: ran = session.run(VerifyChip); break;
        case ProgramStep::Lock:
            ran = session.run([&](OperationContext& c) { LockStep(c, hooks, refused); });
            break;
        }
        // The session takes nothing while it is busy: a step it did not run has failed.
        OperationResult result;
        if (ran)
            result = *ran;
        else
            result.end = OperationEnd::Failed;
        if (refused)
            result.end = OperationEnd::Cancelled;
        const bool passed = Passed(step, result, ctx);
        // The reconnect the step left, before the next step talks to the
        // programmer (after a failure it is left to the front end).
        if (passed)
            session.settle();
        const bool goOn = !hooks.afterStep || hooks.afterStep(result);
        if (!passed) {
            outcome.failedStep = step;
            outcome.failure = result;
            return outcome;
        }
        if (!goOn) {
            outcome.stopped = true;
            return outcome;
        }
    }

    outcome.passed = true;
    if (serial)
        outcome.stateError = serial->advance();
    return outcome;
}
