#pragma once
#include "ops/config_bytes.h"
#include "ops/operation_context.h"

// The click handlers of the main window's operation buttons. Each runs inside
// the operation frame (start, then ReconnectNow or ReconnectLater) and reports through the
// context's progress and questions, which reach the session's front end.
void ReadChip(OperationContext& ctx);          // button_read
void WriteChip(OperationContext& ctx);         // button_write (with the automatic verify and lock)
void VerifyChip(OperationContext& ctx);        // button_verify
void BlankCheck(OperationContext& ctx);        // the window's menu, corvena-cli blank-check
void EraseChip(OperationContext& ctx);         // button_clear
void LockChip(OperationContext& ctx);          // button_lock
// LockChip with an AVR chip's configuration bytes given beforehand (a
// production run) instead of asked for in the configuration window; bytes
// that can lock the user out of the chip go only with `force`.
void LockChipWithBytes(OperationContext& ctx, const ConfigBytes& bytes, bool force);
void IdentifySignature(OperationContext& ctx); // the lock's and the write's identification, corvena-cli identify
// button_signature: IdentifySignature, and the catalogue chips the reply
// names offered where it did not settle the chip (several share it, or it
// names a chip the decoding does not select); with no chip picked, a chip
// whose request reads the whole group frames it.
void IdentifyChip(OperationContext& ctx);
void ReadEeprom(OperationContext& ctx);        // button_Read_EEprom
void WriteEeprom(OperationContext& ctx);       // button_Write_EEprom
void ConfigCommand(OperationContext& ctx);     // button_config
void LoadProgramFile(OperationContext& ctx);   // button_open_file
void SaveProgramFile(OperationContext& ctx);   // button_save_file
// The load of button_open_file for a file named without its dialog (on the
// command line, or handed over by a second start): Intel HEX or binary as
// ImageFormatFor tells from the name and the first bytes.
void LoadProgramFileAt(OperationContext& ctx, const QString& path);

// What a verification found, for the write that runs it after writing.
struct VerifyOutcome {
    bool compared = false;  // the chip was read and compared with the buffer
    bool same = false;
    qint64 differing = 0;   // bytes that differ
};
// VerifyChip, telling what it found.
VerifyOutcome VerifyImage(OperationContext& ctx);
