#include "ui/production/production_setup.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"

#include <algorithm>

namespace {

struct StepLabelRow {
    ProgramStep step;
    const char* text;
};

constexpr StepLabelRow kStepLabels[] = {
    {ProgramStep::Erase, texts::kStepErase},   {ProgramStep::BlankCheck, texts::kStepBlank},
    {ProgramStep::Write, texts::kStepWrite},   {ProgramStep::Verify, texts::kStepVerify},
    {ProgramStep::Lock, texts::kStepLock},
};

} // namespace

bool ProductionSetup::has(ProgramStep step) const
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

QString ProgramStepLabel(ProgramStep step)
{
    for (const StepLabelRow& row : kStepLabels)
        if (row.step == step)
            return VniToUnicode(row.text);
    return ProgramStepName(step);
}
