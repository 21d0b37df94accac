#pragma once
#include "ops/chip_selection.h"
#include "base/session_state.h"
#include "chips/catalogue.h"

// The chip selection as the command line plays it: the group and the chip of
// --chip, as if the user had picked them in the main window's lists (the
// chip selection sets the name, the catalogue's sizes and the family code).
// The signature identification may select another position of the group, as
// it does in the window.
class CliSelection final : public ChipSelection {
public:
    CliSelection(SessionState& state, const ChipEntry& chip);

    // The chip selected now (the identified one after a selection).
    const ChipEntry& chip() const { return *chip_; }

    // Check_verify: verify after writing. Check_Lock stays unticked.
    void setVerifyAfterWrite(bool on) { verify_ = on; }

    QString selectedGroup() const override;
    int selectedChipIndex() const override;
    QString chipName() const override;
    QString chipListText() const override;
    void selectChipPosition(int position) override;
    void applyChipSizes() override;
    QString sizeChipCaption() const override { return sizeCaption_; }
    void setSizeChipCaption(const QString& caption) override { sizeCaption_ = caption; }
    bool verifyTicked() const override { return verify_; }
    bool lockTicked() const override { return false; }

private:
    void select(const ChipEntry& chip);

    SessionState& state_;
    const ChipEntry* chip_;
    QString sizeCaption_;
    bool verify_ = false;
};
