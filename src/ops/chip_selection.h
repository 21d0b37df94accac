#pragma once
#include "base/session_state.h"
#include "ops/front_end.h"

#include <QString>

// What the user has selected, as the operations read and change it: the
// device group, the chip in it, the image size and the two check boxes
// (verify after writing, lock after writing). Selecting a chip sets its
// name, the catalogue's sizes and the family code in the session's records,
// and unticks the lock box. The front end shows it and hands the user's
// picks to it; every change is a SelectionChanged event.
class ChipSelection {
public:
    explicit ChipSelection(SessionState& state) : state_(state) {}

    // Where the changes are told (none before a front end is attached).
    void setFrontEnd(FrontEnd* front) { front_ = front; }

    QString selectedGroup() const { return group_; }
    // The chip's position in its group, -1 when none is selected.
    int selectedChipIndex() const { return chipIndex_; }
    // The chip's name ("" when none is selected).
    QString chipName() const { return chipName_; }
    // The name of the chip list's selected row: the same name.
    QString chipListText() const { return chipName_; }

    // The group named, and its first chip.
    void selectGroup(const QString& group);
    // Selects the chip at `position` of the group, also the one selected
    // already; no chip there: nothing.
    void selectChipPosition(int position);
    // No chip (text typed into the chip list that names none of its rows).
    void clearChip();
    // The catalogue's sizes for the chip selected, the image size caption
    // after them, and the progress's maximum.
    void applyChipSizes();

    // The image size as decimal text.
    QString sizeChipCaption() const { return sizeCaption_; }
    void setSizeChipCaption(const QString& caption);

    bool verifyTicked() const { return verify_; }
    bool lockTicked() const { return lock_; }
    void setVerifyTicked(bool on);
    void setLockTicked(bool on);

private:
    // Tells the front end; `chipSelected`: a chip was selected (again).
    void changed(bool chipSelected = false);

    SessionState& state_;
    FrontEnd* front_ = nullptr;
    QString group_;
    int chipIndex_ = -1;
    QString chipName_;
    QString sizeCaption_;
    bool verify_ = false;
    bool lock_ = false;
};
