/*
 * Turns a stored interface text into its English wording by looking up the text itself, so callers
 * pass the string they would show rather than an identifier. The pairs sit in a constant array and
 * are loaded, on the first lookup, into one hash that every later lookup shares. That hash keeps
 * one English text per stored text, so rows that repeat a stored text collapse into one. A
 * separate check walks the array again and compares each row with what the hash kept, which
 * exposes rows that lost their wording in that way. Nothing has to be set up beforehand: whichever
 * function is called first builds the hash.
 */
#include "base/english_texts.h"

#include "base/texts.h"

#include <QHash>

namespace {

// One row of the table. It holds two bare pointers and owns nothing, which lets the whole array be
// constexpr: the texts are string literals or constants from base/texts.h, and both must be usable
// at compile time. Rows need no particular order for lookups to work, but their order decides
// which one wins when two share a stored text.
struct English {
    // The lookup key, read as UTF-8. It must equal the text a caller passes character for
    // character, including leading and trailing spaces and any placeholders. A caller that joins
    // two pieces before the lookup needs a row for the joined text: "No65i dung chip " has its own
    // row because the row of kVerifyContentOf matches only that piece alone.
    const char* stored;
    // The wording handed back, also read as UTF-8. Many rows are fragments that get a name or
    // number attached, so the spaces at their ends matter: " could not be erased !" needs its
    // leading space to stand apart from a chip name. If QString::arg fills the placeholders, it
    // replaces the lowest number present, in all its places, so %3 may appear twice, as in the
    // port permission text, while leaving a number out would shift later values into the wrong
    // places. A digit right after a placeholder would be read as part of it: "%1" followed by "6"
    // is taken as %16.
    const char* english;
};

// Placeholders keep the numbers they have in the stored text.
constexpr English kEnglish[] = {
    // Connection
    {texts::kNoConnection, "The program cannot connect to the programmer ! Please check the cable or the power supply"},
    {texts::kIdentifyingProgrammer, "Identifying the programmer ..."},
    {texts::kConnected, "Programmer connected !"},
    {texts::kWaitingForProgrammer, "Waiting for the programmer to leave the unfinished operation ..."},
    {texts::kClosingAfterTransfer, "Finishing the data transfer; Corvena closes after it ..."},
    {texts::kNoAnswer, "The programmer has not answered for %1 seconds. Stop the operation and reconnect, or keep waiting ?"},
    {texts::kOperationStopped, "Operation stopped. Reconnecting ..."},
    {texts::kPortLost, "Lost the connection on port COM"},
    {texts::kPortOpenFailed, "Cannot open port COM"},
    {texts::kPortPermissionDenied,
     "No permission to open port COM %1 (%2, group %3). "
     "Run: sudo usermod -aG %3 $USER then log out and log in again."},
    {texts::kPortPermissionNoGroup,
     "No permission to open port COM %1 (%2), and no group may open it. "
     "Install Corvena's udev rule (60-corvena.rules, see the README), then plug the programmer in again."},
    {texts::kPortHeldBy, "Port COM %1 (%2) is held by the program %3. Close that program."},
    {texts::kPortStaleLock,
     "Port COM %1 (%2) is locked by the file %3 of another user, though no program holds the port any more. "
     "Remove that file: sudo rm %3"},
    {texts::kPortBusy, "Port COM %1 (%2) is held by another program (a terminal, ModemManager ...). Close that program."},
    {texts::kPortGone, "The device of port COM %1 (%2) is gone. Plug the programmer in again."},
    // Shared pieces of the operations
    {texts::kBufferEmpty, "The buffer is empty ! Open a file or read one from the chip"},
    {texts::kBufferEmptyEeprom, "The buffer is empty ! Open a file or read one from the chip"},
    {texts::kCannotWriteAt, " cannot be written at address "},
    {texts::kCannotWriteAtErase, " cannot be written at address "},
    {texts::kWriteDone, "Writing finished"},
    {texts::kChipTooLarge,
     "Chip %1 has %2 bytes: the programmer takes at most 65535 bytes at a time. The operation was cancelled; nothing was sent."},
    {texts::kNoChipSelected, "No chip selected ! Choose a chip in the list."},
    // Read and verify
    {texts::kReadingChip, "Reading chip ..."},
    {texts::kVerifyContentOf, "Content of "},
    {"No65i dung chip ", "Content of chip "},  // kVerifyContentOf and kVerifyChipWord, converted together
    {texts::kVerifyOkStatusTail, " matches the buffer !"},
    {texts::kVerifyOkTail, " matches the buffer !"},
    {texts::kVerifyWrongTail, " differs from the buffer !"},
    {texts::kVerifyWhere, "First difference at $%1: buffer %2, chip %3. Bytes that differ in all: %4."},
    {texts::kVerifyNoByte, "(none)"},
    // Write and erase
    {texts::kWritingChip, "Writing chip ..."},
    {texts::kErasingChipNamed, "Erasing chip "},
    {texts::kEraseFailedWrite, " could not be erased !"},
    {texts::kErasingStored, "Erasing chip ..."},
    {texts::kErasingChip, "Erasing chip ..."},
    {texts::kEraseFailed, " could not be erased !"},
    {texts::kEraseDoneStored, "Chip erased !"},
    // Lock, EEPROM, configuration command
    {texts::kLocking, "Writing lock bits"},
    {texts::kLockedHead, "Locked "},
    {texts::kLockedTail, " successfully !"},
    {texts::kConfigBytesWritten, "Configuration bytes written to %1 !"},
    {texts::kLockNotHeld, "The chip %1 did not keep the lock bits: the programmer answered NOK."},
    {texts::kReadingEeprom, "Reading EEPROM ..."},
    {texts::kWritingEeprom, "Writing EEPROM ..."},
    {texts::kConfigDone, "Configuration done for "},
    // Signature
    {texts::kSignatureTimeout, "Connection error !"},
    {texts::kMakerAtmel, " Maker: Atmel "},
    {texts::kMakerPhilips, " Maker: Philips "},
    {texts::kIspMode, "Programmed over ISP"},
    {texts::kNoChipIdentified, "No chip identified"},
    {"Te6n chip : P89C58BX", "Chip name : P89C58BX"},
    {"Te6n chip : P89C54BX", "Chip name : P89C54BX"},
    {"Te6n chip : P89C52BX", "Chip name : P89C52BX"},
    {"Te6n chip : P89C51BX", "Chip name : P89C51BX"},
    // Files
    {texts::kFileOpened, "File opened"},
    {texts::kFileEmpty, "The file holds no data. The buffer is unchanged."},
    {texts::kFileOpenFailed, "Cannot open the file: "},
    {texts::kFileSaveFailed, "Cannot save the file: "},
    {texts::kFileTooLarge, "File too large (over %1 MiB)"},
    {texts::kNotAFile, "Not a file"},
    {texts::kHexBadRecord, "Line %1 of the HEX file is no valid record (wrong checksum or wrong form): \"%2\". The buffer is unchanged."},
    {texts::kHexUnknownType, "Line %1 of the HEX file has an unknown record type %2. The buffer is unchanged."},
    {texts::kHexNoEndRecord, "The HEX file has no end record (:00000001FF): it may be cut short. The buffer is unchanged."},
    {texts::kHexPastChip, "Line %1 of the HEX file has data at %2H, past the %3 bytes of chip %4. The buffer is unchanged."},
    {texts::kHexBeyond64K, "Line %1 of the HEX file has data at %2H, at 64 KB or above: no chip can hold it. The buffer is unchanged."},
    {texts::kFilePastChip, "The file has %1 bytes, more than the %2 bytes of chip %3. The buffer is unchanged."},
    {texts::kCommandRefused, "The programmer refused the command (answer \"E\"): it does not serve chip %1, or the chip does not answer."},
    {texts::kWarningCaption, "Warning"},
    {texts::kHexAfterEnd, "The HEX file has records after its end record (line %1): they were not loaded."},
    {texts::kHexOverlap, "Line %1 of the HEX file writes over data given before at %2H: the later record is kept."},
    {texts::kFileCoverage, "the file gives %1 of %2 bytes, the gaps hold 00"},
    {texts::kImageLargerThanChip,
     "The buffer holds %1 bytes, more than the %2 bytes of %3. Nothing was sent. Pick the right chip or open the file again."},
    {texts::kFileIsLink, "The file is a symbolic link: Corvena does not write through a link. Choose the file itself."},
    {texts::kDiskFull, "The disk is full: there is no room for the file."},
    // Production runs
    {texts::kSerialPlaceBad, "the serial number's place \"%1\" is not valid: it takes ADDR:LEN[:le|be], for example 0x1FFC:4:le"},
    {texts::kSerialAddressBad, "the serial number's address \"%1\" is no decimal or 0x-hex number from 0 to 0x%2"},
    {texts::kSerialLengthBad, "a serial number takes 1 to 4 bytes, not \"%1\""},
    {texts::kSerialOrderBad, "the serial number's byte order is le or be, not \"%1\""},
    {texts::kSerialTooLarge, "serial number %1 does not fit in %2 bytes"},
    {texts::kSerialPastChip, "the serial number at %1H (%2 bytes) goes past the %3 bytes of chip %4"},
    {texts::kSerialStateBad,
     "the serial number file %1 is damaged (it must hold one line with the next number): no number was used"},
    {texts::kSerialStateUnreadable, "cannot read the serial number file %1: %2"},
    {texts::kSerialStateUnwritable, "cannot write the serial number file %1: %2"},
    {texts::kProductionLogFailed, "cannot write the log %1: %2"},
    {texts::kSerialStateHeld, "the serial number file %1 is held by another program (%2)"},
    {texts::kSerialLockNoPermission, "no permission to create its lock file beside it"},
    {texts::kSerialLockFailed, "the file could not be locked"},
    {texts::kSerialStateMissing, "The serial number file %1 is gone: choose the next number again in the steps dialog."},
    {texts::kSerialStateBackwards, "The next number %1 is below %2 in the file %3: a smaller number may already be in a chip."},
    {texts::kSerialNeedsState, "A serial number needs a serial number file that keeps the next number from chip to chip."},
    {texts::kSerialPlaceInUse,
     "The serial number at %1H (%2 bytes) would overwrite the program's data: byte %3H holds %4. "
     "Choose a blank place (FF), or allow overwriting."},
    {texts::kNoImageToProgram, "The buffer is empty: open the program file before programming."},
    {texts::kImageIsChipRead, "The buffer holds what was read from a chip, not the program file opened."},
    {texts::kImageIsEdited, "The buffer was edited since the program file was opened."},
    {texts::kProgramBufferAsItIs, "%1\nProgram the buffer as it is into the chip? The log will say \"%2\" instead of a file name."},
    {texts::kFilesNotDistinct,
     "%1 and %2 are one file: the log, the serial number file and the program file must be three different files."},
    {texts::kLockNeedsBytes, "The lock step of %1 needs its configuration bytes: choose them in the steps dialog."},
    {texts::kLockOtherChip, "The chip in the socket is not %1: no configuration bytes were written."},
    {texts::kStationSilent, "no programmer answers on %1"},
    {texts::kStationLost, "lost the programmer on %1: %2"},
    {texts::kRiskyBytesNotSent,
     "The configuration bytes chosen can lock the chip (it could not be programmed again); they were not allowed, so nothing was sent:"},
    // The question before bytes that can lock the user out of the chip
    {texts::kRiskyFusesCaption, "Warning"},
    {texts::kRiskyFusesHead, "These bits can lock the chip: once written, the programmer may no longer program this chip."},
    {texts::kRiskyFuseLine, "%1 (byte %2, bit %3): %4 -> %5, %6"},
    {texts::kRiskyResetDisabled, "disables the RESET pin"},
    {texts::kRiskyDebugWire, "enables debugWIRE, which takes the RESET pin"},
    {texts::kRiskySerialProgOff, "disables serial programming (SPI)"},
    {texts::kRiskyClockChanged, "changes the clock source"},
    {texts::kRiskyBytesBefore, "Old: %1"},
    {texts::kRiskyBytesAfter, "New: %1"},
    {texts::kRiskyFusesTail, "Write these bytes all the same ?"},
    {texts::kReplaceFileCaption, "Save file"},
    {texts::kReplaceFile, "%1 already exists.\nDo you want to replace it ?"},
    // Results kept in the status line after an operation
    {texts::kResultRead, "Chip read: "},
    {texts::kResultWrite, "Chip written: "},
    {texts::kResultWriteVerified, "Written and verified: "},
    {texts::kResultWriteVerifiedLocked, "Written, verified and locked: "},
    {texts::kResultWriteVerifyWrong, "Written, verify FAILED: "},
    {texts::kResultVerifyOk, "Verified: "},
    {texts::kResultVerifyWrong, "Verify FAILED: "},
    {texts::kResultBytesDiffer, " bytes differ"},
    {texts::kResultErase, "Chip erased: "},
    {texts::kResultBlank, "Chip blank: "},
    {texts::kResultNotBlank, "Chip not blank: "},
    {texts::kCheckingBlank, "Checking that the chip is blank ..."},
    {texts::kChipBlank, "Chip %1 is blank: all %2 bytes are FF."},
    {texts::kChipNotBlank, "Chip %1 is not blank: address %2H holds %3."},
    {texts::kResultEepromRead, "EEPROM read: "},
    {texts::kResultEepromWrite, "EEPROM written: "},
    {texts::kResultLock, "Chip locked: "},
    {texts::kResultIdentified, "Chip identified: "},
    {texts::kResultConfig, "Configured: "},
    {texts::kResultFileLoaded, "File opened: "},
    {texts::kResultFileSaved, "File saved: "},
    {texts::kResultWriteFailedAt, "Write failed at "},
    {texts::kResultEraseFailed, "Chip not erased: "},
    {texts::kResultStopped, "Operation stopped"},
    {texts::kResultFailed, "Operation failed"},
    {texts::kClassicProtocolMenu, "Transfer byte by byte (protocol 1)"},
    {texts::kTransfersInBlocks, "transfers in blocks of 256 bytes"},
    {texts::kTransfersByByte, "transfers byte by byte (protocol 1)"},
    {texts::kSerialClockShown, "SCK %1 kHz"},
    {texts::kLineRateShown, "%1 baud"},
    {texts::kLineRateNotHeard, "The programmer did not answer at %1 baud: the line stays at %2 baud."},
    {texts::kBlockDamaged, "The block of data at %1 came through damaged %2 times: check the cable and the programmer."},
    {texts::kReadGarbled, "The programmer sent characters that are not hex digits; the buffer is unchanged. Please read again. Byte:"},
    {texts::kVerifyNoByte, "(none)"},
    // Start-up and the single instance
    {texts::kAlreadyRunning, "Corvena is running. Its window has been brought to the front."},
    {texts::kAlreadyRunningOpens, "Corvena is running. Its window has been brought to the front and will open the file:"},
    {texts::kStartUsage,
     "Usage: corvena [--] [FILE]\n"
     "  FILE   an Intel HEX (.hex, .ihx, .ihex) or BIN file loaded into the buffer at start-up"},
    {texts::kStartUnknownOption, "corvena: unknown option %1"},
    {texts::kStartExtraArgument, "corvena: unexpected argument %1"},
    {texts::kPortSearchLabel, "Corvena is setting up the hardware"},
    // The windows
    {texts::kOkButton, "OK"},
    {texts::kExitButton, "Exit"},
    {texts::kCheckVerify, "Verify after writing"},
    {texts::kCheckLock, "Lock after writing"},
    {texts::kHintWrite, "Write the program into the chip"},
    {texts::kHintRead, "Read the data from the chip"},
    {texts::kHintVerify, "Compare the data in the chip with the buffer"},
    {texts::kHintLock, "Lock the chip"},
    {texts::kHintSignature, "Identify the chip"},
    {texts::kHintClear, "Erase the chip"},
    {texts::kHintConfig, "Set the configuration of the chip"},
    {texts::kHintOpenFile, "Open a program file - HEX and BIN formats"},
    {texts::kHintSaveFile, "Save the buffer to a file"},
    {texts::kHintBuffer, "Show the buffer"},
    {texts::kHintTestIc, "Test a logic IC"},
    {texts::kHintAbout, "About the program"},
    {texts::kHintConnect, "Connect to the programmer again"},
    {texts::kHintWindowPrefix, "Working on port COM"},
    {texts::kSampleDataButton, "Sample data"},
    {texts::kClearBufferButton, "Clear the buffer"},
    {texts::kCancelButton, "Cancel"},
    {texts::kConfigHint, "A ticked box gives the bit the value 0"},
    {texts::kConfigUnknown,
     "The configuration of this chip is not known yet: its signature has not been read. "
     "Please identify the chip (read its signature) before configuring it."},
    {texts::kChipLockedStored, "This chip is locked now"},
    {texts::kAboutTitle, "About"},
    {texts::kContactPrefix, "Contact : "},
    {texts::kNoAnswerCaption, "The programmer does not answer"},
    {texts::kStopButton, "Stop"},
    {texts::kKeepWaitingButton, "Keep waiting"},
    {texts::kRecentFilesMenu, "Recent files"},
    {texts::kBlankCheckMenu, "Blank check"},
    {texts::kFileChangedQuestion, "The file %1 has changed on disk. Load it into the buffer again?"},
    {texts::kNoRecentFiles, "(none)"},
    {texts::kLanguageMenu, "Language"},
    {texts::kLanguageVietnamese, "Vietnamese"},
    // The program sequence in the window, the chip from its signature
    {texts::kProgramButton, "Program"},
    {texts::kSequenceButton, "Steps ..."},
    {texts::kSequenceCaption, "Program sequence steps"},
    {texts::kStepsBox, "Steps for each chip"},
    {texts::kStepErase, "Erase"},
    {texts::kStepBlank, "Blank check"},
    {texts::kStepWrite, "Write"},
    {texts::kStepVerify, "Verify"},
    {texts::kStepLock, "Lock"},
    {texts::kReloadBeforeChip, "Load the file again before each chip"},
    {texts::kSerialBox, "Serial number in each chip"},
    {texts::kSerialAddress, "Address"},
    {texts::kSerialLength, "Bytes"},
    {texts::kSerialOrder, "Byte order"},
    {texts::kSerialLittle, "Low byte first (le)"},
    {texts::kSerialBig, "High byte first (be)"},
    {texts::kSerialNext, "Next number"},
    {texts::kSerialIncrement, "Increment"},
    {texts::kLogFile, "Log (CSV)"},
    {texts::kLogBrowse, "Choose ..."},
    {texts::kLogNone, "no log"},
    {texts::kNoStepChosen, "Choose at least one step."},
    {texts::kSerialValueBad, "%1 must be a number from %2 to %3, not \"%4\""},
    {texts::kProductionNone, "No program sequence chosen"},
    {texts::kProductionCounts, "Passed %1, failed %2"},
    {texts::kProductionNextSerial, "next serial number %1"},
    {texts::kSerialForThisChip, "This chip gets the serial number %1 ..."},
    {texts::kProgramPassedResult, "Program sequence passed: "},
    {texts::kProgramFailedResult, "Failed at the step: %1"},
    {texts::kProgramStoppedResult, "Program sequence stopped between two steps"},
    {texts::kStepNotForThisChip, "The chip %1 has no step \"%2\". Choose the steps again."},
    {texts::kSettingsNotKept, "Cannot write %1: the next serial number will not survive a restart."},
    {texts::kNoFileToReload, "No file has been opened to open again before each chip."},
    {texts::kSerialStateFile, "Serial number file"},
    {texts::kSerialOverwrite, "Allow overwriting the program's data"},
    {texts::kLockBytesLabel, "Configuration bytes (lock)"},
    {texts::kLockBytesRead, "Read from chip"},
    {texts::kLockBytesForce, "Allow bits that can lock the chip"},
    {texts::kLockBytesBad, "the configuration bytes of %1 take %2 hex bytes separated by commas (%3), not \"%4\""},
    {texts::kLockBytesRisky, "These bytes can lock the chip; tick \"%1\" if you really mean it:"},
    {texts::kSettingsValueBad, "The value %1=%2 in %3 is not valid; check it and press OK."},
    {texts::kBenchMenu, "Bench of programmers ..."},
    {texts::kBenchCaption, "Bench: several programmers"},
    {texts::kBenchDevice, "Device"},
    {texts::kBenchState, "State"},
    {texts::kBenchLast, "Last chip"},
    {texts::kBenchStart, "Program"},
    {texts::kBenchStartAll, "Program all"},
    {texts::kBenchConnecting, "connecting"},
    {texts::kBenchReady, "ready"},
    {texts::kBenchDone, "done"},
    {texts::kBenchNotReady, "Open the program file and choose the steps first."},
    {texts::kBenchNoOther, "No port other than %1."},
    {texts::kBenchPassedSerial, "Passed, serial %1"},
    {texts::kBenchFailedAt, "Failed: %1"},
    {texts::kRunListCaption, "Chips of this run"},
    {texts::kRunListHint, "Click to see the chips of this run"},
    {texts::kRunListNumber, "No."},
    {texts::kRunListTime, "Time"},
    {texts::kRunListSerial, "Serial"},
    {texts::kRunListResult, "Result"},
    {texts::kRunListStep, "Failed step"},
    {texts::kRunListPassed, "Passed"},
    {texts::kRunListFailed, "Failed"},
    {texts::kRunListStopped, "Stopped"},
    {texts::kChipChoiceCaption, "Choose the chip"},
    {texts::kSignatureNamesChip, "The signature %1 is that of the chip %2. Select this chip?"},
    {texts::kSignatureShared, "These chips share the signature %1; it cannot tell them apart. Choose the chip in the socket:"},
    {texts::kPickChipFirst, "The chips of this group have their signatures read in different ways. Pick a chip of the same kind first."},
    // Checksums of the image
    {texts::kChecksums, "CRC-32 %1, 16-bit sum %2 (%3-%4H)"},
    {texts::kChecksumsNoBytes, "CRC-32 00000000, 16-bit sum 0000 (no bytes)"},
};

// Gives access to the single hash behind all lookups, keyed by stored text. The reference is to a
// function-local static, so it stays valid until static objects are destroyed at exit; code
// running in destructors of other static objects should not count on it. Callers get it as const,
// and nothing changes it once it is built, so iterators into it stay valid and several threads may
// read it at once.
const QHash<QString, QString>& Table()
{
    // Runs the lambda once, on the first call; the language makes other threads that arrive
    // meanwhile wait for it to finish. Building here rather than in a global avoids depending on
    // the order in which source files initialise their globals. The lambda must not look up a text
    // through EnglishOfStoredText, since entering this initialisation again from within itself is
    // undefined. QHash::insert replaces the value of a key it already has, so for a repeated
    // stored text the row furthest down the array wins.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const English& e : kEnglish)
            t.insert(QString::fromUtf8(e.stored), QString::fromUtf8(e.english));
        // The filled hash becomes the static object by move or elision, not by copying its
        // entries. Callers therefore see either no table yet or the complete one, never one that
        // is partly filled.
        return t;
    }();
    // After the first call this is all that happens, apart from the check that the static is
    // initialised, so calling it twice within one lookup costs little and gives the same object
    // both times.
    return table;
}

} // namespace

// Finds the English for one whole stored text by exact, case-sensitive match; there is no search
// for parts and no trimming. For example, "Te6n chip : P89C58BX" gives "Chip name : P89C58BX", but
// the same text with an extra space at the end gives nullopt. Texts with placeholders must be
// looked up before values are put in, because a filled text no longer equals its key. A row whose
// two texts are the same still yields a value, so nullopt means only that no row has this text,
// and the caller decides what to show then.
std::optional<QString> EnglishOfStoredText(const QString& stored)
{
    // One search serves both the test and the result. QHash::value would return an empty string
    // for a missing key, which could not be told from a row whose English is empty.
    const auto it = Table().constFind(stored);
    // Comparing with constEnd of a second Table() call is valid because both calls refer to the
    // same hash. The test has to come before the iterator is read, as the end iterator points at
    // no entry.
    if (it == Table().constEnd())
        return std::nullopt;
    // The caller receives its own QString. Qt shares the characters until one side changes them,
    // so this is cheap, and filling in placeholders or appending to the result leaves the table as
    // it was.
    return *it;
}

// Consistency check for the array: lists the stored texts that are given more than one English
// wording. Such clashes are hard to see by reading, since two differently named constants may hold
// the same characters, and a lookup by text cannot tell them apart. Repeating a stored text with
// the same English is accepted, as the two kVerifyNoByte rows show, because it makes no difference
// which row wins. An empty list means every row's English is what a lookup of its stored text
// returns.
QStringList StoredTextsWithTwoEnglish()
{
    // Filled in array order, one entry for each row that lost, so a text can appear more than
    // once. With rows S to "a", S to "b" and S to "c", the hash keeps "c", the first two rows
    // differ from it, and S is listed twice.
    QStringList twice;
    // Walks the array rather than the hash, because the hash has already dropped the wordings that
    // were replaced and could not show them. The row that won compares equal to itself, so it is
    // the earlier, differing rows that get reported.
    for (const English& e : kEnglish) {
        // Converted the same way as when the hash was built, so the comparison below sees a
        // difference only where the texts themselves differ.
        const QString english = QString::fromUtf8(e.english);
        // Reading the optional without a test is sound here: the hash was built from this same
        // array, so every stored text in it is found. That would stop being true if building the
        // table ever skipped a row. With rows S to "a" and then S to "b", the lookup gives "b" for
        // both: the first row differs and S is added, the second matches and adds nothing.
        if (*EnglishOfStoredText(QString::fromUtf8(e.stored)) != english)
            twice << QString::fromUtf8(e.stored);
    }
    return twice;
}
