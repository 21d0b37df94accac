/*
 * Keeps the main window's buttons as one constant table and finds rows in it by enum value, by
 * object name or by set. MainWindow walks the table to connect the clicks, install the operations
 * and set the tool tips, so a button's behaviour is mostly data here. A row's place doubles as its
 * index, and the compile-time checks on size and order keep that true. A field that a row leaves
 * out takes its default from MainButtonRow, such as Keep for a rule or no operation.
 */
#include "ui/main_buttons.h"

#include "base/texts.h"
#include "ops/operations.h"

#include <iterator>

namespace {

using BP = pictures::ButtonPicture;

// clang-format off
constexpr MainButtonRow kButtons[] = {
    {.id = MainButton::Write, .objectName = "button_write", .left = 4560, .top = 120, .width = 735, .height = 615,
     .picture = BP::Write, .hint = texts::kHintWrite, .operation = WriteChip,
     .group = GroupRule::On, .chip = ChipRule::On},
    {.id = MainButton::Read, .objectName = "button_read", .left = 5280, .top = 120, .width = 735, .height = 615,
     .picture = BP::Read, .hint = texts::kHintRead, .operation = ReadChip,
     .group = GroupRule::On, .chip = ChipRule::On},
    {.id = MainButton::Verify, .objectName = "button_verify", .left = 6000, .top = 120, .width = 735, .height = 615,
     .picture = BP::Verify, .hint = texts::kHintVerify, .operation = VerifyChip,
     .group = GroupRule::On, .chip = ChipRule::On},
    {.id = MainButton::WriteEeprom, .objectName = "button_Write_EEprom", .left = 4560, .top = 720, .width = 735, .height = 615,
     .picture = std::nullopt, .caption = texts::kWriteEepromButton, .operation = WriteEeprom,
     .enabledAtStart = true, .group = GroupRule::OnForAvr},
    {.id = MainButton::ReadEeprom, .objectName = "button_Read_EEprom", .left = 5280, .top = 720, .width = 735, .height = 615,
     .picture = std::nullopt, .caption = texts::kReadEepromButton, .operation = ReadEeprom,
     .enabledAtStart = true, .group = GroupRule::OnForAvr},
    {.id = MainButton::Lock, .objectName = "button_lock", .left = 6000, .top = 720, .width = 735, .height = 615,
     .picture = BP::Lock, .hint = texts::kHintLock, .operation = LockChip,
     .group = GroupRule::OnForMcu, .chip = ChipRule::OnForMcu},
    {.id = MainButton::Signature, .objectName = "button_signature", .left = 4560, .top = 1320, .width = 735, .height = 615,
     .picture = BP::Signature, .hint = texts::kHintSignature, .operation = IdentifyChip,
     .group = GroupRule::OnForMcu, .chip = ChipRule::OnForMcu},
    {.id = MainButton::Clear, .objectName = "button_clear", .left = 5280, .top = 1320, .width = 735, .height = 615,
     .picture = BP::Erase, .hint = texts::kHintClear, .operation = EraseChip,
     .group = GroupRule::OffForMcu, .chip = ChipRule::OffForMcu},
    {.id = MainButton::Config, .objectName = "button_config", .left = 6000, .top = 1320, .width = 735, .height = 615,
     .picture = std::nullopt, .caption = texts::kConfigButton, .hint = texts::kHintConfig, .operation = ConfigCommand,
     .enabledAtStart = true, .group = GroupRule::OnForPhilips},
    {.id = MainButton::OpenFile, .objectName = "button_open_file", .left = 4560, .top = 1920, .width = 735, .height = 615,
     .picture = BP::OpenFile, .hint = texts::kHintOpenFile, .operation = LoadProgramFile,
     .group = GroupRule::On},
    {.id = MainButton::SaveFile, .objectName = "button_save_file", .left = 5280, .top = 1920, .width = 735, .height = 615,
     .picture = BP::SaveFile, .hint = texts::kHintSaveFile, .operation = SaveProgramFile,
     .group = GroupRule::On},
    {.id = MainButton::Buffer, .objectName = "button_buffer", .left = 6000, .top = 1920, .width = 735, .height = 615,
     .picture = BP::Buffer, .hint = texts::kHintBuffer,
     .group = GroupRule::On, .chip = ChipRule::On},
    {.id = MainButton::TestIc, .objectName = "button_test_IC", .left = 4560, .top = 2520, .width = 735, .height = 615,
     .picture = std::nullopt, .caption = texts::kTestIcButton, .hint = texts::kHintTestIc},
    {.id = MainButton::About, .objectName = "Command1", .left = 5280, .top = 2520, .width = 1455, .height = 615,
     .picture = BP::About, .hint = texts::kHintAbout,
     .enabledAtStart = true, .operationButton = false},
    {.id = MainButton::Connect, .objectName = "button_connect", .left = 4560, .top = 3240, .width = 2175, .height = 735,
     .picture = BP::Connect, .hint = texts::kHintConnect,
     .enabledAtStart = true, .group = GroupRule::On},
};
// clang-format on

static_assert(std::size(kButtons) == kMainButtonCount);

// Run by the compiler only. A repeated id fails as a misplaced one does: a second Write row at
// index 1 has id 0. With the size check, this gives each button exactly one row.
constexpr bool RowsFollowTheEnum()
{
    // The bound is the enum's count, which the size check above ties to the table's length.
    for (int i = 0; i < kMainButtonCount; ++i)
        if (static_cast<int>(kButtons[i].id) != i)
            return false;
    return true;
}
// RowOf depends on this: with the first two rows swapped, RowOf(MainButton::Write) would return
// the row that runs ReadChip.
static_assert(RowsFollowTheEnum(), "the rows of kButtons must follow the order of MainButton");

} // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const MainButtonRow> MainButtonTable()
{
    return kButtons;
}

const MainButtonRow& RowOf(MainButton button)
{
    // No search and no range check: the value must be a declared MainButton. Lock is 5, so it gets
    // the sixth row, "button_lock".
    return kButtons[static_cast<int>(button)];
}

// Compares row by row, so "Command1" gives About while "command1" gives nothing.
std::optional<MainButton> MainButtonNamed(const QString& objectName)
{
    for (const MainButtonRow& row : kButtons)
        if (objectName == QLatin1String(row.objectName))
            return row.id;
    // An empty optional, since every value from 0 up is a real button; 0 would mean Write.
    return std::nullopt;
}

// The set is only bits and remembers no order: {Verify, Write} is 4 | 1 = 5 and gives
// "button_write", then "button_verify". An empty set gives an empty list.
QStringList ObjectNamesOf(ButtonSet buttons)
{
    QStringList names;
    for (const MainButtonRow& row : kButtons)
        if (buttons.contains(row.id))
            names.append(QString::fromLatin1(row.objectName));
    return names;
}
