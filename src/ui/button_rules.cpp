/*
 * Works out button states by walking the button table and applying one of its columns per
 * function. The set comes in by value, so each function edits its own copy and the caller's set
 * changes only when the result is stored.
 */
#include "ui/button_rules.h"

#include "chips/catalogue.h"

ButtonSet OperationButtonsOff(ButtonSet enabled)
{
    for (const MainButtonRow& row : MainButtonTable())
        if (row.operationButton)
            enabled.set(row.id, false);
    return enabled;
}

ButtonSet GroupButtons(ButtonSet enabled, const QString& group)
{
    const bool mcu = group.contains(QLatin1String("MCU"));
    // Both flags need "MCU" in the group text as well as an exact match with the constant.
    const bool philips = mcu && group == QLatin1String(kGroupPhilips);
    const bool avr = mcu && group == QLatin1String(kGroupAvr);
    for (const MainButtonRow& row : MainButtonTable()) {
        switch (row.group) {
        case GroupRule::Keep:
            break;
        case GroupRule::On:
            enabled.set(row.id, true);
            break;
        case GroupRule::OffForMcu:
            enabled.set(row.id, !mcu);
            break;
        // Only switches on: for other groups the earlier state stays. The rule of the same name in
        // ChipSelectionButtons also switches off.
        case GroupRule::OnForMcu:
            if (mcu)
                enabled.set(row.id, true);
            break;
        case GroupRule::OnForPhilips:
            if (philips)
                enabled.set(row.id, true);
            break;
        case GroupRule::OnForAvr:
            if (avr)
                enabled.set(row.id, true);
            break;
        }
    }
    return enabled;
}

ChipButtons ChipSelectionButtons(ButtonSet enabled, std::optional<int> family)
{
    // A missing family counts as not a microcontroller, so OffForMcu buttons go on and OnForMcu
    // buttons off.
    const bool mcu = family && !IsSerialEepromFamily(*family);
    for (const MainButtonRow& row : MainButtonTable()) {
        switch (row.chip) {
        case ChipRule::Keep:
            break;
        case ChipRule::On:
            enabled.set(row.id, true);
            break;
        case ChipRule::OffForMcu:
            enabled.set(row.id, !mcu);
            break;
        case ChipRule::OnForMcu:
            enabled.set(row.id, mcu);
            break;
        }
    }
    return ChipButtons{enabled, mcu};
}
