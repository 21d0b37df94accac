/*
 * Pairs operation button names with handler functions in a constant table and passes each pair to
 * the window's setOperation.
 */
#include "ui/operation_table.h"

#include "ops/operations.h"
#include "ui/main_window.h"

namespace {
// The handler is a bare function pointer and carries no state; what it works on arrives through
// its OperationContext argument.
struct OperationRow {
    const char* button;
    void (*handler)(OperationContext&);
};

// Button object name -> click handler.
constexpr OperationRow kOperations[] = {
    {"button_read", ReadChip},
    {"button_write", WriteChip},
    {"button_verify", VerifyChip},
    {"button_clear", EraseChip},
    {"button_lock", LockChip},
    {"button_signature", IdentifySignature},
    {"button_Read_EEprom", ReadEeprom},
    {"button_Write_EEprom", WriteEeprom},
    {"button_config", ConfigCommand},
    {"button_open_file", LoadProgramFile},
    {"button_save_file", SaveProgramFile},
};
} // namespace

void RegisterOperations(Interface& window)
{
    for (const OperationRow& row : kOperations)
        window.setOperation(QString::fromLatin1(row.button), row.handler);
}
