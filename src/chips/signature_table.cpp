/*
 * Holds the signature tables that the decoder and the chip matcher both search. Each Atmel row
 * ties a pair 2 and an optional pair 3 to message lines, a list position and the order of the
 * configuration bytes; the Philips rules each test a single pair. Text, position and byte order
 * are independent: the row for 95 with any other pair 3 has no lines and no position, but still
 * fills the bytes in kOrderA. Chip names in plain lines must be spelled as in the catalogue, since
 * the matcher looks them up by that text.
 */
#include "chips/signature_table.h"

#include "base/texts.h"

namespace signature_table {
namespace {

// Marked as converted, so the matcher skips it and doesn't look it up as a chip name.
constexpr Line kIsp{texts::kIspMode, true};
// Its null text marks an empty slot: the decoder appends nothing for it and the matcher passes
// over it.
constexpr Line kNone{};

// Plain lines (appended as stored).
constexpr Line L(const char* text) { return Line{text, false}; }
// Lines typed in VNI, appended through VniToUnicode.
constexpr Line V(const char* text) { return Line{text, true}; }

// Atmel, maker code "1E". Positions are those of the chip's catalogue list.
constexpr AtmelRow kAtmel[] = {
    // pair2 pair3    lines                                   position config
    {"51", "06",    {L("AT89S51"), kIsp},                        9,  kKeep},
    {"51", nullptr, {L("AT89C51"), kNone},                       3,  kKeep},
    {"52", "06",    {L("AT89S52"), kIsp},                        10, kKeep},
    {"52", nullptr, {L("AT89C52"), kNone},                       4,  kKeep},
    {"11", nullptr, {L("AT89C1051"), kNone},                     0,  kKeep},
    {"21", nullptr, {L("AT89C2051"), kNone},                     1,  kKeep},
    {"41", nullptr, {L("AT89C4051"), kNone},                     2,  kKeep},
    {"61", nullptr, {L("AT89LV51"), kNone},                      6,  kKeep},
    {"62", nullptr, {L("AT89LV52"), kNone},                      7,  kKeep},
    {"65", nullptr, {L("AT89LV55"), kNone},                      8,  kKeep},
    {"82", nullptr, {L("AT89S8252"), kNone},                     -1, kKeep},
    {"90", "01",    {L("Flash 1kb"), L("AT90S1200")},            2,  kSmallAvr},
    {"90", "06",    {L("Flash 1kb"), L("ATTiny15")},             1,  kSmallAvr},
    {"90", "07",    {L("Flash 1kb"), L("ATTiny13")},             0,  kTiny13},
    {"90", nullptr, {L("Flash 1kb"), kNone},                     -1, kKeep},
    {"91", "01",    {L("Flash 2kb"), L("AT90S2313")},            3,  kOrderB},
    {"91", "0A",    {L("Flash 2kb"), L("ATTiny2313")},           4,  kOrderB},
    {"91", nullptr, {L("Flash 2kb"), kNone},                     -1, kOrderB},
    {"92", "05",    {L("Flash 4kb"), L("ATMega48")},             7,  kOrderA},
    {"92", nullptr, {L("Flash 4kb"), kNone},                     -1, kKeep},
    {"93", "07",    {L("Flash 8kb"), L("ATMega8")},              8,  kOrderA},
    {"93", "08",    {L("Flash 8kb"), L("ATMega8535")},           6,  kOrderA},
    {"93", "03",    {L("Flash 8kb"), L("AT90S8535")},            -1, kOrderA},
    {"93", "06",    {L("Flash 8kb"), L("ATMega8515")},           5,  kOrderA},
    {"93", "0A",    {L("Flash 8kb"), L("ATMega88")},             9,  kOrderA},
    {"93", nullptr, {L("Flash 8kb"), kNone},                     -1, kOrderA},
    {"94", "03",    {L("Flash 16kb"), L("ATMega16")},            10, kOrderA},
    {"94", "04",    {L("Flash 16kb"), L("ATMega162")},           14, kOrderA},
    {"94", "05",    {L("Flash 16kb"), L("ATMega165")},           15, kOrderA},
    // The ATmega165's own signature (94 05 is the ATmega169's, which is
    // programmed as the ATmega165 is).
    {"94", "10",    {L("Flash 16kb"), L("ATMega165")},           15, kOrderA},
    {"94", "06",    {L("Flash 16kb"), L("ATMega168")},           16, kOrderA},
    {"94", nullptr, {L("Flash 16kb"), kNone},                    -1, kOrderA},
    {"95", "02",    {L("Flash 32kb"), L("ATMega32")},            11, kOrderA},
    {"95", "07",    {L("Flash 40kb"), L("ATMega406")},           13, kOrderA},
    {"95", nullptr, {kNone, kNone},                              -1, kOrderA},
    {"96", "02",    {L("Flash 64kb"), L("ATMega64")},            12, kOrderA},
    {"96", "09",    {L("Flash 64kb"), L("ATMega644")},           17, kOrderA},
    {"96", nullptr, {L("Flash 64kb"), kNone},                    -1, kOrderA},
};

// Philips, maker code "15". Pair 3 names the chip; its position is that of
// the entry of the same memory size in the Philips list.
constexpr PairRule kPhilipsChip[] = {
    {"F8", V("Te6n chip : P89C58BX"), 3},
    {"FE", V("Te6n chip : P89C58BX"), 3},
    {"FD", V("Te6n chip : P89C54BX"), 2},
    {"FC", V("Te6n chip : P89C52BX"), 1},
    {"FA", V("Te6n chip : P89C51BX"), 0},
};

// Pair 4: the lock bits.
constexpr PairRule kPhilipsLock[] = {
    {"00", L("Not Lock bit"), -1},
    {"01", L("LOCK BIT 1"), -1},
    {"02", L("LOCK BIT 2"), -1},
    {"03", L("LOCK BIT 3"), -1},
};

// Pair 5: the clock configuration.
constexpr PairRule kPhilipsClock[] = {
    {"72", L("Bit config wasn't programmed : 12 clk "), -1},
    {"76", L("Bit config wasn't programmed : 12 clk "), -1},
    {"7A", L("Bit config wasn't programmed : 12 clk "), -1},
    {"7F", L("Bit config wasn't programmed : 12 clk "), -1},
    {"F2", L("Bit config was programmed : 6 clk"), -1},
    {"F6", L("Bit config was programmed : 6 clk"), -1},
    {"FA", L("Bit config was programmed : 6 clk"), -1},
    {"FF", L("Bit config was programmed : 6 clk"), -1},
};

// Consulted only when the maker code isn't 1E and the AVR group is selected. For ATTiny15, pairs 4
// and 5 then fill byte1 and byte2, while byte3 and byte4 keep their values; a name not listed here
// takes kOrderA.
constexpr const char* kSmallAvrNames[] = {"ATTiny13", "ATTiny15", "AT90S1200", "AT90S2313"};

} // namespace

// Row order matters to the decoder, which stops at the first match: a row with a null pair 3
// placed above 93 07 would hide ATMega8.
std::span<const AtmelRow> AtmelRows() { return kAtmel; }
// Two codes, F8 and FE, select the same position 3. Each rule here has a position from 0 to 3,
// which the decoder passes on without testing for -1.
std::span<const PairRule> PhilipsChipRules() { return kPhilipsChip; }
// A value outside 00 to 03 matches no rule, and the message then has no lock line.
std::span<const PairRule> PhilipsLockRules() { return kPhilipsLock; }
// The 6 clk codes are the 12 clk codes with the top bit set, as 72 + 80 = F2 in hex. Other values,
// such as 73, add no line.
std::span<const PairRule> PhilipsClockRules() { return kPhilipsClock; }
std::span<const char* const> SmallAvrChips() { return kSmallAvrNames; }

} // namespace signature_table
