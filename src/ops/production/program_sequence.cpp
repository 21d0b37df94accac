#include "ops/production/program_sequence.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/catalogue.h"
#include "ops/op_guard.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"

#include <algorithm>
#include <array>

namespace {

struct StepRow {
    ProgramStep step;
    const char* name;   // on the command line and in the log
    const char* label;  // as the user reads it (a stored text)
};

constexpr std::array<StepRow, 5> kSteps{{
    {ProgramStep::Erase, "erase", texts::kStepErase},
    {ProgramStep::BlankCheck, "blank", texts::kStepBlank},
    {ProgramStep::Write, "write", texts::kStepWrite},
    {ProgramStep::Verify, "verify", texts::kStepVerify},
    {ProgramStep::Lock, "lock", texts::kStepLock},
}};

// The image with the chip's serial number for the length of one chip: the
// buffer, the image size and its caption are put back however the chip ends.
class StampedImage {
public:
    explicit StampedImage(OperationContext& ctx)
        : ctx_(ctx), saved_(ctx.buffer), flashSize_(ctx.state.flashSize), caption_(ctx.selection.sizeChipCaption())
    {
    }
    ~StampedImage()
    {
        ctx_.buffer = saved_;
        ctx_.state.flashSize = flashSize_;
        ctx_.selection.setSizeChipCaption(caption_);
    }
    StampedImage(const StampedImage&) = delete;
    StampedImage& operator=(const StampedImage&) = delete;

    void stamp(const SerialPlace& place, quint64 value)
    {
        ctx_.buffer.text = StampSerialNumber(ctx_.buffer, place, value).text;
        // A number past the image's end lengthens what is written.
        const qint64 bytes = std::max(WholeBytes(ctx_.state.flashSize), BufferBytes(ctx_.buffer));
        ctx_.state.flashSize = double(bytes);
        ctx_.selection.setSizeChipCaption(QString::number(bytes));
    }

private:
    OperationContext& ctx_;
    DataBuffer saved_;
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
// automatic lock does it (the bytes and the lock-out guard start from what it
// reads), then the lock. Bytes chosen beforehand go only into the chip they
// were chosen for: another chip in the socket fails the step, nothing sent.
void LockStep(OperationContext& ctx, const std::optional<ChosenLockBytes>& lock)
{
    if (IsAvrGroup(ctx.selection.selectedGroup())) {
        Link& link = ctx.link;
        const int chosen = ctx.selection.selectedChipIndex();
        const QString chosenName = ctx.selection.chipName();
        ctx.state.replyText.clear();
        IdentifySignature(ctx);
        if (!ctx.result.ok())
            return;
        if (lock && ctx.result.identifiedPosition != chosen) {
            // The identification selected what it found: the run goes on with the chip chosen.
            ctx.selection.selectChipPosition(chosen);
            const QString text = VniToUnicode(texts::kLockOtherChip).arg(chosenName);
            ctx.questions.showMessage(QString(), text);
            NoteFailure(ctx, text);
            return;
        }
        link.halfSecondPause();
        ctx.reconnect.now();
        link.halfSecondPause();
    }
    if (lock)
        LockChipWithBytes(ctx, lock->bytes, lock->force);
    else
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

QString ProgramStepLabel(ProgramStep step)
{
    for (const StepRow& row : kSteps)
        if (row.step == step)
            return VniToUnicode(row.label);
    return QString();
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
                                  const std::optional<ChipSerial>& serial, const std::optional<ChosenLockBytes>& lock,
                                  const ProgramHooks& hooks)
{
    ProgramOutcome outcome;
    OperationContext& ctx = session.context();
    StampedImage image(ctx);
    if (serial)
        image.stamp(serial->place, serial->number);
    outcome.sums = ChecksumsOf(ctx.buffer, WholeBytes(ctx.state.flashSize));

    for (const ProgramStep step : AllProgramSteps()) {
        if (std::find(steps.begin(), steps.end(), step) == steps.end() || !ProgramStepAvailable(step, ctx.state.familyCode))
            continue;
        std::optional<OperationResult> ran;
        switch (step) {
        case ProgramStep::Erase: ran = session.run(EraseChip); break;
        case ProgramStep::BlankCheck: ran = session.run(BlankCheck); break;
        case ProgramStep::Write: {
            WriteAlone alone(session.selection());
            outcome.reachedChip = true;
            ran = session.run(WriteChip);
            break;
        }
        case ProgramStep::Verify: ran = session.run(VerifyChip); break;
        case ProgramStep::Lock:
            ran = session.run([&lock](OperationContext& c) { LockStep(c, lock); });
            break;
        }
        // The session takes nothing while it is busy: a step it did not run has failed.
        OperationResult result;
        if (ran)
            result = *ran;
        else
            result.end = OperationEnd::Failed;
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
    return outcome;
}
