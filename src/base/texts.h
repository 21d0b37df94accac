#pragma once
// Every stored text of Corvena in one place.
//
// Texts in the VNI typing convention (a letter followed by digits for its
// marks) are shown through VniToUnicode; the caller says so where it shows
// them. Texts kept in the 8-bit VNI-Windows character set are written here as
// the Latin-1 code points of their bytes and are shown through
// VniWindowsToUnicode.
// Literal ASCII texts (captions, chip names) are shown unchanged.

namespace texts {

// ---- Product and version -------------------------------------------------
inline constexpr char kProductName[] = "Corvena";
inline constexpr char kVersionWord[] = " Version  ";
// Contact address of the About window's contact line (a setting, kept here).
inline constexpr char kContactAddress[] = "support@corvena.example";
// A second start while Corvena runs.
inline constexpr char kAlreadyRunning[] =
    "Corvena d9ang cha5y. Cu73a so63 cu3a no1 d9a4 d9u7o75c d9u7a le6n tru7o71c.";
// ... with a file named on its command line, handed over to the running one.
inline constexpr char kAlreadyRunningOpens[] =
    "Corvena d9ang cha5y. Cu73a so63 cu3a no1 d9a4 d9u7o75c d9u7a le6n tru7o71c va2 se4 mo73 file:";
// The command line of the window program.
inline constexpr char kStartUsage[] =
    "Ca1ch du2ng: corvena [--] [FILE]\n"
    "  FILE   file Intel HEX (.hex, .ihx, .ihex) hoa85c BIN d9u7o75c mo73 va2o bo65 d9e65m khi kho73i d9o65ng";
inline constexpr char kStartUnknownOption[] = "corvena: kho6ng bie61t tu2y cho5n %1";
// A runtime folder from the environment that others may write to: %1 the
// variable, %2 its folder, %3 the folder used instead.
inline constexpr char kRuntimeDirNotPrivate[] =
    "corvena: %1 (%2) kho6ng pha3i thu7 mu5c rie6ng cu3a ngu7o72i du2ng na2y (ngu7o72i kha1c ghi d9u7o75c va2o d9o1); du2ng %3.";
inline constexpr char kStartExtraArgument[] = "corvena: thu72a tham so61 %1";

// ---- Connection ----------------------------------------------------------
inline constexpr char kNoConnection[] =
    "Chu7o7ng tri2nh kho6ng the63 ke61t no61i d9u7o75c vo71i bo65 na5p ! "
    "Xin vui lo2ng kie63m tra la5i da6y ca1p , hoa85c nguo62n d9ie65n";
inline constexpr char kIdentifyingProgrammer[] = "D9ang nha65n da5ng bo65 na5p ...";
inline constexpr char kConnected[] = "D9a4 ke61t no61i ma1y na5p !";
// Before the probes that follow a transfer left half way: the programmer
// still takes bytes as data until it gives the transfer up.
inline constexpr char kWaitingForProgrammer[] = "D9ang cho72 bo65 na5p bo3 do73 thao ta1c tru7o71c ...";
// The window was closed during an operation.
inline constexpr char kClosingAfterTransfer[] = "D9ang la2m no61t pha62n truye62n du74 lie65u, Corvena se4 d9o1ng sau d9o1 ...";
inline constexpr char kPortSearchLabel[] = "Corvena d9ang thie61t la65p pha62n cu71ng";

// ---- Message window ------------------------------------------------------
inline constexpr char kMessageCaption[] = "Error";
// Caption of a message about something done all the same (a file loaded
// with a warning).
inline constexpr char kWarningCaption[] = "Chu1 y1";
inline constexpr char kOkButton[] = "D9o62ng y1";
inline constexpr char kExitButton[] = "Thoa1t";

// ---- Main window -----------------------------------------------------------
inline constexpr char kCheckVerify[] = "Tu75 d9o65ng kie63m tra la5i";
inline constexpr char kCheckLock[] = "Tu75 d9o65ng kho1a Chi1p";
inline constexpr char kWriteEepromButton[] = "Write EEprom";
inline constexpr char kReadEepromButton[] = "Read EEprom";
inline constexpr char kConfigButton[] = "Config";
inline constexpr char kTestIcButton[] = "Test IC";
inline constexpr char kStatusDesignText[] = "Label1";
inline constexpr char kSizeChipDesignCaption[] = "Size chip";

// ---- Hints (status line on pointer movement) --------------------------------
inline constexpr char kHintWrite[] = "Na5p chu7o7ng tri2nh va2o chip";
inline constexpr char kHintRead[] = "D9o5c du74 lie65u tu72 Chip";
inline constexpr char kHintVerify[] = "So sa1nh du74 lie65u trong chip vo71i bo65 d9e65m hie65n tho72i";
inline constexpr char kHintLock[] = "Kho1a Chip";
inline constexpr char kHintSignature[] = "Nha65n da5ng Chip";
inline constexpr char kHintClear[] = "Xo1a Chip";
inline constexpr char kHintConfig[] = "Thie61t la65p ca61u hi2nh cho Chip";
inline constexpr char kHintOpenFile[] = "Mo73 file na5p - ho63 tro75 d9i5nh da5ng HEX va2 BIN";
inline constexpr char kHintSaveFile[] = "Lu7u file trong bo65 d9e65m o73 d9i5nh da5ng Binary";
inline constexpr char kHintBuffer[] = "Xem bo65 d9e65m hie65n ta5i";
inline constexpr char kHintTestIc[] = "Kie63m tra IC so61";
inline constexpr char kHintAbout[] = "Gio71i thie65u chu7o7ng tri2nh";
inline constexpr char kHintConnect[] = "Thie61t la65p la5i ke61t no61i vo71i bo65 na5p";
inline constexpr char kHintWindowPrefix[] = "D9ang la2m vie65c o73 COM"; // then " n" and " !"
inline constexpr char kHintWindowSuffix[] = " !";

// ---- Operations: shared pieces -------------------------------------------------
inline constexpr char kBufferEmpty[] =
    "No65i dung bo65 d9e65m hie65n d9ang tro61ng ! Xin mo73 file hoa85c d9o5c tu72 chip ra";
inline constexpr char kBufferEmptyEeprom[] =
    "No65i dung bo65 d9e65m hie65n d9ang tro61ng ! Xin mo73 file hoa85c d9o5c tu72 chip ra";
inline constexpr char kChipWord[] = "Chip ";
inline constexpr char kCannotWriteAt[] = " kho6ng the63 ghi d9u7o75c du74 lie65u ta5i ";
inline constexpr char kCannotWriteAtErase[] = " kho6ng the63 ghi d9u7o75c du74 lie65u ta5i ";
inline constexpr char kHexSuffix[] = "H !";
inline constexpr char kPercentSign[] = "%";
inline constexpr char kWriteDone[] = "Qua1 tri2nh ghi hoa2n ta61t";

// ---- Read / verify -------------------------------------------------------------
inline constexpr char kReadingChip[] = "D9ang d9o5c chip ...";
inline constexpr char kVerifyContentOf[] = "No65i dung ";
inline constexpr char kVerifyChipWord[] = "chip ";
inline constexpr char kVerifyOkStatusTail[] = " trong chip d9u1ng vo71i no65i dung trong bo65 d9e65m !";
inline constexpr char kVerifyOkTail[] = " trong chip d9u1ng vo71i no65i dung trong bo65 d9e65m !";
inline constexpr char kVerifyWrongTail[] = " trong chip sai vo71i no65i dung trong bo65 d9e65m !";
inline constexpr char kVerifyOkCaption[] = "Verify Ok !";
inline constexpr char kVerifyWrongCaption[] = "Verify Wrong !";
// The line under "Verify Wrong !": where the chip first differs from the buffer
// (%1 the address in hex, %2 the byte in the buffer, %3 the byte read, %4 how
// many bytes differ in all). Numbers are joined after the conversion.
inline constexpr char kVerifyWhere[] = "Sai tu72 d9i5a chi3 $%1: bo65 d9e65m %2, chip %3. To63ng co65ng %4 byte kha1c nhau.";
inline constexpr char kVerifyNoByte[] = "(kho6ng co1)";

// ---- Blank check -----------------------------------------------------------------
inline constexpr char kCheckingBlank[] = "D9ang kie63m tra chip tra81ng ...";
inline constexpr char kBlankCheckCaption[] = "Blank check";
// %1 the chip, %2 how many bytes were read.
inline constexpr char kChipBlank[] = "Chip %1 tro61ng: ca3 %2 byte d9e62u la2 FF.";
// %1 the chip, %2 the first address whose byte is not FF (hex), %3 that byte.
inline constexpr char kChipNotBlank[] = "Chip %1 kho6ng tro61ng: d9i5a chi3 %2H chu71a %3.";

// ---- Write -----------------------------------------------------------------------
inline constexpr char kWritingChip[] = "D9ang ghi chip ...";
inline constexpr char kErasingChipNamed[] = "D9ang xo1a chip "; // chip name joined after conversion
inline constexpr char kEraseFailedWrite[] = " kho6ng xo1a d9u7o75c !";

// ---- Erase (serial EEPROM) ---------------------------------------------------------
inline constexpr char kErasingStored[] = "\u00D1ang xo\u00F9a chip ...";     // VNI-Windows bytes
inline constexpr char kErasingChip[] = "D9ang xo1a chip ...";
inline constexpr char kEraseFailed[] = " kho6ng xo1a d9u7o75c !";
inline constexpr char kEraseDoneStored[] = "\u00D1a\u00F5 xoa\u00F9 xong chip !"; // VNI-Windows bytes

// ---- Lock ------------------------------------------------------------------------------
inline constexpr char kLocking[] = "D9ang Lock bits";
// The question before configuration bytes that can lock the user out of the
// chip. Captions, bit numbers and bytes are joined after the conversion.
inline constexpr char kRiskyFusesCaption[] = "Ca3nh ba1o";
inline constexpr char kRiskyFusesHead[] =
    "Ca1c bit sau co1 the63 kho1a chip: sau khi ghi, bo65 na5p co1 the63 kho6ng na5p la5i d9u7o75c chip na2y.";
inline constexpr char kRiskyFuseLine[] = "%1 (byte %2, bit %3): %4 -> %5, %6";
inline constexpr char kRiskyResetDisabled[] = "ta81t cha6n RESET";
inline constexpr char kRiskyDebugWire[] = "ba65t debugWIRE, cha6n RESET bi5 chie61m";
inline constexpr char kRiskySerialProgOff[] = "ta81t na5p no61i tie61p (SPI)";
inline constexpr char kRiskyClockChanged[] = "d9o63i nguo62n xung nhi5p";
inline constexpr char kRiskyBytesBefore[] = "Cu4: %1";
inline constexpr char kRiskyBytesAfter[] = "Mo71i: %1";
inline constexpr char kRiskyFusesTail[] = "Va64n ghi ca1c byte na2y ?";
inline constexpr char kLockCaption[] = "Successful Lock bit !";
inline constexpr char kLockedHead[] = "D9a4 kho1a ";
inline constexpr char kLockedTail[] = " tha2nh co6ng !";
// What the command line says after it wrote the configuration bytes it was
// given (fuses --set): they may leave the lock bits as they were, so it does
// not say the chip was locked. %1: the chip name, joined after the conversion.
inline constexpr char kConfigBytesWritten[] = "D9a4 ghi ca1c byte ca61u hi2nh va2o %1 !";
// The programmer read the lock back after writing it and the chip does not
// hold it ("NOK"). %1: the chip name, joined after the conversion.
inline constexpr char kLockNotHeld[] = "Chip %1 kho6ng giu74 ca1c bit kho1a: ma1y na5p ba1o NOK.";

// ---- AVR EEPROM ------------------------------------------------------------------------
inline constexpr char kReadingEeprom[] = "D9ang d9o5c eeprom ...";
inline constexpr char kWritingEeprom[] = "D9ang ghi Eeprom ...";

// ---- Configuration command --------------------------------------------------------------
inline constexpr char kConfigCaption[] = "Successful Config !";
inline constexpr char kConfigDone[] = "Ca61u hi2nh tha2nh co6ng cho ";

// ---- Signature identification --------------------------------------------------------------
inline constexpr char kSignatureErrorCaption[] = "Error !";
inline constexpr char kSignatureTimeout[] = "Lo64i ke61t no61i !";
inline constexpr char kSignatureCaptionPrefix[] = "Signature of ";
inline constexpr char kMakerAtmel[] = " Ha4ng sa3n xua61t Atmel ";
inline constexpr char kMakerPhilips[] = " Ha4ng sa3n xua61t Philips ";
inline constexpr char kIspMode[] = "Na5p theo chua63n ISP";
inline constexpr char kNoChipIdentified[] = "Kho6ng nha65n da5ng d9u7o75c chip";

// ---- Files ---------------------------------------------------------------------------------
inline constexpr char kOpenTitle[] = "Open file";
inline constexpr char kOpenFilter[] = "Intel Bin (*.hex)|*.hex| Intel Bin (*.bin)|*.bin| All file (*.*)|*.*|";
inline constexpr char kSaveTitle[] = "Save file";
// Entries 0 and 1 as they always were; Intel HEX after them.
inline constexpr char kSaveFilter[] =
    "Intel Bin (*.bin)|*.bin| All file (*.*)|*.*| Intel HEX (*.hex *.ihx *.ihex)|*.hex;*.ihx;*.ihex|";
inline constexpr char kFileOpened[] = "Hoa2n ta61t vie65c mo73 file";
// The loaded file changed on disk: the question whether to load it again.
inline constexpr char kFileChangedCaption[] = "File changed";
inline constexpr char kFileChangedQuestion[] = "Te65p %1 d9a4 thay d9o63i tre6n d9i4a. Na5p la5i va2o bo65 d9e65m?";
inline constexpr char kFileSaved[] = "Saved file !";

// ---- Buffer window -----------------------------------------------------------------------------
inline constexpr char kBufferCaption[] = "Data buffer";
inline constexpr char kSampleDataButton[] = "Du74 lie65u ma64u";
inline constexpr char kClearBufferButton[] = "Xo1a bo65 d9e65m";

// ---- Configuration window ------------------------------------------------------------------------
inline constexpr char kConfigWindowCaption[] = "Configuration and Security bits";
inline constexpr char kCancelButton[] = "Bo3 qua";
inline constexpr char kConfigHint[] = "D9a1nh da61u cho5n tu7o7ng d9u7o7ng ga1n gia1 tri5 0 cho bit";
// The configuration window before the chip's configuration was read: no
// identification since start-up, or one of another chip.
inline constexpr char kConfigUnknown[] =
    "Chu7a bie61t ca61u hi2nh cu3a chip na2y: chu7a d9o5c chu74 ky1 chip. "
    "Xin nha65n da5ng chip (d9o5c chu74 ky1) tru7o71c khi d9a85t ca61u hi2nh.";
// VNI-Windows bytes.
inline constexpr char kChipLockedStored[] =
    "Hie\u00E4n th\u00F4\u00F8i Chip na\u00F8y \u00F1ang \u00F4\u00FB tra\u00EFng tha\u00F9i Lock";

// ---- About window ------------------------------------------------------------------------------------
inline constexpr char kAboutTitle[] = "Gio71i thie65u";
inline constexpr char kContactPrefix[] = "Lie6n la5c : ";

// ---- Texts of this program's own: situations the classic exchange never reported -----
// (VNI typed, shown through VniToUnicode.)
inline constexpr char kNoAnswerCaption[] = "Bo65 na5p kho6ng tra3 lo72i";
inline constexpr char kNoAnswer[] =
    "Bo65 na5p kho6ng tra3 lo72i trong %1 gia6y. Du72ng thao ta1c va2 ke61t no61i la5i, hay tie61p tu5c cho72 ?";
inline constexpr char kStopButton[] = "Du72ng";
inline constexpr char kKeepWaitingButton[] = "Cho72 tie61p";
inline constexpr char kOperationStopped[] = "D9a4 du72ng thao ta1c. D9ang ke61t no61i la5i ...";
inline constexpr char kPortLost[] = "Ma61t ke61t no61i vo71i co63ng COM";   // then " n" and details
inline constexpr char kPortOpenFailed[] = "Kho6ng mo73 d9u7o75c co63ng COM";  // then " n" and details
// Why a port that exists did not open: %1 the port number, %2 the device, %3 its group.
inline constexpr char kPortPermissionDenied[] =
    "Kho6ng co1 quye62n mo73 co63ng COM %1 (%2, nho1m %3). "
    "Cha5y le65nh: sudo usermod -aG %3 $USER ro62i d9a8ng xua61t va2 d9a8ng nha65p la5i.";
// A device node no group may open (root's alone, mode 600): %1 the port number, %2 the device.
inline constexpr char kPortPermissionNoGroup[] =
    "Kho6ng co1 quye62n mo73 co63ng COM %1 (%2), va2 kho6ng nho1m na2o d9u7o75c mo73 no1. "
    "Ha4y ca2i quy ta81c udev cu3a Corvena (60-corvena.rules, xem README) ro62i ca81m la5i bo65 na5p.";
// %3: the program holding the device, "corvena-cli (pid 1234)".
inline constexpr char kPortHeldBy[] =
    "Co63ng COM %1 (%2) d9ang bi5 chu7o7ng tri2nh %3 giu74. Ha4y d9o1ng chu7o7ng tri2nh d9o1.";
// %3: a lock file left by another user's program that has ended.
inline constexpr char kPortStaleLock[] =
    "Co63ng COM %1 (%2) bi5 kho1a bo73i file %3 cu3a ngu7o72i du2ng kha1c, ma2 kho6ng co2n chu7o7ng tri2nh na2o giu74 co63ng. "
    "Ha4y xo1a file d9o1: sudo rm %3";
inline constexpr char kPortBusy[] =
    "Co63ng COM %1 (%2) d9ang bi5 chu7o7ng tri2nh kha1c giu74 (terminal, ModemManager ...). "
    "Ha4y d9o1ng chu7o7ng tri2nh d9o1.";
inline constexpr char kPortGone[] = "Thie61t bi5 cu3a co63ng COM %1 (%2) kho6ng co2n nu74a. Ha4y ca81m la5i bo65 na5p.";
inline constexpr char kChipTooLarge[] =
    "Chip %1 co1 %2 byte: bo65 na5p chi3 nha65n d9u7o75c to61i d9a 65535 byte mo64i la62n. Thao ta1c bi5 hu3y, kho6ng co1 gi2 d9u7o75c gu73i.";
// A read whose text holds characters that are no hex digits (noise, stray
// answers): then " " & the byte's address in hex & "H" (see kHexSuffix).
inline constexpr char kClassicProtocolMenu[] = "Truye62n tu72ng byte (giao thu71c 1)";
inline constexpr char kTransfersInBlocks[] = "truye62n theo kho61i 256 byte";
inline constexpr char kTransfersByByte[] = "truye62n tu72ng byte (giao thu71c 1)";
inline constexpr char kSerialClockShown[] = "SCK %1 kHz";
inline constexpr char kLineRateShown[] = "%1 baud";
inline constexpr char kLineRateNotHeard[] =
    "Bo65 na5p kho6ng tra3 lo72i o73 to61c d9o65 %1 baud: d9u7o72ng truye62n giu74 %2 baud.";
inline constexpr char kBlockDamaged[] =
    "Kho61i du74 lie65u ta5i %1 d9e61n ho3ng %2 la62n: xin kie63m tra ca1p va2 ma1y na5p.";
inline constexpr char kReadGarbled[] =
    "Bo65 na5p gu73i ky1 tu75 kho6ng pha3i so61 hex, bo65 d9e65m giu74 nguye6n. Xin d9o5c la5i. Byte:";
inline constexpr char kNoChipSelected[] = "Chu7a cho5n chip ! Xin cho5n mo65t chip trong danh sa1ch.";
inline constexpr char kFileEmpty[] = "File kho6ng co1 du74 lie65u. Bo65 d9e65m giu74 nguye6n.";
inline constexpr char kFileOpenFailed[] = "Kho6ng mo73 d9u7o75c file: ";
// Before a save replaces a file that exists (%1: its name, joined after the conversion).
inline constexpr char kReplaceFileCaption[] = "Lu7u file";
inline constexpr char kReplaceFile[] = "%1 d9a4 co1.\nBa5n co1 muo61n thay the61 kho6ng ?";
inline constexpr char kFileSaveFailed[] = "Kho6ng lu7u d9u7o75c file: ";
inline constexpr char kFileTooLarge[] = "File qua1 lo71n (ho7n %1 MiB)";
inline constexpr char kNotAFile[] = "Kho6ng pha3i la2 file";
// The programmer answered a command with "E" (%1: the chip).
inline constexpr char kCommandRefused[] =
    "Bo65 na5p tu72 cho61i le65nh (tra3 lo72i \"E\"): bo65 na5p kho6ng ho64 tro75 chip %1, hoa85c chip kho6ng tra3 lo72i.";
// What keeps a program file out of the buffer, and what is loaded with a
// warning (%n are joined after the conversion: line numbers, addresses in
// hex without "H", sizes, the chip's name, the line quoted).
inline constexpr char kHexBadRecord[] =
    "Do2ng %1 cu3a file HEX kho6ng pha3i ba3n ghi ho75p le65 (sai to63ng kie63m tra hoa85c sai d9i5nh da5ng): \"%2\". "
    "Bo65 d9e65m giu74 nguye6n.";
inline constexpr char kHexUnknownType[] =
    "Do2ng %1 cu3a file HEX co1 loa5i ba3n ghi %2 kho6ng bie61t. Bo65 d9e65m giu74 nguye6n.";
inline constexpr char kHexNoEndRecord[] =
    "File HEX thie61u ba3n ghi ke61t thu1c (:00000001FF): file co1 the63 bi5 ca81t nga81n. Bo65 d9e65m giu74 nguye6n.";
inline constexpr char kHexPastChip[] =
    "Do2ng %1 cu3a file HEX co1 du74 lie65u ta5i %2H, ngoa2i %3 byte cu3a chip %4. Bo65 d9e65m giu74 nguye6n.";
inline constexpr char kHexBeyond64K[] =
    "Do2ng %1 cu3a file HEX co1 du74 lie65u ta5i %2H, tu72 64 KB tro73 le6n: kho6ng chip na2o giu74 d9u7o75c. "
    "Bo65 d9e65m giu74 nguye6n.";
inline constexpr char kFilePastChip[] = "File co1 %1 byte, nhie62u ho7n %2 byte cu3a chip %3. Bo65 d9e65m giu74 nguye6n.";
inline constexpr char kHexAfterEnd[] =
    "File HEX co1 ba3n ghi sau ba3n ghi ke61t thu1c (do2ng %1): pha62n d9o1 kho6ng d9u7o75c na5p.";
inline constexpr char kHexOverlap[] =
    "Do2ng %1 cu3a file HEX ghi d9e2 le6n du74 lie65u d9a4 co1 ta5i %2H: ba3n ghi sau d9u7o75c giu74.";
// After a load whose file does not give every byte of its image (%1 bytes
// given of %2): what the gaps hold.
inline constexpr char kFileCoverage[] = "file cho %1 trong %2 byte, cho64 tro61ng la2 00";
// Before a write or a verification whose image is longer than the memory:
// %1 bytes in the buffer, %2 bytes of %3.
inline constexpr char kImageLargerThanChip[] =
    "Bo65 d9e65m co1 %1 byte, nhie62u ho7n %2 byte cu3a %3. Kho6ng co1 gi2 d9u7o75c gu73i. "
    "Xin cho5n d9u1ng chip hoa85c mo73 la5i file.";
// A save onto a symbolic link (after kFileSaveFailed and the name).
inline constexpr char kFileIsLink[] =
    "File la2 lie6n ke61t tu7o75ng tru7ng (symbolic link): Corvena kho6ng ghi qua lie6n ke61t. Ha4y cho5n chi1nh file d9i1ch.";
// A save the disk had no room for.
inline constexpr char kDiskFull[] = "O63 d9i4a d9a4 d9a62y, kho6ng co2n cho64 cho file.";

// ---- Production runs: serial numbers and the log of chips ------------------
// (VNI typed, shown through VniToUnicode; %n joined after the conversion.)
// A serial number's place as typed (%1) that is no ADDR:LEN[:le|be].
inline constexpr char kSerialPlaceBad[] =
    "Vi5 tri1 so61 seri \"%1\" kho6ng ho75p le65: ca62n D9I5A_CHI3:SO61_BYTE[:le|be], vi1 du5 0x1FFC:4:le";
// %1 the address as typed, %2 the highest address (hex).
inline constexpr char kSerialAddressBad[] =
    "D9i5a chi3 so61 seri \"%1\" kho6ng pha3i so61 tha65p pha6n hay so61 he65 16 0x tu72 0 d9e61n 0x%2";
inline constexpr char kSerialLengthBad[] = "So61 seri chie61m tu72 1 d9e61n 4 byte, kho6ng pha3i \"%1\"";
inline constexpr char kSerialOrderBad[] = "Thu71 tu75 byte cu3a so61 seri la2 le hoa85c be, kho6ng pha3i \"%1\"";
// %1 the number, %2 its bytes.
inline constexpr char kSerialTooLarge[] = "So61 seri %1 kho6ng vu72a %2 byte";
// %1 the address (hex), %2 the number's bytes, %3 the chip's bytes, %4 the chip.
inline constexpr char kSerialPastChip[] = "So61 seri ta5i %1H (%2 byte) vu7o75t qua1 %3 byte cu3a chip %4";
// %1 the state file.
inline constexpr char kSerialStateBad[] =
    "File so61 seri %1 kho6ng ho75p le65 (ca62n mo65t do2ng chi3 co1 so61 seri tie61p theo): kho6ng du2ng so61 na2o";
// %1 the state file, %2 why.
inline constexpr char kSerialStateUnreadable[] = "Kho6ng d9o5c d9u7o75c file so61 seri %1: %2";
inline constexpr char kSerialStateUnwritable[] = "Kho6ng ghi d9u7o75c file so61 seri %1: %2";
// %1 the log file, %2 why.
inline constexpr char kProductionLogFailed[] = "Kho6ng ghi d9u7o75c nha65t ky1 %1: %2";
// %1 the state file, %2 the program holding its lock.
inline constexpr char kSerialStateHeld[] = "File so61 seri %1 d9ang bi5 chu7o7ng tri2nh kha1c giu74 (%2)";
inline constexpr char kSerialLockNoPermission[] = "kho6ng ta5o d9u7o75c file kho1a be6n ca5nh";
inline constexpr char kSerialLockFailed[] = "kho6ng kho1a d9u7o75c file";
// %1 the state file.
inline constexpr char kSerialStateMissing[] =
    "File so61 seri %1 kho6ng co2n: ha4y cho5n la5i so61 ke61 tie61p trong ho65p thoa5i ca1c bu7o71c.";
// %1 the number typed, %2 the state's, %3 the state file.
inline constexpr char kSerialStateBackwards[] =
    "So61 ke61 tie61p %1 nho3 ho7n %2 trong file %3: so61 nho3 ho7n co1 the63 d9a4 na82m trong chip.";
inline constexpr char kSerialNeedsState[] = "So61 seri ca62n mo65t file so61 seri d9e63 giu74 so61 ke61 tie61p giu74a ca1c chip.";
// %1 the place (hex), %2 its bytes, %3 the first byte of the image there (hex), %4 its value.
inline constexpr char kSerialPlaceInUse[] =
    "So61 seri ta5i %1H (%2 byte) se4 ghi d9e2 du74 lie65u cu3a chu7o7ng tri2nh: byte %3H la2 %4. "
    "Ha4y cho5n cho64 tro61ng (FF), hoa85c cho phe1p ghi d9e2.";
// What a production chip is refused for before anything is sent.
inline constexpr char kNoImageToProgram[] = "Bo65 d9e65m tro61ng: ha4y mo73 file chu7o7ng tri2nh tru7o71c khi na5p.";
inline constexpr char kImageIsChipRead[] =
    "Bo65 d9e65m d9ang chu71a du74 lie65u d9o5c tu72 chip, kho6ng pha3i file chu7o7ng tri2nh d9a4 mo73.";
inline constexpr char kImageIsEdited[] = "Bo65 d9e65m d9a4 bi5 su73a tu72 khi mo73 file chu7o7ng tri2nh.";
// %1 one of the two above, %2 what the log names instead of the file.
inline constexpr char kProgramBufferAsItIs[] =
    "%1\nNa5p chi1nh bo65 d9e65m na2y va2o chip? Nha65t ky1 se4 ghi \"%2\" thay cho te6n file.";
// %1 and %2 two paths.
inline constexpr char kFilesNotDistinct[] =
    "%1 va2 %2 la2 cu2ng mo65t file: nha65t ky1, file so61 seri va2 file chu7o7ng tri2nh pha3i la2 ba file kha1c nhau.";
// %1 the chip.
inline constexpr char kLockNeedsBytes[] =
    "Bu7o71c kho1a chip %1 ca62n ca1c byte ca61u hi2nh: ha4y cho5n chu1ng trong ho65p thoa5i ca1c bu7o71c.";
inline constexpr char kLockOtherChip[] = "Chip trong d9e61 kho6ng pha3i %1: kho6ng ghi byte ca61u hi2nh.";
// A programmer of a bench: %1 its device, %2 why it was lost.
inline constexpr char kStationSilent[] = "Ma1y na5p tre6n %1 kho6ng tra3 lo72i";
inline constexpr char kStationLost[] = "Ma61t ma1y na5p tre6n %1: %2";
inline constexpr char kRiskyBytesNotSent[] =
    "Ca1c byte ca61u hi2nh d9a4 cho5n co1 the63 kho1a chip (kho6ng na5p la5i d9u7o75c nu74a); chu7a cho phe1p ne6n kho6ng gu73i:";

// ---- Results: what the last operation did, shown after the connected text --------
// ("Đã kết nối máy nạp ! — Đọc chip xong: ATMega8, 8 KB") until the next
// operation starts. VNI typed, shown through VniToUnicode; chip and file
// names, sizes and counts are joined after the conversion.
inline constexpr char kResultSeparator[] = " \u2014 ";  // shown as it stands
inline constexpr char kResultRead[] = "D9o5c chip xong: ";
inline constexpr char kResultWrite[] = "Ghi chip xong: ";
inline constexpr char kResultWriteVerified[] = "Ghi va2 kie63m tra xong: ";
inline constexpr char kResultWriteVerifiedLocked[] = "Ghi, kie63m tra va2 kho1a xong: ";
inline constexpr char kResultWriteVerifyWrong[] = "Ghi xong, kie63m tra SAI: ";
inline constexpr char kResultVerifyOk[] = "Kie63m tra d9u1ng: ";
inline constexpr char kResultVerifyWrong[] = "Kie63m tra SAI: ";
inline constexpr char kResultBytesDiffer[] = " byte kha1c";  // after the count
inline constexpr char kResultErase[] = "Xo1a chip xong: ";
inline constexpr char kResultBlank[] = "Chip tro61ng: ";
inline constexpr char kResultNotBlank[] = "Chip kho6ng tro61ng: ";  // then the chip name, ", " and the address
inline constexpr char kResultEepromRead[] = "D9o5c EEPROM xong: ";
inline constexpr char kResultEepromWrite[] = "Ghi EEPROM xong: ";
inline constexpr char kResultLock[] = "D9a4 kho1a chip: ";
inline constexpr char kResultIdentified[] = "Nha65n da5ng chip: ";
inline constexpr char kResultConfig[] = "Ca61u hi2nh xong: ";
inline constexpr char kResultFileLoaded[] = "Mo73 file xong: ";
inline constexpr char kResultFileSaved[] = "Lu7u file xong: ";
inline constexpr char kResultWriteFailedAt[] = "Lo64i ghi ta5i ";  // then the address, "H: " and the chip name
inline constexpr char kResultAddressSuffix[] = "H: ";
inline constexpr char kResultEraseFailed[] = "Chip kho6ng xo1a d9u7o75c: ";
inline constexpr char kResultStopped[] = "Thao ta1c d9a4 du72ng";
inline constexpr char kResultFailed[] = "Thao ta1c kho6ng tha2nh co6ng";
inline constexpr char kSizeKilobytes[] = " KB";
inline constexpr char kSizeBytes[] = " byte";

// ---- Checksums of the image: the main window's line under the strip, and
// corvena-cli. VNI typed; the numbers and the range are joined after the
// conversion ("CRC-32 1A2B3C4D, tổng 16 bit 1234 (0000–1FFFH)"); an empty
// image has a line of its own.
inline constexpr char kChecksums[] = "CRC-32 %1, to63ng 16 bit %2 (%3\u2013%4H)";
inline constexpr char kChecksumsNoBytes[] = "CRC-32 00000000, to63ng 16 bit 0000 (kho6ng co1 byte na2o)";

// ---- The window's menu (under the strip, at the right): recent files and
// the language of the windows. VNI typed, shown through VniToUnicode.
inline constexpr char kMenuButton[] = "Menu";
inline constexpr char kRecentFilesMenu[] = "File mo73 ga62n d9a6y";
inline constexpr char kNoRecentFiles[] = "(chu7a co1)";
inline constexpr char kLanguageMenu[] = "Ngo6n ngu74 (Language)";
inline constexpr char kLanguageVietnamese[] = "Tie61ng Vie65t";
inline constexpr char kLanguageEnglish[] = "English";
inline constexpr char kBlankCheckMenu[] = "Kie63m tra chip tra81ng";

// ---- The program sequence in the window: the row under the checksum line,
// its dialog, and the chip picked from its signature. VNI typed, shown
// through VniToUnicode; numbers and names are joined after the conversion.
inline constexpr char kProgramButton[] = "Na5p da6y chuye62n";
inline constexpr char kSequenceButton[] = "Ca1c bu7o71c ...";
inline constexpr char kSequenceCaption[] = "Ca1c bu7o71c na5p da6y chuye62n";
inline constexpr char kStepsBox[] = "Ca1c bu7o71c cho mo64i chip";
inline constexpr char kStepErase[] = "Xo1a chip";
inline constexpr char kStepBlank[] = "Kie63m tra chip tro61ng";
inline constexpr char kStepWrite[] = "Ghi chip";
inline constexpr char kStepVerify[] = "Kie63m tra la5i";
inline constexpr char kStepLock[] = "Kho1a chip";
inline constexpr char kReloadBeforeChip[] = "Mo73 la5i file tru7o71c mo64i chip";
inline constexpr char kSerialBox[] = "So61 seri trong mo64i chip";
inline constexpr char kSerialAddress[] = "D9i5a chi3";
inline constexpr char kSerialLength[] = "So61 byte";
inline constexpr char kSerialOrder[] = "Thu71 tu75 byte";
inline constexpr char kSerialLittle[] = "Byte tha61p tru7o71c (le)";
inline constexpr char kSerialBig[] = "Byte cao tru7o71c (be)";
inline constexpr char kSerialNext[] = "So61 ke61 tie61p";
inline constexpr char kSerialIncrement[] = "Bu7o71c ta8ng";
inline constexpr char kLogFile[] = "Nha65t ky1 (CSV)";
inline constexpr char kLogBrowse[] = "Cho5n ...";
inline constexpr char kLogNone[] = "kho6ng ghi nha65t ky1";
inline constexpr char kNoStepChosen[] = "Ha4y cho5n i1t nha61t mo65t bu7o71c.";
// %1 what the number is (kSerialNext or kSerialIncrement), %2 the least, %3 the most, %4 as typed.
inline constexpr char kSerialValueBad[] = "%1 pha3i la2 so61 tu72 %2 d9e61n %3, kho6ng pha3i \"%4\"";
inline constexpr char kProductionNone[] = "Chu7a cho5n ca1c bu7o71c na5p da6y chuye62n";
// %1 passed, %2 failed since the steps were chosen.
inline constexpr char kProductionCounts[] = "D9a5t %1, ho3ng %2";
inline constexpr char kProductionNextSerial[] = "so61 seri ke61 tie61p %1";
inline constexpr char kSerialForThisChip[] = "Chip na2y mang so61 seri %1 ...";
inline constexpr char kProgramPassedResult[] = "Na5p da6y chuye62n d9a5t: ";  // then the chip name
// %1 the step (the chip's name is beside it in the window).
inline constexpr char kProgramFailedResult[] = "Ho3ng o73 bu7o71c: %1";
inline constexpr char kProgramStoppedResult[] = "Na5p da6y chuye62n du72ng giu74a hai bu7o71c";
// %1 the chip, %2 the step.
inline constexpr char kStepNotForThisChip[] = "Chip %1 kho6ng co1 bu7o71c \"%2\". Ha4y cho5n la5i ca1c bu7o71c.";
// %1 the settings file.
inline constexpr char kSettingsNotKept[] =
    "Kho6ng ghi d9u7o75c %1: so61 seri ke61 tie61p se4 kho6ng co2n sau khi ta81t chu7o7ng tri2nh.";
inline constexpr char kNoFileToReload[] = "Chu7a mo73 file na2o d9e63 mo73 la5i tru7o71c mo64i chip.";
// The sequence dialog's serial state, overwrite, configuration bytes.
inline constexpr char kSerialStateFile[] = "File so61 seri";
inline constexpr char kSerialOverwrite[] = "Cho phe1p ghi d9e2 du74 lie65u cu3a chu7o7ng tri2nh";
inline constexpr char kLockBytesLabel[] = "Byte ca61u hi2nh (kho1a chip)";
inline constexpr char kLockBytesRead[] = "D9o5c tu72 chip";
inline constexpr char kLockBytesForce[] = "Cho phe1p ca1c bit co1 the63 kho1a chip";
// %1 the chip, %2 how many bytes, %3 their pattern, %4 as typed.
inline constexpr char kLockBytesBad[] =
    "Byte ca61u hi2nh cu3a %1: ca62n %2 byte hex ca1ch nhau bo73i da61u pha63y (%3), kho6ng pha3i \"%4\"";
// %1 the force box's text.
inline constexpr char kLockBytesRisky[] = "Ca1c byte na2y co1 the63 kho1a chip; ha4y d9a1nh da61u \"%1\" ne61u tha65t su75 muo61n:";
// %1 the key, %2 its value, %3 the settings file.
inline constexpr char kSettingsValueBad[] = "Gia1 tri5 %1=%2 trong %3 kho6ng ho75p le65; ha4y kie63m tra la5i va2 ba61m OK.";
// The bench: several programmers in one window. %1 a device.
inline constexpr char kBenchMenu[] = "Ba2n na5p nhie62u ma1y ...";
inline constexpr char kBenchCaption[] = "Ba2n na5p: nhie62u ma1y na5p";
inline constexpr char kBenchDevice[] = "Thie61t bi5";
inline constexpr char kBenchState[] = "Tra5ng tha1i";
inline constexpr char kBenchLast[] = "Chip vu72a na5p";
inline constexpr char kBenchStart[] = "Na5p";
inline constexpr char kBenchStartAll[] = "Na5p ta61t ca3";
inline constexpr char kBenchConnecting[] = "d9ang ke61t no61i";
inline constexpr char kBenchReady[] = "sa84n sa2ng";
inline constexpr char kBenchDone[] = "xong";
inline constexpr char kBenchNotReady[] = "Ha4y mo73 file chu7o7ng tri2nh va2 cho5n ca1c bu7o71c tru7o71c.";
inline constexpr char kBenchNoOther[] = "Kho6ng co1 co63ng na2o kha1c ngoa2i %1.";
// %1 the serial number.
inline constexpr char kBenchPassedSerial[] = "D9a5t, so61 seri %1";
// %1 the step.
inline constexpr char kBenchFailedAt[] = "Ho3ng: %1";
// The chips of this run, opened from the count line.
inline constexpr char kRunListCaption[] = "Ca1c chip cu3a la62n cha5y na2y";
inline constexpr char kRunListHint[] = "Ba61m d9e63 xem ca1c chip cu3a la62n cha5y na2y";
inline constexpr char kRunListNumber[] = "STT";
inline constexpr char kRunListTime[] = "Gio72";
inline constexpr char kRunListSerial[] = "So61 seri";
inline constexpr char kRunListResult[] = "Ke61t qua3";
inline constexpr char kRunListStep[] = "Bu7o71c ho3ng";
inline constexpr char kRunListPassed[] = "D9a5t";
inline constexpr char kRunListFailed[] = "Ho3ng";
inline constexpr char kRunListStopped[] = "D9a4 du72ng";
// The chip from its signature. %1 the signature, %2 the chip.
inline constexpr char kChipChoiceCaption[] = "Cho5n chip";
inline constexpr char kSignatureNamesChip[] = "Chu74 ky1 %1 la2 cu3a chip %2. Cho5n chip na2y?";
inline constexpr char kSignatureShared[] =
    "Ca1c chip sau co1 cu2ng chu74 ky1 %1, chu74 ky1 kho6ng pha6n bie65t d9u7o75c chu1ng. Cho5n chip d9ang ca81m:";
inline constexpr char kPickChipFirst[] =
    "Ca1c chip trong nho1m na2y d9o5c chu74 ky1 theo nhu74ng ca1ch kha1c nhau. Ha4y cho5n mo65t chip cu2ng loa5i tru7o71c.";

} // namespace texts
