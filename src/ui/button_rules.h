#pragma once
#include "ui/main_buttons.h"

#include <QString>
#include <optional>

// The rules that switch the main window's buttons, as plain functions of the
// buttons enabled before and the group or chip chosen. Each reads the rule
// columns of the button table; the window puts the result on its buttons.

// DisableOperationButtons: every operation button off; Command1 stays as it is.
ButtonSet OperationButtonsOff(ButtonSet enabled);

// EnableButtonsForGroup for the group `group` (the text of ListManufacture):
// the buttons every group has on; for the microcontroller groups lock and
// signature on and erase off, config for the Philips group and the EEPROM
// buttons for the AVR group. Buttons a rule does not name keep their state.
ButtonSet GroupButtons(ButtonSet enabled, const QString& group);

// What a chip selection switches: its buttons and whether Check_Lock can be
// ticked (its tick is always cleared).
struct ChipButtons {
    ButtonSet enabled;
    bool lockBoxEnabled = false;
};

// The chip selection for a chip of family `family` (nullopt for a name
// without a row): buffer, verify, write and read on; a microcontroller can be
// locked and identified but not erased, a serial EEPROM the other way round.
ChipButtons ChipSelectionButtons(ButtonSet enabled, std::optional<int> family);
