#include "ui/selection_view.h"

#include "base/data_buffer.h"
#include "chips/size_display.h"
#include "ops/chip_selection.h"
#include "ui/button_rules.h"
#include "ui/checksum_line.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// A button's own state: what it was last switched to, whatever its parent's.
bool SwitchedOn(const QPushButton* button)
{
    return !button->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

void SelectionView::show(const ChipSelection& selection, const DataBuffer& buffer)
{
    if (selection.selectedGroup() != shownGroup_) {
        // A new group: its chips in the list, and the buttons the group has.
        shownGroup_ = selection.selectedGroup();
        const QSignalBlocker groups(c_.groupList);
        const QList<QListWidgetItem*> rows = c_.groupList->findItems(shownGroup_, Qt::MatchExactly);
        if (!rows.isEmpty())
            c_.groupList->setCurrentItem(rows.first());
        const QSignalBlocker chips(c_.chipList);
        c_.chipList->clear();
        c_.chipList->addItems(ChipNamesOfGroup(shownGroup_));
        shownChip_ = -2;
        setEnabledButtons(GroupButtons(OperationButtonsOff(enabledButtons()), shownGroup_));
    }
    const int row = selection.selectedChipIndex();
    if (row != shownChip_) {
        shownChip_ = row;
        c_.chipName->setText(selection.chipName());
        if (row >= 0) {
            if (c_.chipList->currentIndex() != row) {
                const QSignalBlocker chips(c_.chipList);
                c_.chipList->setCurrentIndex(row);
            }
            // How the family sits in the socket; the buttons every chip has:
            // a microcontroller can be locked and identified, not erased.
            const std::optional<int> family = FamilyCodeOf(selection.chipName());
            if (family) {
                placement_ = PlacementOfFamily(*family);
                c_.placement->setPixmap(pictures::PlacementPicture(placement_));
            }
            const ChipButtons chip = ChipSelectionButtons(enabledButtons(), family);
            setEnabledButtons(chip.enabled);
            c_.checkLock->setEnabled(chip.lockBoxEnabled);
        }
        showChecksums(selection, buffer);
    }
    if (selection.sizeChipCaption() != shownCaption_) {
        shownCaption_ = selection.sizeChipCaption();
        c_.size->setText(SizeDisplayText(shownCaption_));
    }
    const QSignalBlocker verify(c_.checkVerify);
    c_.checkVerify->setChecked(selection.verifyTicked());
    const QSignalBlocker lock(c_.checkLock);
    c_.checkLock->setChecked(selection.lockTicked());
}

void SelectionView::showChecksums(const ChipSelection& selection, const DataBuffer& buffer)
{
    // Over the selected chip's flash, whatever the image size says.
    const ChipEntry* chip = FindChip(selection.chipName());
    c_.checksums->showSumsOf(buffer, chip ? chip->flashSize : 0);
}

void SelectionView::connecting()
{
    setEnabledButtons(OperationButtonsOff(enabledButtons()));
}

void SelectionView::connected(const QString& group)
{
    setEnabledButtons(GroupButtons(enabledButtons(), group));
}

ButtonSet SelectionView::enabledButtons() const
{
    ButtonSet enabled;
    for (const MainButtonRow& row : MainButtonTable())
        enabled.set(row.id, SwitchedOn(c_.button(row.id)));
    return enabled;
}

void SelectionView::setEnabledButtons(ButtonSet enabled)
{
    // Buttons go on before others go off, so that a focused button switched
    // off hands the focus on to one that is on already.
    for (const bool on : {true, false})
        for (const MainButtonRow& row : MainButtonTable())
            if (enabled.contains(row.id) == on && SwitchedOn(c_.button(row.id)) != on)
                c_.button(row.id)->setEnabled(on);
}
