#pragma once
#include <QString>

// What the user has selected, as the operations read and change it: the
// device group, the chip, the image size and the two check boxes. One of the
// roles a front end plays (the main window's lists, labels and check boxes).
class ChipSelection {
public:
    virtual ~ChipSelection() = default;

    virtual QString selectedGroup() const = 0;  // the group's name (ListManufacture)
    virtual int selectedChipIndex() const = 0;  // the chip's position in its group, -1 for none
    virtual QString chipName() const = 0;       // the chip's name as shown (name_chip)
    // The name of the chip list's selected row ("" when none is selected).
    virtual QString chipListText() const = 0;
    // Selects the chip at `position` of the current group and runs the chip
    // selection, also for the chip already selected; no chip there: nothing.
    virtual void selectChipPosition(int position) = 0;
    // The catalogue's sizes for the chip named (ApplyChipSizes).
    virtual void applyChipSizes() = 0;

    // The current image size as decimal text (the hidden label SizeChip).
    virtual QString sizeChipCaption() const = 0;
    virtual void setSizeChipCaption(const QString& caption) = 0;

    virtual bool verifyTicked() const = 0;  // verify after writing (Check_verify)
    virtual bool lockTicked() const = 0;    // lock after writing (Check_Lock)
};
