/*
 * Takes one chip through its production program: it checks the plan and the image, reserves a
 * serial number, runs the steps and writes a log line. run() relies on a prepare() that returned
 * an empty string, since it uses the log and the number left there. A number taken is given back
 * when nothing reached the chip, and stays used when it may be in it. serial_ holds the number,
 * and sent_ tells the destructor whether its fate is already settled.
 */
#include "ops/production/production_chip.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "buffer/same_file.h"
#include "chips/catalogue.h"
#include "ops/op_guard.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>

namespace {

QString Say(const char* stored)
{
    return VniToUnicode(stored);
}

QString HexAddress(qint64 address)
{
    // Pads to four digits and leaves longer addresses whole: 26 gives 001A, and 74565 gives 12345.
    return QString::number(address, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

std::optional<ProgramStep> FirstStepNotForFamily(const std::vector<ProgramStep>& steps, int familyCode)
{
    // Walks the order of AllProgramSteps, so the step returned is the first in that order, not in
    // the plan's.
    for (const ProgramStep step : AllProgramSteps())
        if (std::find(steps.begin(), steps.end(), step) != steps.end() && !ProgramStepAvailable(step, familyCode))
            return step;
    return std::nullopt;
}

QString ProgramResultName(const ProgramOutcome& outcome)
{
    if (outcome.passed)
        return QStringLiteral("passed");
    if (outcome.failedStep)
        return QStringLiteral("failed: ") + ProgramStepName(*outcome.failedStep);
    return QStringLiteral("stopped");
}

QString LoggedImageName(const ImageOrigin& origin)
{
    switch (origin.kind) {
    case ImageOrigin::Kind::File: return QDir::toNativeSeparators(origin.file);
    case ImageOrigin::Kind::ChipRead: return QString::fromLatin1(kLogImageReadFromChip);
    case ImageOrigin::Kind::Empty:
    case ImageOrigin::Kind::Edited: break;
    }
    return QString::fromLatin1(kLogImageEdited);
}

ProductionChip::ProductionChip(ProgrammerSession& session, ProductionPlan plan)
    : session_(session), plan_(std::move(plan))
{
}

ProductionChip::~ProductionChip()
{
    // Covers a number that prepare() took and run() never used, for instance when the caller drops
    // the chip in between.
    if (serial_ && !sent_)
        giveBack();
}

void ProductionChip::giveBack()
{
    // The number is forgotten only if the state file took it back. A serial_ still set afterwards
    // means that it stays used, and run() reads it that way.
    if (state_ && serial_ && state_->giveBack(*serial_))
        serial_.reset();
}

QString SameFilesProblem(const QString& logPath, const QString& statePath, const QString& imagePath)
{
    // The log and the state file are written during production, so sharing a file with the image
    // or with each other would spoil the contents of one of them.
    const QString files[3][2] = {{logPath, imagePath}, {statePath, imagePath}, {logPath, statePath}};
    for (const auto& pair : files)
        if (SameFile(pair[0], pair[1]))
            return Say(texts::kFilesNotDistinct).arg(QDir::toNativeSeparators(pair[0]), QDir::toNativeSeparators(pair[1]));
    return QString();
}

QString ProductionImageProblem(const DataBuffer& image, bool bufferAsItIs)
{
    // Tested before the origin, so a buffer with nothing left after trimming is refused even when
    // bufferAsItIs is set.
    if (image.trimmed().isEmpty())
        return Say(texts::kNoImageToProgram);
    switch (image.origin.kind) {
    case ImageOrigin::Kind::File: return QString();
    case ImageOrigin::Kind::ChipRead: return bufferAsItIs ? QString() : Say(texts::kImageIsChipRead);
    case ImageOrigin::Kind::Empty:
    case ImageOrigin::Kind::Edited: break;
    }
    return bufferAsItIs ? QString() : Say(texts::kImageIsEdited);
}

QString ProductionChip::imageProblem() const
{
    return ProductionImageProblem(session_.buffer(), plan_.bufferAsItIs);
}

QString ProductionChip::prepare()
{
    // A repeated call after a success must end here, or it would take a second serial number.
    if (prepared_)
        return QString();
    const ChipSelection& selection = session_.selection();
    const QString chipName = selection.chipName();
    const ChipEntry* chip = FindChip(chipName);
    if (selection.selectedChipIndex() < 0 || !chip)
        return Say(texts::kNoChipSelected);
    if (plan_.steps.empty())
        return Say(texts::kNoStepChosen);
    if (const std::optional<ProgramStep> missing = FirstStepNotForFamily(plan_.steps, chip->familyCode))
        return Say(texts::kStepNotForThisChip).arg(chipName, ProgramStepLabel(*missing));
    const bool lock = std::find(plan_.steps.begin(), plan_.steps.end(), ProgramStep::Lock) != plan_.steps.end();
    // Lock bytes belong to a chip by name: for an AVR chip, bytes chosen for another one are
    // refused just like none at all.
    if (lock && IsAvrGroup(QString::fromLatin1(chip->group)) && (!plan_.lockBytes || plan_.lockBytes->chip != chipName))
        return Say(texts::kLockNeedsBytes).arg(chipName);
    if (const QString problem = imageProblem(); !problem.isEmpty())
        return problem;

    const DataBuffer& image = session_.buffer();
    const QString imageFile = image.origin.kind == ImageOrigin::Kind::File ? image.origin.file : QString();
    if (const QString problem = SameFilesProblem(plan_.logPath, plan_.serial ? plan_.serial->statePath : QString(), imageFile);
        !problem.isEmpty())
        return problem;

    if (!plan_.logPath.isEmpty()) {
        log_ = std::make_unique<ProductionLogFile>(plan_.logPath);
        if (const QString problem = log_->open(); !problem.isEmpty())
            return problem;
    }

    if (plan_.serial) {
        const SerialPlan& serial = *plan_.serial;
        if (serial.statePath.isEmpty())
            return Say(texts::kSerialNeedsState);
        if (!serial.mayOverwrite) {
            // Holds the address of the data in the way. The refusal shows it with the byte found
            // there in two digits, so a value of 10 reads 0A.
            serialOverData_ = SerialPlaceInUse(image, serial.place);
            if (serialOverData_)
                return Say(texts::kSerialPlaceInUse)
                    .arg(HexAddress(serial.place.address))
                    .arg(serial.place.length)
                    .arg(HexAddress(*serialOverData_))
                    .arg(QString::number(image.byteAt(*serialOverData_), 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
        // Kept as the last step: the refusals above return before a number is taken, so they leave
        // none to give back.
        state_.emplace(serial.statePath, serial.start, serial.step);
        const SerialTake taken = state_->take([&](quint64 number) {
            return SerialProblem(serial.place, number, chip->flashSize, chipName);
        });
        if (!taken.number)
            return taken.error;
        serial_ = taken.number;
    }
    prepared_ = true;
    return QString();
}

ProductionChipRun ProductionChip::run(const ProgramHooks& hooks)
{
    ProductionChipRun run;
    std::optional<ChipSerial> stamp;
    // Without both a plan and a number actually taken, the sequence runs with no stamp.
    if (plan_.serial && serial_)
        stamp = ChipSerial{plan_.serial->place, *serial_};
    try {
        run.outcome = RunProgramSequence(session_, plan_.steps, stamp, plan_.lockBytes, hooks);
    } catch (...) {
        // Whether the write began is not known: the number is never given again.
        sent_ = true;
        throw;
    }
    sent_ = run.outcome.reachedChip;
    if (serial_ && !sent_) {
        giveBack();
        // giveBack() empties serial_ on success alone, so an empty one here proves the return.
        run.serialGivenBack = !serial_;
    }
    // The number stays with this chip when it may be in it (or could not be
    // given back): its line names it.
    run.serial = serial_;
    run.result = ProgramResultName(run.outcome);
    if (log_) {
        ProductionLogEntry entry;
        entry.time = QDateTime::currentDateTime();
        entry.chip = session_.selection().chipName();
        entry.file = LoggedImageName(session_.buffer().origin);
        entry.crc32 = run.outcome.sums.crc32;
        entry.serial = serial_;
        entry.result = run.result;
        entry.device = session_.port().deviceName();
        // A failed append is reported beside the outcome and does not change whether the chip
        // passed.
        run.logError = log_->append(entry);
    }
    sent_ = true;  // done with: the number is this chip's or was given back
    return run;
}
