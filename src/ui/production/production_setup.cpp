#include "ui/production/production_setup.h"

#include <algorithm>

bool ProductionSetup::has(ProgramStep step) const
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

ProductionPlan ProductionSetup::plan(const QString& defaultState) const
{
    ProductionPlan plan;
    plan.steps = steps;
    plan.logPath = logPath;
    if (lockBytes)
        plan.lockBytes = ChosenLockBytes{*lockBytes, lockForce, lockChip};
    if (serialOn) {
        // The window's state file is set up by the dialog: one that has
        // gone since is not started afresh at some number.
        SerialPlan serial;
        serial.place = place;
        serial.statePath = statePath.isEmpty() ? defaultState : statePath;
        serial.start = std::nullopt;
        serial.step = increment;
        serial.mayOverwrite = serialOverwrite;
        plan.serial = serial;
    }
    return plan;
}
