/*
 * Runs the sequence for one chip, puts its outcome in words and appends the log line last. The
 * line's time is therefore that of the chip's end. A refusal or an empty log path leaves the log
 * untouched.
 */
#include "ops/production/production_run.h"

#include <QDateTime>
#include <algorithm>

std::optional<ProgramStep> FirstStepNotForFamily(const std::vector<ProgramStep>& steps, int familyCode)
{
    // Goes by the running order, not the order of `steps`: {verify, erase} for a microcontroller
    // gives erase, and duplicates change nothing.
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
    if (outcome.stopped)
        return QStringLiteral("stopped");
    // Reached when none of the three marks is set, as in a fresh outcome.
    return QStringLiteral("refused");
}

ProductionChipRun ProgramProductionChip(ProgrammerSession& session, const std::vector<ProgramStep>& steps,
                                        SerialCounter* serial, const ProgramHooks& hooks,
                                        const ProductionChipInfo& info)
{
    ProductionChipRun run;
    run.outcome = RunProgramSequence(session, steps, serial, hooks);
    run.result = ProgramResultName(run.outcome);
    if (info.logPath.isEmpty() || !run.outcome.refusal.isEmpty())
        return run;
    ProductionLogEntry entry;
    entry.time = QDateTime::currentDateTime();
    entry.chip = info.chip;
    entry.file = info.file;
    entry.crc32 = run.outcome.sums.crc32;
    entry.serial = run.outcome.serial;
    entry.result = run.result;
    run.logError = AppendProductionLog(info.logPath, entry);
    return run;
}
