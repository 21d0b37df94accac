/*
 * Keeps one current catalogue chip that answers the selection queries, and passes its family code
 * and applicable sizes to the shared session state on each change.
 */
#include "cli/cli_selection.h"

#include "ops/op_guard.h"

CliSelection::CliSelection(SessionState& state, const ChipEntry& chip) : state_(state), chip_(&chip)
{
    select(chip);
}

void CliSelection::select(const ChipEntry& chip)
{
    chip_ = &chip;
    // Reads chip_, so the pointer must be replaced first.
    applyChipSizes();
    state_.familyCode = chip.familyCode;
}

QString CliSelection::selectedGroup() const
{
    return QString::fromLatin1(chip_->group);
}

int CliSelection::selectedChipIndex() const
{
    return chip_->position;
}

QString CliSelection::chipName() const
{
    return QString::fromLatin1(chip_->name);
}

QString CliSelection::chipListText() const
{
    return chipName();
}

void CliSelection::selectChipPosition(int position)
{
    const auto chips = ChipsOfGroup(selectedGroup());
    // A position outside the group, such as -1, leaves the selection unchanged.
    if (position < 0 || position >= int(chips.size()))
        return;
    select(chips[size_t(position)]);
}

void CliSelection::applyChipSizes()
{
    // With size 0 the earlier flash size stays, and the caption shows that.
    if (chip_->flashSize > 0)
        state_.flashSize = chip_->flashSize;
    // Outside the AVR groups the state's EEPROM size is left alone.
    if (IsAvrGroup(selectedGroup()))
        state_.eepromSize = chip_->eepromSize;
    sizeCaption_ = QString::number(WholeBytes(state_.flashSize));
}
