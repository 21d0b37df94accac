/*
 * Holds the chosen group, chip and tick boxes, and copies the chosen chip's sizes and family code
 * into the session state. Choosing a group goes straight on to its first chip. Changes are
 * announced to the front as events, and without a front the state is still updated.
 */
#include "ops/chip_selection.h"

#include "chips/catalogue.h"

#include <cmath>

namespace {

// A size as plain decimal digits: whole numbers without a fraction.
QString PlainNumber(double value)
{
    // The finite and range tests come before the cast, which is undefined for NaN or values beyond
    // qint64; 8192.0 gives "8192", 2.5 gives "2.5".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

} // namespace

void ChipSelection::selectGroup(const QString& group)
{
    group_ = group;
    chipIndex_ = -1;
    chipName_.clear();
    // A group without chips stops here: no chip is selected, and the session keeps its former
    // sizes and family code.
    changed();
    selectChipPosition(0);
}

void ChipSelection::selectChipPosition(int position)
{
    const auto chips = ChipsOfGroup(group_);
    if (position < 0 || position >= int(chips.size()))
        return;
    const ChipEntry& chip = chips[size_t(position)];
    chipIndex_ = position;
    chipName_ = QString::fromLatin1(chip.name);
    // Looks the chip up by chipName_, so the name must be set first.
    applyChipSizes();
    state_.familyCode = chip.familyCode;
    lock_ = false;
    changed(true);
}

void ChipSelection::clearChip()
{
    if (chipIndex_ < 0 && chipName_.isEmpty())
        return;
    chipIndex_ = -1;
    chipName_.clear();
    changed();
}

void ChipSelection::applyChipSizes()
{
    if (const ChipEntry* chip = FindChip(chipName_)) {
        // A flash size of 0 keeps the previous size, which the caption and progress range then
        // show.
        if (chip->flashSize > 0)
            state_.flashSize = chip->flashSize;
        if (IsAvrGroup(QString::fromLatin1(chip->group)))
            state_.eepromSize = chip->eepromSize;
    }
    setSizeChipCaption(PlainNumber(state_.flashSize));
    if (front_) {
        SessionEvent event;
        event.kind = SessionEvent::Kind::ProgressRange;
        event.value = state_.flashSize;
        front_->show(event);
    }
}

void ChipSelection::setSizeChipCaption(const QString& caption)
{
    if (caption == sizeCaption_)
        return;
    sizeCaption_ = caption;
    changed();
}

void ChipSelection::setVerifyTicked(bool on)
{
    if (on == verify_)
        return;
    verify_ = on;
    changed();
}

void ChipSelection::setLockTicked(bool on)
{
    if (on == lock_)
        return;
    lock_ = on;
    changed();
}

void ChipSelection::changed(bool chipSelected)
{
    if (!front_)
        return;
    SessionEvent event;
    event.kind = SessionEvent::Kind::SelectionChanged;
    event.on = chipSelected;
    front_->show(event);
}
