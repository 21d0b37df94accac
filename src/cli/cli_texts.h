/*
 * Holds the command line's messages as constant pairs of one Vietnamese and one English string,
 * and declares the switch that decides which of the two is shown. A caller picks a constant from
 * cli_texts, hands it to Say for a QString in the current language, and only then fills in %1, %2
 * and so on. The language is one setting shared by the whole program, so it has to be chosen
 * before the first message is made. The constants carry no logic, but they state limits, option
 * names and defaults that the command line must really keep, so a change there needs a change here
 * too.
 */
#pragma once
#include <QString>

// The command line's own texts, in one place. Each is kept in Vietnamese,
// typed in VNI like the stored texts of texts.h and shown through
// VniToUnicode, and in English. Placeholders (%1, %2...) are filled after the
// conversion, so chip names, paths and numbers never pass through it.
struct CliText {
    // VNI writes a mark as a digit after its letter: "Le65nh" is e with 6 (circumflex) and 5 (dot
    // below), giving "Lệnh", and "d9" gives "đ". A digit meant as a digit must therefore not
    // follow a letter that could take it as a mark; here such digits stand after a space, a sign,
    // or a letter such as the B of "B1,B2".
    const char* vni;
    // Uses the same placeholder numbers with the same meanings as the Vietnamese side, because the
    // caller fills either one with the same values. An entry given only one string would still
    // compile and leave this pointer null.
    const char* english;
};

// By the help text a system language that begins with en selects English and anything else
// Vietnamese: en_GB.UTF-8 gives English, fr_FR.UTF-8 Vietnamese.
enum class CliLanguage { Vietnamese, English };

// The language of every message from now on. English also shows the stored
// texts of the operations in English (see english_texts.h).
void SetCliLanguage(CliLanguage language);
// Reads the shared setting. A QString that Say returned before a change keeps the language it was
// made in, since the language belongs to the program and not to the CliText.
CliLanguage CurrentCliLanguage();

// A text in the current language.
QString Say(const CliText& text);

namespace cli_texts {

// ---- Usage ------------------------------------------------------------------------------
inline constexpr CliText kProgramPrefix{"corvena-cli: ", "corvena-cli: "};
// A whole sentence with its own capital and full stop, to stand on its own line. The English error
// texts below mostly start in lower case, so that they read on after kProgramPrefix.
inline constexpr CliText kSeeHelp{"Xem 'corvena-cli --help'.", "See 'corvena-cli --help'."};
inline constexpr CliText kUnknownOption{"Kho6ng bie61t tu2y cho5n %1", "unknown option %1"};
inline constexpr CliText kNeedsValue{"%1 ca62n mo65t gia1 tri5", "%1 needs a value"};
inline constexpr CliText kTakesNoValue{"%1 kho6ng nha65n gia1 tri5", "%1 takes no value"};
inline constexpr CliText kNoCommand{"Chu7a co1 le65nh", "no command given"};
inline constexpr CliText kUnknownCommand{"Kho6ng bie61t le65nh %1", "unknown command %1"};
// By the help text only chips and ports do without --chip. Even checksum needs it, although it
// needs no programmer, because its 16-bit sum runs over the flash of the chosen chip.
inline constexpr CliText kNeedsChip{"Le65nh %1 ca62n --chip TE6N", "%1 needs --chip NAME"};
inline constexpr CliText kNeedsFile{"Le65nh %1 ca62n mo65t FILE", "%1 needs a FILE"};
inline constexpr CliText kExtraArgument{"Thu72a tham so61: %1", "unexpected argument: %1"};
// For an option that exists but has no meaning for the command: %1 is the option, %2 the command.
// --steps, for instance, belongs to program and says nothing to read.
inline constexpr CliText kNotWithCommand{"%1 kho6ng du2ng vo71i le65nh %2", "%1 does not go with %2"};
inline constexpr CliText kBadFormat{"--format chi3 nha65n hex hoa85c bin, kho6ng nha65n %1",
                                    "--format takes hex or bin, not %1"};
// The format comes from the name and not from the content, which also works for read, where FILE
// does not exist yet. A name such as dump.rom gives no answer, so --format has to.
inline constexpr CliText kUnknownExtension{
    "Kho6ng bie61t d9i5nh da5ng cu3a %1 (pha62n mo73 ro65ng .hex, .ihx hoa85c .bin); ha4y cho5n ba82ng --format",
    "cannot tell the format of %1 from its extension (.hex, .ihx or .bin); name it with --format"};
// %1 and %2 are the limits and %3 the refused value. The limits are filled in by the caller, so
// this text stays right when they change.
inline constexpr CliText kBadTimeout{"--timeout nha65n so61 gia6y tu72 %1 d9e61n %2, kho6ng nha65n %3",
                                     "--timeout takes seconds from %1 to %2, not %3"};
// Unlike the limits of --timeout, the rates are typed into the text. A new rate has to be added in
// both languages here and in both halves of kHelp.
inline constexpr CliText kBadMaxBaud{"--max-baud chi3 nha65n 57600, 500000 hoa85c 1000000, kho6ng nha65n %1",
                                     "--max-baud takes 57600, 500000 or 1000000, not %1"};
inline constexpr CliText kBadLanguage{"--lang chi3 nha65n vi hoa85c en, kho6ng nha65n %1",
                                      "--lang takes vi or en, not %1"};
// %1 is the chip, %2 the number of bytes it takes and %4 the refused text. The count depends on
// the chip: the form B1,B2[,B3[,B4]] allows two to four bytes, the lock byte first and then one to
// three fuse bytes.
inline constexpr CliText kBadFuseBytes{
    "--set cho %1 ca62n %2 byte he65 16 ca1ch nhau bo73i da61u pha63y (%3), kho6ng pha3i \"%4\"",
    "--set for %1 takes %2 hex bytes separated by commas (%3), not \"%4\""};
// Only program can work on several programmers at once, with one --port for each; for the other
// commands a second port would leave open which one is meant.
inline constexpr CliText kPortTwice{"--port chi3 d9u7o75c du2ng nhie62u la62n vo71i le65nh program, kho6ng vo71i %1",
                                   "--port may be given more than once only with program, not with %1"};
// Shows both names because they can differ and still lead to one device, for example a link and
// its target. Two jobs on one device would mix their commands on the same line.
inline constexpr CliText kSamePortTwice{"%1 va2 %2 la2 cu2ng mo65t thie61t bi5: mo65t bo65 na5p chi3 na5p mo65t chip mo65t lu1c",
                                       "%1 and %2 are one device: a programmer takes one chip at a time"};
// --all-ports already settles which ports are used, so a --port beside it would contradict it.
inline constexpr CliText kAllPortsAndPort{"--all-ports kho6ng d9i cu2ng --port", "--all-ports does not go with --port"};
inline constexpr CliText kCountNeedsRepeat{"--count ca62n --repeat", "--count needs --repeat"};
// Zero is refused as well, since counting starts at 1. The quotes around %1 make an empty value
// visible, which would otherwise leave a gap in the sentence.
inline constexpr CliText kBadCount{"--count nha65n mo65t so61 tu72 1, kho6ng pha3i \"%1\"", "--count takes a number from 1, not \"%1\""};
// Several programmers at once: %1 the device, %2 the chip's number on it.
inline constexpr CliText kStationConnecting{"d9ang ke61t no61i", "connecting"};
inline constexpr CliText kStationReady{"sa84n sa2ng", "ready"};
// The wait ends in two ways, by a new chip or by the Enter key; kBenchEnterHint explains the key.
inline constexpr CliText kStationWaiting{"cho72 chip mo71i (hoa85c Enter)", "waiting for a new chip (or Enter)"};
inline constexpr CliText kStationDone{"xong", "done"};
// Here %1 and %2 are the two counts, not the device and the chip's number as in the messages about
// a single chip.
inline constexpr CliText kBenchCounts{"d9a5t %1, ho3ng %2", "passed %1, failed %2"};
inline constexpr CliText kBenchChipPassed{"%1: chip %2 qua mo5i bu7o71c", "%1: chip %2 passed every step"};
// A text of its own, because a run without --serial has no number for %3 and kBenchChipPassed must
// not show an empty bracket.
inline constexpr CliText kBenchChipPassedSerial{"%1: chip %2 (so61 seri %3) qua mo5i bu7o71c",
                                                "%1: chip %2 (serial %3) passed every step"};
// %3 is the step that failed and %4 the reason. Steps run in order and end at the first failure,
// so one step is enough to tell how far the chip got.
inline constexpr CliText kBenchChipFailed{"%1: chip %2 ho3ng o73 bu7o71c %3: %4", "%1: chip %2 failed at the %3 step: %4"};
// Names no step, only the reason in %3, so it must not be filled with the four values of
// kBenchChipFailed.
inline constexpr CliText kBenchChipStopped{"%1: chip %2 du72ng: %3", "%1: chip %2 stopped: %3"};
inline constexpr CliText kBenchSummary{"D9a5t %1, ho3ng %2", "Passed %1, failed %2"};
// One line per device under kBenchSummary, indented by two spaces. The device takes %1, so the
// counts move to %2 and %3, one place further than in the total line.
inline constexpr CliText kBenchSummaryLine{"  %1: d9a5t %2, ho3ng %3", "  %1: passed %2, failed %3"};
// The value is per hour whatever the length of the run: 30 chips in 15 minutes would read as 120.
inline constexpr CliText kBenchRate{"%1 chip mo64i gio72", "%1 chips per hour"};
// One press of Enter reaches all programmers that are waiting at that moment, not a chosen one; a
// programmer still at work is not among them.
inline constexpr CliText kBenchEnterHint{"Enter: na5p chip ke61 tie61p tre6n mo5i ma1y na5p d9ang cho72; Ctrl-C: ke61t thu1c.",
                                         "Enter: the next chip on every programmer that waits; Ctrl-C: the end."};
// Without the file nothing would remember the last number, and a second run would begin again at
// the first one and give two chips the same serial number.
inline constexpr CliText kSerialNeedsState{
    "--serial ca62n --serial-state FILE d9e63 giu74 so61 ke61 tie61p giu74a ca1c la62n cha5y (vi1 du5 --serial-state serial.txt)",
    "--serial needs --serial-state FILE to keep the next number from one run to the next (for example --serial-state serial.txt)"};
// Goes with a refusal because the number's place holds data of the file. By default the number may
// cover only FF bytes or bytes outside the file's data.
inline constexpr CliText kSerialOverwriteHint{"The6m --serial-overwrite ne61u so61 seri d9u7o75c phe1p ghi d9e2 du74 lie65u a61y.",
                                              "Add --serial-overwrite if the serial number may overwrite that data."};
// %1 is an option that means something only beside --serial. LEN is 1 to 4 bytes and le is the
// default order: the number 258 with LEN 2 is stored as 02 01 in le and as 01 02 in be.
inline constexpr CliText kNeedsSerial{"%1 ca62n --serial D9I5A_CHI3:SO61_BYTE[:le|be]", "%1 needs --serial ADDR:LEN[:le|be]"};
// The step names are keywords the user types, so they stay the same in both languages. The list is
// repeated in kHelp and has to grow with it.
inline constexpr CliText kBadStep{"--steps: kho6ng bie61t bu7o71c \"%1\" (erase, blank, write, verify, lock)",
                                  "--steps: unknown step \"%1\" (erase, blank, write, verify, lock)"};
// %1 is the chip and %2 the step. A microcontroller needs no erase step because its write erases
// it already, as kEraseOnlySerial says.
inline constexpr CliText kStepNotForChip{"%1 kho6ng co1 bu7o71c %2 (erase chi3 cho EEPROM no61i tie61p, lock chi3 cho vi d9ie62u khie63n)",
                                         "%1 has no %2 step (erase is for serial EEPROMs, lock for microcontrollers)"};
// The lock step has no default bytes for such a chip: it writes what --set gives, with the lock
// byte first.
inline constexpr CliText kLockNeedsSet{"Bu7o71c lock cu3a %1 ca62n --set B1,B2[,B3[,B4]]: byte kho1a va2 ca1c byte ca61u hi2nh",
                                       "the lock step of %1 needs --set B1,B2[,B3[,B4]]: the lock and fuse bytes"};
// Two things are needed together, an AVR chip and lock among the steps. With the default steps
// write,verify there is no step that would use the bytes, so --set would be lost without a word.
inline constexpr CliText kSetNeedsAvrLock{"--set cu3a le65nh program chi3 du2ng vo71i bu7o71c lock cu3a chip AVR",
                                          "--set goes with program only for the lock step of an AVR chip"};
// %1 is the option, %2 its lowest value and %3 the refused text. The upper limit 4294967295 is
// 0xFFFFFFFF, the largest number that fits the 4 bytes a serial number may have. 16 and 0x10 name
// the same number.
inline constexpr CliText kBadSerialValue{"%1 nha65n so61 tha65p pha6n hay so61 he65 16 0x tu72 %2 d9e61n 4294967295, kho6ng nha65n %3",
                                         "%1 takes a decimal or 0x-hex number from %2 to 4294967295, not %3"};

// ---- Chips ------------------------------------------------------------------------------
inline constexpr CliText kUnknownChip{"Danh mu5c kho6ng co1 chip te6n %1", "the catalogue has no chip named %1"};
// Needed because --chip takes only the exact name in the catalogue; a near miss is listed for the
// user and not chosen for him.
inline constexpr CliText kCloseNames{"Te6n ga62n gio61ng: %1", "close names: %1"};
inline constexpr CliText kListChips{"'corvena-cli chips' lie65t ke6 mo5i chip.", "'corvena-cli chips' lists every chip."};
// Also tells what to do instead: no separate erase is needed for a microcontroller, as write does
// it.
inline constexpr CliText kEraseOnlySerial{
    "%1 kho6ng pha3i EEPROM no61i tie61p: le65nh erase chi3 xo1a EEPROM no61i tie61p (le65nh write tu75 xo1a vi d9ie62u khie63n)",
    "%1 is no serial EEPROM: erase is for serial EEPROMs (write erases a microcontroller by itself)"};
// The reverse case of kEraseOnlySerial: here the chip is a serial EEPROM, which has no signature
// to read.
inline constexpr CliText kIdentifyOnlyMcu{"%1 la2 EEPROM no61i tie61p: chi3 vi d9ie62u khie63n mo71i co1 chu74 ky1",
                                          "%1 is a serial EEPROM: only microcontrollers have a signature"};
inline constexpr CliText kOnlyAvrEeprom{"%1 kho6ng pha3i chip AVR: chi3 chip AVR mo71i co1 EEPROM du74 lie65u",
                                        "%1 is no AVR chip: only AVR chips have a data EEPROM"};
inline constexpr CliText kOnlyAvrFuses{"%1 kho6ng pha3i chip AVR: chi3 chip AVR mo71i co1 bit ca61u hi2nh",
                                       "%1 is no AVR chip: only AVR chips have fuse bits"};
// The columns are parted by tabs, so a script can split them. The rows must keep this order and
// number of columns, and so must both languages.
inline constexpr CliText kChipsHeader{"Chip\tNho1m\tFlash (byte)\tEEPROM (byte)", "Chip\tGroup\tFlash (bytes)\tEEPROM (bytes)"};

// ---- Files ------------------------------------------------------------------------------
inline constexpr CliText kFileExists{"File %1 d9a4 co1; the6m --force d9e63 ghi d9e2 le6n",
                                     "%1 exists; add --force to replace it"};
// Names the folder and not the file, because the right to make a new file depends on the folder.
inline constexpr CliText kFolderNotWritable{"Thu7 mu5c %1 kho6ng ta5o d9u7o75c file mo71i",
                                           "no new file can be made in the folder %1"};

// ---- Results ------------------------------------------------------------------------------
inline constexpr CliText kReadDone{"D9a4 d9o5c %1 byte cu3a %2 va2o %3", "Read %1 bytes of %2 into %3"};
// The order of the values turns round against kReadDone: there %2 is the chip and %3 the file,
// here %2 is the file and %3 the chip. Swapped values still compile and only show as a wrong
// sentence.
inline constexpr CliText kWriteDone{"D9a4 ghi %1 byte cu3a %2 va2o %3", "Wrote %1 bytes of %2 into %3"};
inline constexpr CliText kEepromReadDone{"D9a4 d9o5c %1 byte EEPROM cu3a %2 va2o %3",
                                         "Read %1 bytes of the EEPROM of %2 into %3"};
// Like kWriteDone, the file is %2 and the chip %3; kEepromReadDone has them the other way round.
inline constexpr CliText kEepromWriteDone{"D9a4 ghi %1 byte cu3a %2 va2o EEPROM cu3a %3",
                                          "Wrote %1 bytes of %2 into the EEPROM of %3"};
inline constexpr CliText kEraseDone{"D9a4 xo1a xong %1", "%1 erased"};
inline constexpr CliText kFusesSet{"D9a4 d9a85t byte kho1a va2 byte ca61u hi2nh cu3a %1: %2",
                                   "Lock and fuse bytes of %1 set: %2"};
// The number is already taken and written to the state file before the chip is programmed. A chip
// that fails after this message uses its number up, which leaves a gap in the series but never a
// number used twice.
inline constexpr CliText kSerialForChip{"So61 seri cho chip %1: %2", "Serial number for %1: %2"};
// %2 lists the steps that ran and %3 is the file, so the line shows what "passed" covers: without
// verify among the steps nothing was compared.
inline constexpr CliText kProgramPassed{"Chip %1 qua mo5i bu7o71c (%2) vo71i %3", "Chip %1 passed every step (%2) with %3"};
inline constexpr CliText kProgramFailed{"Chip %1 ho3ng o73 bu7o71c %2: %3", "chip %1 failed at the %2 step: %3"};
// A fragment in lower case that fits the reason in kProgramFailed: "chip X failed at the blank
// step: it did not pass".
inline constexpr CliText kProgramNotPassed{"kho6ng d9a5t", "it did not pass"};
// %1 is the chip found and %2 the one asked for. The two can part because identification may move
// the selection to another chip of the same group, after which CliSelection::chip() no longer
// returns the chip of --chip.
inline constexpr CliText kOtherChip{"Chip trong d9e61 la2 %1, kho6ng pha3i %2", "the chip in the socket is %1, not %2"};
inline constexpr CliText kUnnamedChip{"Chu74 ky1 kho6ng chi3 ra chip %1", "the signature does not name %1"};
// Says plainly that the bytes were sent but not compared. Such a chip cannot give them back, so
// kFusesSet alone would promise more than is known.
inline constexpr CliText kFusesNotReadable{
    "%1 kho6ng cho d9o5c la5i byte kho1a va2 byte ca61u hi2nh: d9a4 gu73i %2, kho6ng kie63m tra d9u7o75c",
    "%1 cannot report its lock and fuse bytes: %2 sent, not checked"};
// %2 is what the chip returned and %3 what was expected; keeping this order matters, since both
// are plain byte lists and a swap would not be noticed.
inline constexpr CliText kFuseReadBack{"Sau khi ghi, %1 d9o5c la5i la2 %2, kho6ng pha3i %3",
                                       "after the write %1 reads back %2, not %3"};

// ---- Fuse bits ------------------------------------------------------------------------------
inline constexpr CliText kProgrammed{"d9a4 la65p tri2nh", "programmed"};
// Ends in a colon because the reasons follow it. One set of bytes can match several of the texts
// below.
inline constexpr CliText kRiskyHead{"%1: ca1c bit sau co1 the63 la2m ba5n kho6ng va2o d9u7o75c chip nu74a:",
                                    "%1: these bits can lock you out of the chip:"};
// Serial programming begins by holding reset low. Once the pin is plain I/O, this programmer
// cannot get in again to set the fuse back.
inline constexpr CliText kResetDisabled{"cha6n reset tro73 tha2nh cha6n I/O, ma2 na5p no61i tie61p ca62n no1",
                                        "the reset pin becomes an I/O pin, and serial programming needs it"};
// debugWIRE talks over the reset pin, so the outcome for serial programming is the same as with
// kResetDisabled.
inline constexpr CliText kDebugWireOn{"debugWIRE chie61m cha6n reset", "debugWIRE takes the reset pin"};
// A later fuses --set would itself need serial programming, so it cannot switch it on again.
inline constexpr CliText kSerialProgOff{"ta81t na5p no61i tie61p", "serial programming is switched off"};
// Milder than the reset cases: the chip's serial programming runs on its own clock, so a chip set
// to an outside crystal stays silent without one and answers again when that clock is supplied.
inline constexpr CliText kClockChanged{"d9o63i nguo62n xung nhi5p: chip ca62n xung d9o1 d9e63 d9u7o75c na5p la5i",
                                       "the clock source changes: the chip needs that clock to be programmed again"};
// Belongs to a check made before any byte leaves, or its first sentence would be untrue; CliExit
// counts such a refusal as kExitUsage. The same --force also lets read replace a file, which is a
// separate permission.
inline constexpr CliText kAddForce{"Chu7a gu73i gi2 ca3. The6m --force d9e63 va64n gu73i ca1c byte na2y.",
                                   "Nothing was sent. Add --force to send these bytes all the same."};

// ---- Programmer and ports ------------------------------------------------------------------------------
inline constexpr CliText kConnectedOn{"Bo65 na5p o73 %1", "Programmer on %1"};
inline constexpr CliText kProgrammerIs{"Bo65 na5p: %1", "Programmer: %1"};
// For a single named port. After a search, kNoProgrammerAnywhere lists the ports that were tried
// instead.
inline constexpr CliText kNoProgrammerOn{"Kho6ng co1 bo65 na5p na2o tra3 lo72i o73 %1",
                                         "no programmer answered on %1"};
inline constexpr CliText kNoProgrammerAnywhere{"Kho6ng co1 bo65 na5p na2o tra3 lo72i tre6n ca1c co63ng: %1",
                                               "no programmer answered on the ports: %1"};
// Kept apart from kNoProgrammerAnywhere, whose list of ports would be empty here and whose
// sentence would end at the colon.
inline constexpr CliText kNoPorts{"Kho6ng co1 co63ng no61i tie61p na2o d9e63 ti2m",
                                  "there is no serial port to search"};
// The programmer had answered before, unlike in kNoProgrammerOn; in CliExit that is
// kExitProgrammerError and not kExitNoProgrammer.
inline constexpr CliText kProgrammerGone{"Bo65 na5p kho6ng tra3 lo72i nu74a", "the programmer stopped answering"};
// %1 is the length of the silence in seconds, not of the command: with the default of 5 a long
// write goes on as long as the programmer keeps answering.
inline constexpr CliText kSilenceStopped{"Bo65 na5p im la85ng %1 gia6y; le65nh d9a4 du72ng (--timeout)",
                                         "the programmer was silent for %1 s; the command was stopped (--timeout)"};
// Shown at the first Ctrl-C. A transfer cut off halfway would leave the programmer waiting for the
// rest, and it could take the next command's bytes for data. The two string halves join without a
// gap, so the space after the semicolon has to stay.
inline constexpr CliText kInterruptFinishing{
    "D9ang la2m no61t pha62n truye62n du74 lie65u d9e63 bo65 na5p sa84n sa2ng cho le65nh sau; "
    "nha61n Ctrl-C la62n nu74a d9e63 thoa1t ngay",
    "finishing the data transfer in progress so that the programmer is ready for the next command; "
    "press Ctrl-C again to quit at once"};
// For the second Ctrl-C, which gives up the orderly end; a command started right afterwards may
// meet a programmer that still waits for data.
inline constexpr CliText kInterruptQuitting{"Thoa1t ngay: bo65 na5p co1 the63 co2n d9o75i du74 lie65u va2i gia6y",
                                            "quitting at once: the programmer may wait for data for a few seconds"};
// May be shown only once the transfer has really ended, because it promises a ready programmer.
// The status for this end is 130, the shell's usual 128 plus 2 for SIGINT, and CliExit uses it for
// SIGTERM too.
inline constexpr CliText kInterrupted{"Le65nh d9a4 du72ng; bo65 na5p sa84n sa2ng cho le65nh sau",
                                      "the command was interrupted; the programmer is ready for the next one"};
inline constexpr CliText kPortAnswers{"bo65 na5p tra3 lo72i", "programmer answers"};
// The port could be opened but nothing replied. kPortCannotOpen is the other case, where no
// question could be sent at all, and it gives the reason in %1.
inline constexpr CliText kPortSilent{"kho6ng tra3 lo72i", "no answer"};
inline constexpr CliText kPortCannotOpen{"kho6ng mo73 d9u7o75c: %1", "cannot open: %1"};
// Has no unit of its own, so %1 must arrive as a complete time with its unit.
inline constexpr CliText kTimeLeft{"co2n %1", "%1 left"};

// ---- Help ------------------------------------------------------------------------------
inline constexpr CliText kVersion{"corvena-cli %1", "corvena-cli %1"};
// Two long strings, each joined from its lines; the comma after the last Vietnamese line is the
// only thing that parts them. Without it both would run together as Vietnamese and the English
// pointer would be null. Each line needs its own \n. Option names, defaults (write,verify, 5
// seconds, 1000000 baud) and exit statuses are written out here a second time, so a change to the
// command line has to be carried into both halves.
inline constexpr CliText kHelp{
    "Ca1ch du2ng: corvena-cli [TU2Y CHO5N] --chip TE6N LE65NH [FILE]\n"
    "           corvena-cli [TU2Y CHO5N] chips | ports\n"
    "\n"
    "Cha5y mo65t le65nh tre6n bo65 na5p cu3a Corvena ro62i ke61t thu1c.\n"
    "\n"
    "Le65nh:\n"
    "  identify             d9o5c chu74 ky1 cu3a chip (va2 ca1c byte ca61u hi2nh cu3a chip AVR)\n"
    "  read FILE            d9o5c chip va2o FILE\n"
    "  write FILE           ghi FILE va2o chip, ro62i kie63m tra la5i\n"
    "  verify FILE          so sa1nh chip vo71i FILE\n"
    "  erase                xo1a EEPROM no61i tie61p (24Cxx, 93Cxx)\n"
    "  eeprom-read FILE     d9o5c EEPROM du74 lie65u cu3a chip AVR va2o FILE\n"
    "  eeprom-write FILE    ghi FILE va2o EEPROM du74 lie65u cu3a chip AVR\n"
    "  fuses                xem byte kho1a va2 byte ca61u hi2nh cu3a chip AVR, tu72ng bit\n"
    "  fuses --set B1,B2[,B3[,B4]]\n"
    "                       ghi byte kho1a va2 ca1c byte ca61u hi2nh (he65 16) va2o chip AVR\n"
    "  checksum FILE        CRC-32 va2 to63ng 16 bit cu3a FILE tre6n flash cu3a chip (kho6ng ca62n bo65 na5p)\n"
    "  blank-check          d9o5c chip va2 cho bie61t chip co1 tro61ng (toa2n FF) kho6ng\n"
    "  program FILE         na5p chip theo ca1c bu7o71c cu3a --steps (ma85c d9i5nh write,verify),\n"
    "                       du72ng o73 bu7o71c d9a62u tie6n kho6ng d9a5t\n"
    "  chips                lie65t ke6 ca1c chip trong danh mu5c\n"
    "  ports                lie65t ke6 ca1c co63ng no61i tie61p va2 co63ng na2o co1 bo65 na5p tra3 lo72i\n"
    "\n"
    "Tu2y cho5n:\n"
    "  --chip TE6N          chip, d9u1ng te6n trong danh mu5c (xem chips)\n"
    "  --port THIE61T_BI5   thie61t bi5 no61i tie61p cu3a bo65 na5p; kho6ng co1 thi2 ti2m tre6n\n"
    "                       co63ng 1 d9e61n 20 nhu7 Corvena (CORVENA_PORTS d9a85t thu71 tu75)\n"
    "  --format hex|bin     Intel HEX hoa85c nhi5 pha6n; ma85c d9i5nh theo pha62n mo73 ro65ng\n"
    "                       cu3a FILE (.hex, .ihx, .bin)\n"
    "  --no-verify          ghi ma2 kho6ng kie63m tra la5i\n"
    "  --force              ghi d9e2 le6n FILE d9a4 co1 (read, eeprom-read); gu73i ca1c byte\n"
    "                       co1 the63 la2m ba5n kho6ng va2o d9u7o75c chip nu74a (fuses --set, program --set)\n"
    "  --steps BU7O71C,...   program: erase (EEPROM no61i tie61p), blank, write, verify,\n"
    "                       lock (vi d9ie62u khie63n; chip AVR ca62n --set), theo thu71 tu75 d9o1\n"
    "  --serial D9I5A_CHI3:SO61_BYTE[:le|be]\n"
    "                       program: d9a85t so61 seri (1 d9e61n 4 byte, ma85c d9i5nh le) va2o\n"
    "                       ba3n sao cu3a a3nh tru7o71c khi ghi; file kho6ng d9o63i\n"
    "  --serial-state FILE  file giu74 so61 seri ke61 tie61p (ba81t buo65c vo71i --serial); mo64i so61\n"
    "                       d9u7o75c la61y va2 ghi va2o FILE tru7o71c khi na5p chip, ne6n kho6ng so61\n"
    "                       na2o du2ng hai la62n, ke63 ca3 khi nhie62u chu7o7ng tri2nh du2ng chung FILE\n"
    "  --serial-overwrite   cho phe1p so61 seri ghi d9e2 du74 lie65u cu3a file (ma85c d9i5nh chi3 va2o\n"
    "                       byte FF hoa85c ngoa2i du74 lie65u cu3a file)\n"
    "  --serial-start N     so61 d9a62u khi chu7a co1 FILE tra5ng tha1i (ma85c d9i5nh 1)\n"
    "  --serial-step N      bu7o71c ta8ng cu3a so61 seri (ma85c d9i5nh 1)\n"
    "  --log FILE.csv       the6m mo65t do2ng cho mo64i chip (tho72i gian, chip, file,\n"
    "                       CRC-32, so61 seri, ke61t qua3)\n"
    "  --classic-protocol   truye62n tu72ng byte (giao thu71c 1) ca3 vo71i bo65 na5p co1 truye62n\n"
    "                       theo kho61i (d9e63 so sa1nh, hoa85c d9e63 ti2m lo64i); giu74 57600 baud\n"
    "  --max-baud BAUD      to61c d9o65 nhanh nha61t tho3a thua65n vo71i bo65 na5p (57600, 500000,\n"
    "                       1000000; ma85c d9i5nh 1000000)\n"
    "  --timeout GIA6Y      bo3 cuo65c khi bo65 na5p im la85ng chu72ng a61y gia6y (ma85c d9i5nh 5)\n"
    "  -q, --quiet          chi3 ba1o lo64i va2 ke61t qua3 cu3a identify, fuses, chips, ports\n"
    "  --lang vi|en         ngo6n ngu74 cu3a tho6ng ba1o (ma85c d9i5nh theo he65 tho61ng:\n"
    "                       LANGUAGE, LC_ALL, LC_MESSAGES, LANG; en... la2 tie61ng Anh)\n"
    "  -h, --help           ba3n na2y\n"
    "  --version            phie6n ba3n\n"
    "\n"
    "File d9o5c tu72 chip kho6ng bao gio72 ghi d9e2 le6n file d9a4 co1 ne61u thie61u --force.\n"
    "File HEX co1 do2ng sai, hoa85c file lo71n ho7n chip, bi5 tu72 cho61i.\n"
    "\n"
    "Ma4 thoa1t: 0 xong, 1 kie63m tra tha61y kha1c (hoa85c chip kho6ng tro61ng),\n"
    "2 sai ca1ch du2ng hoa85c le65nh bi5 tu72 cho61i, 3 kho6ng co1 bo65 na5p tra3 lo72i,\n"
    "4 bo65 na5p hoa85c chip ba1o lo64i,\n"
    "5 kho6ng d9o5c hoa85c ghi d9u7o75c file.\n",

    "Usage: corvena-cli [OPTIONS] --chip NAME COMMAND [FILE]\n"
    "       corvena-cli [OPTIONS] chips | ports\n"
    "\n"
    "Runs one command on Corvena's chip programmer and ends.\n"
    "\n"
    "Commands:\n"
    "  identify             read the chip's signature (and an AVR chip's fuse bytes)\n"
    "  read FILE            read the chip into FILE\n"
    "  write FILE           write FILE into the chip, then verify it\n"
    "  verify FILE          compare the chip with FILE\n"
    "  erase                erase a serial EEPROM (24Cxx, 93Cxx)\n"
    "  eeprom-read FILE     read an AVR chip's data EEPROM into FILE\n"
    "  eeprom-write FILE    write FILE into an AVR chip's data EEPROM\n"
    "  fuses                show an AVR chip's lock and fuse bytes, bit by bit\n"
    "  fuses --set B1,B2[,B3[,B4]]\n"
    "                       write the lock byte and the fuse bytes (hex) into an AVR chip\n"
    "  checksum FILE        FILE's CRC-32 and 16-bit sum over the chip's flash (no programmer needed)\n"
    "  blank-check          read the chip and tell whether it is blank (all FF)\n"
    "  program FILE         program the chip by the steps of --steps (default write,verify),\n"
    "                       stopping at the first step that fails\n"
    "  chips                list the chips of the catalogue\n"
    "  ports                list the serial ports and where the programmer answers\n"
    "\n"
    "Options:\n"
    "  --chip NAME          the chip, by its exact name in the catalogue (see chips)\n"
    "  --port DEVICE        the programmer's serial device; without it ports 1 to 20\n"
    "                       are searched as Corvena does (CORVENA_PORTS sets their order)\n"
    "  --format hex|bin     Intel HEX or raw binary; by default from the extension\n"
    "                       of FILE (.hex, .ihx, .bin)\n"
    "  --no-verify          write without verifying\n"
    "  --force              replace an existing FILE (read, eeprom-read); send fuse bytes\n"
    "                       that can lock you out of the chip (fuses --set, program --set)\n"
    "  --steps STEP,...     program: erase (serial EEPROMs), blank, write, verify,\n"
    "                       lock (microcontrollers; an AVR chip needs --set), in that order\n"
    "  --serial ADDR:LEN[:le|be]\n"
    "                       program: put a serial number (1 to 4 bytes, le by default)\n"
    "                       into a copy of the image before the write; the file stays as it is\n"
    "  --serial-state FILE  the file that keeps the next serial number (needed with --serial);\n"
    "                       each number is taken and written to FILE before the chip is\n"
    "                       programmed, so none is used twice, even by programs sharing FILE\n"
    "  --serial-overwrite   let the serial number overwrite the file's data (by default only\n"
    "                       FF bytes or bytes outside the file's data)\n"
    "  --serial-start N     the first number while there is no state FILE (default 1)\n"
    "  --serial-step N      what the number grows by from chip to chip (default 1)\n"
    "  --log FILE.csv       appends one line per chip (time, chip, file, CRC-32,\n"
    "                       serial number, result)\n"
    "  --classic-protocol   transfer byte by byte (protocol 1) even with a programmer that\n"
    "                       has block transfers (to compare, or to find a fault); keeps 57600\n"
    "                       baud\n"
    "  --max-baud BAUD      the fastest line rate to agree with the programmer (57600,\n"
    "                       500000, 1000000; default 1000000)\n"
    "  --timeout SECONDS    give up when the programmer is silent this long (default 5)\n"
    "  -q, --quiet          only errors and the answers of identify, fuses, chips, ports\n"
    "  --lang vi|en         language of the messages (by default the system's: LANGUAGE,\n"
    "                       LC_ALL, LC_MESSAGES, LANG; en... is English, anything else vi)\n"
    "  -h, --help           this text\n"
    "  --version            the version\n"
    "\n"
    "A file read from a chip never replaces an existing file without --force.\n"
    "A HEX file with a bad line, or a file larger than the chip, is refused.\n"
    "\n"
    "Exit status: 0 done, 1 verify found a difference (or the chip is not blank),\n"
    "2 usage error or refused command, 3 no programmer answered,\n"
    "4 the programmer or the chip failed,\n"
    "5 a file could not be read or written.\n"};

} // namespace cli_texts
