/*
 * Checks the rules that decide which main window buttons are enabled, without building a window.
 * Each rule takes a ButtonSet and returns its result: OperationButtonsOff is the reset,
 * GroupButtons works from the name of a chip group, and ChipSelectionButtons works from a chip's
 * family and also tells whether the lock box is enabled. The cases are written as object names,
 * which Set turns into a ButtonSet and Names turns back.
 */
#include "ui/button_rules.h"

#include "chips/catalogue.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

namespace {

// The rules as the buttons' object names, so that a failure names them.
QSet<QString> Names(ButtonSet set)
{
    const QStringList names = ObjectNamesOf(set);
    return QSet<QString>(names.begin(), names.end());
}

// The reverse of Names. value() throws on a name that belongs to no button, so a misspelt name in
// a case fails the test instead of being dropped.
ButtonSet Set(const QSet<QString>& names)
{
    ButtonSet set;
    for (const QString& name : names)
        set.set(MainButtonNamed(name).value(), true);
    return set;
}

const QSet<QString> kEveryGroup{"button_open_file", "button_read",  "button_buffer",  "button_clear",
                                "button_save_file", "button_verify", "button_write", "button_connect"};
// Evaluated from left to right: button_clear leaves the eight names, then two others join, nine in
// all. It has to stay below kEveryGroup, since constants of one file are initialised in the order
// they are written.
const QSet<QString> kMcu = kEveryGroup - QSet<QString>{"button_clear"} +
                           QSet<QString>{"button_lock", "button_signature"};

TEST(ButtonRules, EveryGroupFromTheButtonsOffAfterAReset)
{
    // Command1 survives the reset, which is why it is added to each expected set below.
    const ButtonSet afterReset = OperationButtonsOff(ButtonSet::All());
    ASSERT_EQ(Names(afterReset), QSet<QString>{"Command1"});
    const struct {
        const char* group;
        QSet<QString> added;
    } cases[] = {
        {kGroupMcs51, kMcu},
        {kGroupAvr, kMcu + QSet<QString>{"button_Read_EEprom", "button_Write_EEprom"}},
        {kGroupPhilips, kMcu + QSet<QString>{"button_config"}},
        {kGroupSerial, kEveryGroup},
        {"", kEveryGroup},                  // no group selected
        {"Serial EEPROM", kEveryGroup},     // a name outside the catalogue
        {"Atmel MCU", kMcu},                // any name with "MCU" in it is a microcontroller group
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(GroupButtons(afterReset, c.group)), c.added + QSet<QString>{"Command1"}) << c.group;
}

TEST(ButtonRules, TheGroupRuleLeavesWhatItDoesNotName)
{
    // Buttons a group does not turn on keep the state they had: the reset
    // before the group's rule is what turns them off.
    const struct {
        const char* group;
        QSet<QString> before, after;
    } cases[] = {
        {kGroupSerial, {"button_lock", "button_signature", "button_config", "button_test_IC"},
         kEveryGroup + QSet<QString>{"button_lock", "button_signature", "button_config", "button_test_IC"}},
        {kGroupMcs51, {"button_config", "button_Write_EEprom", "button_clear"},
         kMcu + QSet<QString>{"button_config", "button_Write_EEprom"}},
        {kGroupAvr, {}, kMcu + QSet<QString>{"button_Read_EEprom", "button_Write_EEprom"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(GroupButtons(Set(c.before), c.group)), c.after) << c.group;
}

TEST(ButtonRules, TheResetTurnsOffEveryButtonButCommand1)
{
    EXPECT_EQ(Names(OperationButtonsOff(ButtonSet::All())), QSet<QString>{"Command1"});
    // The reset turns nothing on: from an empty set even Command1 stays off.
    EXPECT_TRUE(OperationButtonsOff(ButtonSet{}).isEmpty());
    EXPECT_TRUE(OperationButtonsOff(Set({"button_read", "button_test_IC"})).isEmpty());
}

TEST(ButtonRules, ChipSelectionByFamily)
{
    const QSet<QString> everyChip{"button_buffer", "button_verify", "button_write", "button_read"};
    const QSet<QString> serial = everyChip + QSet<QString>{"button_clear"};
    const QSet<QString> mcu = everyChip + QSet<QString>{"button_lock", "button_signature"};
    // The rule also turns off what belongs to the other kind of chip: family 7 loses button_lock
    // and button_signature, family 0 loses button_clear. Buttons of neither kind, such as
    // button_config, keep their state.
    const struct {
        std::optional<int> family;
        QSet<QString> before;
        QSet<QString> after;
        bool lockBox;
    } cases[] = {
        // Families 3 to 7 are the serial EEPROMs.
        {3, {}, serial, false},
        {7, {"button_lock", "button_signature"}, serial, false},
        {5, QSet<QString>{"button_config", "Command1"}, serial + QSet<QString>{"button_config", "Command1"}, false},
        // Every other family is a microcontroller.
        {0, {"button_clear"}, mcu, true},
        {2, {}, mcu, true},
        {8, {"button_config"}, mcu + QSet<QString>{"button_config"}, true},
        {13, {"button_Read_EEprom", "button_Write_EEprom"},
         mcu + QSet<QString>{"button_Read_EEprom", "button_Write_EEprom"}, true},
        {15, {"button_open_file", "button_connect"}, mcu + QSet<QString>{"button_open_file", "button_connect"}, true},
        // A name without a row: no family, the buttons of a serial EEPROM.
        {std::nullopt, {"button_lock"}, serial, false},
    };
    for (const auto& c : cases) {
        const ChipButtons chip = ChipSelectionButtons(Set(c.before), c.family);
        // The -1 is just a label for failure messages; the rule above was given the empty optional
        // itself.
        const int family = c.family.value_or(-1);
        EXPECT_EQ(Names(chip.enabled), c.after) << family;
        EXPECT_EQ(chip.lockBoxEnabled, c.lockBox) << family;
    }
}

TEST(ButtonRules, ObjectNamesAreFoundExactly)
{
    EXPECT_EQ(MainButtonNamed("button_lock"), MainButton::Lock);
    EXPECT_EQ(MainButtonNamed("Command1"), MainButton::About);
    for (const char* wrong : {"button_Lock", "button_lock ", "Button_read", "", "Check_Lock"})
        EXPECT_FALSE(MainButtonNamed(wrong).has_value()) << wrong;
    // Each name has to lead back to its own row, so two rows with the same name and different ids
    // would fail here.
    for (const MainButtonRow& row : MainButtonTable())
        EXPECT_EQ(MainButtonNamed(row.objectName), row.id) << row.objectName;
}

} // namespace
