/*
 * Simulates the chips on the wire side of a programmer: serial clock bits, two-wire messages or
 * Microwire pin edges go in, and the levels or bytes a chip would answer come out. For the ISP
 * chips, clock() collects bits, asks byteOut() for each answer byte before it is clocked, and
 * calls execute() once an instruction is whole. The two-wire chip takes whole bus messages, and
 * the Microwire chip runs a small state machine on SK and CS. They share the flash array, the
 * configuration bytes and a busy period measured on the simulated clock, and store main memory
 * through storeMain(), which applies the injected faults.
 */
#include "targets.h"

#include <algorithm>
#include <cstdio>

namespace {
// Times from the datasheets of the chips avrdude does not describe.
constexpr double kAt89Erase = 0.5;               // AT89S51/52 tERASE
constexpr double kAt89ByteWriteExtra = 400e-6;   // AT89S51/52 tSWC: 64 tCLCL + 400 us
constexpr double kAt89s8252ByteWrite = 2.5e-3;
constexpr double kAt89s8252Erase = 16.0e-3;
constexpr double kI2cWriteCycle = 5.0e-3;        // 24Cxx tWR
constexpr double kMicrowireWriteCycle = 2.0e-3;  // 93Cxx tWP (typical 2 ms, 10 ms at most)

// Only n == 3 gives three bytes, for the three-byte instruction set; other values of n print all
// four.
std::string Hex4(const std::uint8_t b[4], int n)
{
    char text[32];
    if (n == 3)
        std::snprintf(text, sizeof text, "%02X %02X %02X", b[0], b[1], b[2]);
    else
        std::snprintf(text, sizeof text, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
    return text;
}
} // namespace

// The flash array has at least one byte because addresses are reduced modulo its size. The EEPROM
// may be empty, so code that indexes it must test for that first. Both start as 0xFF, the erased
// state.
Target::Target(const TargetChip& chip, int memorySize, int eepromSize, SimClock now)
    : flash(std::size_t(std::max(memorySize, 1)), 0xFF), eeprom(std::size_t(std::max(eepromSize, 0)), 0xFF),
      chip_(chip), now_(std::move(now))
{
    // For an AVR the order is lock, low, high, extended, the same indexes configIndex() returns.
    // The AT89S classes instead keep a lock mode number from 1 to 4 in config[0].
    for (int i = 0; i < 4; ++i)
        config[i] = chip.factory[std::size_t(i)];
}

void Target::note(const std::string& what)
{
    char at[32];
    std::snprintf(at, sizeof at, "%.6f ", now_());
    // Notes past the first thousand are dropped, so a long run of ignored instructions cannot grow
    // the list without end.
    if (notes.size() < 1000)
        notes.push_back(at + what);
}

// The address wraps at the memory size. With andIn the write can only clear bits, as in flash that
// was not erased first: 0xF0 already there and 0x3C written leave 0x30. Without it the value
// replaces the old one.
void Target::storeMain(unsigned address, std::uint8_t value, bool andIn)
{
    const std::size_t at = address % flash.size();
    flash[at] = andIn ? std::uint8_t(flash[at] & value) : value;
    // Stuck bits are forced after the value is stored, and erases come through here too, so a bit
    // stuck at 0 stays 0 after an erase.
    for (const TargetFaults::StuckBit& s : faults.stuckBits) {
        if (s.address % flash.size() != at)
            continue;
        if (s.value)
            flash[at] |= std::uint8_t(1u << s.bit);
        else
            flash[at] &= std::uint8_t(~(1u << s.bit));
    }
}

// True when the address lies in the same page as the injected fault. With the fault at 130 and
// 64-byte pages, 128 to 191 are bad; with pageBytes 1 only address 130 is. A page size of 0 counts
// as no fault and avoids dividing by zero.
bool Target::badAt(unsigned address, unsigned pageBytes) const
{
    if (!faults.badPageAt || pageBytes == 0)
        return false;
    return address / pageBytes == *faults.badPageAt / pageBytes;
}

// ---------------------------------------------------------------- ISP bits

IspTarget::IspTarget(const TargetChip& chip, int memorySize, int eepromSize, SimClock now, double clockHz)
    : Target(chip, memorySize, eepromSize, std::move(now)), clockHz_(clockHz)
{
}

void IspTarget::resetHeld(bool held)
{
    // Only the change from released to held restarts the chip. Holding RESET again while it is
    // held neither restarts the settling time nor leaves programming mode.
    if (held && !held_) {
        // A fresh RESET: the chip waits for Programming Enable, counting
        // bits from here (or from where it believes it is).
        heldSince_ = now();
        enabled_ = false;
        // The offset makes the chip count from the middle of an instruction: 11 bits with
        // four-byte instructions start it at byte 1, bit 3.
        const int offset = outOfStepBits > 0 ? outOfStepBits : 0;
        bits_ = offset % 8;
        index_ = (offset / 8) % length();
        shiftIn_ = 0;
        held_ = true;
        startByte();
    }
    held_ = held;
}

// Runs before the first bit of each byte, so byteOut() can use only the bytes received before this
// one.
void IspTarget::startByte()
{
    shiftOut_ = byteOut(index_);
    // Bits already counted of this byte have gone out.
    shiftOut_ = std::uint8_t(shiftOut_ << bits_);
}

// Takes one SCK pulse and returns the level on MISO. Pulses during the settling time are not
// counted at all, so an instruction sent too early is lost and not merely delayed.
bool IspTarget::clock(bool mosi, double lowSeconds, double highSeconds)
{
    if (!held_)
        return true;  // running: MISO is not driven
    if (now() - heldSince_ < settleSeconds())
        return true;  // not listening yet
    const double minPhase = minPhaseSeconds();
    // A phase exactly as long as the minimum is already too short; it must be longer.
    if (lowSeconds <= minPhase || highSeconds <= minPhase) {
        // A clock too short for the chip: seen or not, as it happens.
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        // An odd draw loses the bit: the counters stay where they are and the caller gets bit 8 of
        // the draw, so the chip is one bit behind the programmer from then on. An even draw lets
        // the bit through as usual. The generator is an xorshift, whose state must not be zero or
        // it stays zero.
        if (noise_ & 1)
            return (noise_ >> 8) & 1;
    }
    // The outgoing bit is taken before the shift and before execute(), so the last bit of an
    // instruction still belongs to the answer prepared for it.
    const bool out = shiftOut_ & 0x80;
    shiftOut_ = std::uint8_t(shiftOut_ << 1 | 1);
    shiftIn_ = std::uint8_t(shiftIn_ << 1 | (mosi ? 1 : 0));
    if (++bits_ == 8) {
        bits_ = 0;
        in_[index_] = shiftIn_;
        if (++index_ == length()) {
            index_ = 0;
            // The instruction runs before startByte() prepares the next byte, so that byte already
            // sees the new enabled, locked or busy state.
            execute();
        }
        startByte();
    }
    return out;
}

// Sends the highest bit first, with SCK low and high for the same time. It does not advance the
// simulated time itself; settling and write cycles pass only as the SimClock moves.
std::uint8_t IspTarget::transferByte(std::uint8_t mosi, double halfPeriod)
{
    std::uint8_t out = 0;
    for (int i = 7; i >= 0; --i)
        out = std::uint8_t(out << 1 | (clock((mosi >> i) & 1, halfPeriod, halfPeriod) ? 1 : 0));
    return out;
}

// ---------------------------------------------------------------- AVR

AvrTarget::AvrTarget(const TargetChip& chip, const PartDescription& part, SimClock now, double outsideHz)
    : IspTarget(chip, part.memory("flash") ? part.memory("flash")->size : 1,
                part.memory("eeprom") ? part.memory("eeprom")->size : 0, std::move(now), outsideHz),
      part_(part), outsideHz_(outsideHz)
{
    // The base class was given the outside clock. This replaces it with the one the factory fuses
    // select, which works because Target's constructor has already filled config.
    updateClock();
}

void AvrTarget::updateClock()
{
    clockHz_ = AvrClockHz(chip_, config, outsideHz_);
}

// At 1 MHz each phase must exceed 2 us, at 16 MHz 187.5 ns. Since clockHz_ follows the fuses, a
// fuse write can make a bit rate that worked before too fast.
double AvrTarget::minPhaseSeconds() const
{
    // SCK low and high each longer than 2 clocks of the chip (3 from 12 MHz).
    return (clockHz_ < 12e6 ? 2.0 : 3.0) / clockHz_;
}

bool AvrTarget::echoes() const
{
    // The byte where Programming Enable's second byte comes back in step.
    return part_.pollIndex > 0;
}

// Several patterns can match the same four bytes; the one with the most fixed bits wins, and on a
// tie the first one considered stays. A result with a null memory is the chip erase. The pointers
// lead into part_, so they are valid only as long as it is unchanged.
std::optional<AvrTarget::Match> AvrTarget::decode() const
{
    std::optional<Match> best;
    int bestBits = -1;
    const auto consider = [&](const MemoryDescription* m, const std::string& which, const SpiInstruction& ins) {
        if (ins.empty() || !ins.matches(in_))
            return;
        if (ins.fixedBits() > bestBits) {
            bestBits = ins.fixedBits();
            best = Match{m, which, &ins};
        }
    };
    consider(nullptr, "chip_erase", part_.chipErase);
    for (const auto& [name, m] : part_.memories)
        for (const auto& [which, ins] : m.instructions)
            consider(&m, which, ins);
    return best;
}

// Index into config, or -1 for a memory that is not kept there, such as flash or the signature.
int AvrTarget::configIndex(const std::string& memory)
{
    if (memory == "lock" || memory == "lockbits")
        return 0;
    if (memory == "lfuse" || memory == "fuse")
        return 1;
    if (memory == "hfuse")
        return 2;
    if (memory == "efuse")
        return 3;
    return -1;
}

// Bit position of the n-th lock bit, counted from the lowest bit that the part's lock write
// instruction accepts. With an input mask of 0x06, lock bit 1 is at position 1 and lock bit 2 at
// position 2. Without such an instruction, or with too few bits in its mask, the position is n -
// 1.
int AvrTarget::lockBit(int n) const
{
    const MemoryDescription* lock = part_.memory("lock");
    const SpiInstruction* write = lock ? lock->instruction("write") : nullptr;
    std::uint8_t mask = 0;
    if (write) {
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        write->input(bytes, &mask);
    }
    int seen = 0;
    for (int p = 0; p < 8; ++p)
        if ((mask >> p) & 1)
            if (++seen == n)
                return p;
    return n - 1;
}

// A lock bit is programmed when it is 0, so the erased value 0xFF means unlocked.
bool AvrTarget::programmingLocked() const
{
    return !((config[0] >> lockBit(1)) & 1);
}

// Reading is blocked only when both bits are programmed; the second alone has no effect.
bool AvrTarget::verifyLocked() const
{
    return programmingLocked() && !((config[0] >> lockBit(2)) & 1);
}

// What a read returns while a write cycle runs: addresses outside the range being written give
// their stored value, those inside it give the part's polling value. Memories are compared by
// pointer, which works because startWrite() and readOf() both get them from part_.
std::uint8_t AvrTarget::duringWrite(const MemoryDescription& m, unsigned address, std::uint8_t value) const
{
    if (!busy() || writing_ != &m || address < writingFirst_ || address >= writingFirst_ + writingCount_)
        return value;
    if (!m.valuePolling() && !m.readyBusyPolling())
        return value;  // written with a fixed wait: what it reads meanwhile is no sign of anything
    if (!m.readback)
        return 0xFF;
    // Only the EEPROM has two phases, split at the middle of the busy period: in a cycle from 10
    // ms to 19 ms the change comes at 14.5 ms.
    if (m.name != "eeprom")
        return m.readback->first;
    // EEPROM: the first value while the location erases, the second while
    // it is written.
    return now() < (busyFrom_ + busyUntil_) / 2 ? m.readback->first : m.readback->second;
}

std::uint8_t AvrTarget::readOf(const Match& m) const
{
    const MemoryDescription& mem = *m.memory;
    // Flash instructions carry word addresses. Word 0x10 is byte 0x20 when read low and 0x21 when
    // read high.
    const unsigned a = m.instruction->address(in_);
    const std::uint8_t mask = m.instruction->outputMask();
    std::uint8_t value = 0xFF;
    if (mem.name == "flash") {
        const unsigned address = (a * 2 + (m.which == "read_hi" ? 1 : 0)) % unsigned(flash.size());
        value = verifyLocked() ? 0xFF : duringWrite(mem, address, flash[address]);
    } else if (mem.name == "eeprom") {
        if (eeprom.empty())
            return 0xFF;
        const unsigned address = a % unsigned(eeprom.size());
        value = verifyLocked() ? 0xFF : duringWrite(mem, address, eeprom[address]);
    } else if (mem.name == "signature") {
        value = a < part_.signature.size() ? part_.signature[a] : 0xFF;
    } else if (mem.name == "calibration") {
        value = 0x80;
    } else if (const int c = configIndex(mem.name); c >= 0) {
        value = config[c];
    }
    // Bits the instruction does not output read as 1: a value of 0x01 with mask 0x03 comes out as
    // 0xFD.
    return std::uint8_t((value & mask) | (~mask & 0xFF));
}

// On parts that echo, each byte comes back one byte later, so AC 53 00 00 is answered 00 AC 53 00
// before the chip is enabled. A programmer that finds 53 in the third byte knows both sides are in
// step; a shifted stream gets 00 instead. Parts without an echo give 0xFF up to the fourth byte.
std::uint8_t AvrTarget::byteOut(int index)
{
    const std::uint8_t notDriven = 0xFF;
    if (index == 0)
        return 0x00;
    if (!echoes())
        return index < 3 || !enabled_ ? notDriven : readOrEcho();
    // Before Programming Enable only the echo of its own bytes, in step.
    if (!enabled_) {
        const bool inStep = in_[0] == 0xAC && (index == 1 || in_[1] == 0x53);
        return index < 3 && inStep ? in_[index - 1] : 0x00;
    }
    if (index < 3)
        return in_[index - 1];
    return readOrEcho();
}

// The fourth byte once in programming mode: a read's data, Poll RDY/BSY's
// answer where the part has it, or the echo of the third byte.
std::uint8_t AvrTarget::readOrEcho()
{
    if (in_[0] == 0xF0 && in_[1] == 0x00 && part_.answersReadyBusy())
        return busy() ? 0xFF : 0xFE;  // bit 0 set while busy
    // The fourth byte has not arrived yet and in_[3] still holds the one from an earlier
    // instruction, so matching is done with 0 in its place.
    const std::uint8_t probe[4] = {in_[0], in_[1], in_[2], 0};
    std::optional<Match> best;
    int bestBits = -1;
    for (const auto& [name, m] : part_.memories)
        for (const auto& [which, ins] : m.instructions)
            if (!ins.empty() && ins.reads() && ins.matches(probe) && ins.fixedBits() > bestBits) {
                bestBits = ins.fixedBits();
                best = Match{&m, which, &ins};
            }
    if (best)
        return readOf(*best);
    return echoes() ? in_[2] : 0xFF;
}

// Fuses keep their values, while the lock byte returns to 0xFF and so allows programming again.
// Flash goes through storeMain() to keep stuck bits stuck. Bytes loaded into the page buffers but
// not yet written are lost.
void AvrTarget::erase()
{
    std::fill(eeprom.begin(), eeprom.end(), 0xFF);
    for (unsigned a = 0; a < flash.size(); ++a)
        storeMain(a, 0xFF, false);
    config[0] = 0xFF;
    flashPage_.clear();
    eepromPage_.clear();
}

// Records the range as well as the time, because duringWrite() needs both to decide which
// addresses show polling values.
void AvrTarget::startWrite(const MemoryDescription& m, unsigned first, unsigned count, double seconds)
{
    writing_ = &m;
    writingFirst_ = first;
    writingCount_ = count;
    busyFor(seconds);
}

void AvrTarget::execute()
{
    // Tested before everything else, so Programming Enable is accepted even during a write cycle.
    if (part_.pgmEnable.matches(in_)) {
        enabled_ = true;
        return;
    }
    if (!enabled_)
        return;
    const std::optional<Match> m = decode();
    if (!m) {
        if (!(in_[0] == 0xF0 && in_[1] == 0x00))
            note("not an instruction of " + part_.desc + ": " + Hex4(in_, 4));
        return;
    }
    // A read has done its work already: byteOut() supplied the data while the fourth byte was
    // being clocked.
    if (m->instruction->reads())
        return;
    const std::string& which = m->which;
    const bool load = which.rfind("loadpage", 0) == 0;
    // Loading only fills a page buffer, so it is allowed while the memory is busy. Other writes
    // are ignored and noted, which shows a programmer that waits too short a time.
    if (busy() && !load) {
        note("busy: " + Hex4(in_, 4) + " ignored");
        return;
    }
    if (!m->memory) {  // chip erase
        erase();
        // No single location is being written, so no address may show a polling value during the
        // erase.
        writing_ = nullptr;
        busyFor(part_.chipEraseDelayUs * 1e-6);
        return;
    }
    const MemoryDescription& mem = *m->memory;
    const SpiInstruction& ins = *m->instruction;
    const unsigned a = ins.address(in_);
    std::uint8_t mask = 0;
    const std::uint8_t data = ins.input(in_, &mask);
    const double delay = mem.maxWriteDelayUs * 1e-6;
    if (mem.name == "flash") {
        const unsigned hi = which.size() > 3 && which.compare(which.size() - 3, 3, "_hi") == 0 ? 1 : 0;
        if (load) {
            // The key is a byte offset within the page: word 33 with 64-byte pages goes to offset
            // 2 for the low byte and 3 for the high one. The minimum of 2 keeps the modulo valid
            // for a part with no page size.
            flashPage_[(a * 2 + hi) % unsigned(std::max(mem.pageSize, 2))] = data;
            return;
        }
        if (programmingLocked()) {
            note("locked: " + Hex4(in_, 4) + " ignored");
            return;
        }
        if (which == "writepage") {
            const unsigned pageBytes = unsigned(std::max(mem.pageSize, 2));
            // Rounds down to the start of the page: word 37 is byte 74, which with 64-byte pages
            // gives base 64.
            const unsigned base = (a * 2) % unsigned(flash.size()) / pageBytes * pageBytes;
            if (badAt(base, pageBytes)) {
                note("the page at " + std::to_string(base) + " did not program");
            } else {
                // Only loaded offsets are stored, and they are ANDed in, so a page that was not
                // erased ends up with a mix of old and new bits.
                for (const auto& [offset, value] : flashPage_)
                    storeMain(base + offset, value, true);
            }
            flashPage_.clear();
            // A page that failed to program still takes the full write time, so the fault shows
            // only when the data is read back.
            startWrite(mem, base, pageBytes, delay);
            return;
        }
        const unsigned address = (a * 2 + hi) % unsigned(flash.size());
        if (badAt(address, 1))
            note("the byte at " + std::to_string(address) + " did not program");
        else
            storeMain(address, data, true);
        startWrite(mem, address, 1, delay);
        return;
    }
    if (mem.name == "eeprom") {
        if (eeprom.empty())
            return;
        if (load) {
            eepromPage_[a % unsigned(std::max(mem.pageSize, 1))] = data;
            return;
        }
        if (programmingLocked()) {
            note("locked: " + Hex4(in_, 4) + " ignored");
            return;
        }
        if (which == "writepage") {
            const unsigned pageBytes = unsigned(std::max(mem.pageSize, 1));
            const unsigned base = a % unsigned(eeprom.size()) / pageBytes * pageBytes;
            // EEPROM bytes are replaced, not ANDed, because their write cycle includes an erase.
            // Offsets that were not loaded keep their contents.
            for (const auto& [offset, value] : eepromPage_)
                eeprom[(base + offset) % eeprom.size()] = value;
            eepromPage_.clear();
            startWrite(mem, base, pageBytes, delay);
            return;
        }
        const unsigned address = a % unsigned(eeprom.size());
        eeprom[address] = data;
        startWrite(mem, address, 1, delay);
        return;
    }
    const int index = configIndex(mem.name);
    if (index < 0)
        return;
    std::uint8_t* c = &config[index];
    // With mask 0x03 and data 0x02, a lock byte of 0xFF becomes 0xFE, and sending 0x03 later
    // leaves it at 0xFE.
    if (index == 0) {
        // Lock bits can only be programmed (to 0); an erase clears them.
        *c = std::uint8_t(*c & (data | std::uint8_t(~mask)));
    } else {
        // Unlike the lock byte, fuses cannot change once programming is locked. When they can,
        // bits outside the mask survive: 0xE1 with mask 0x0F and data 0x02 becomes 0xE2.
        if (programmingLocked()) {
            note("locked: fuse write " + Hex4(in_, 4) + " ignored");
            return;
        }
        *c = std::uint8_t((*c & ~mask) | (data & mask));
        updateClock();
    }
    writing_ = nullptr;
    busyFor(delay);
}

// ---------------------------------------------------------------- AT89S51/52

At89sTarget::At89sTarget(const TargetChip& chip, SimClock now, double crystalHz)
    : IspTarget(chip, chip.size, 0, std::move(now), crystalHz)
{
}

// Four-byte instructions (datasheet):
//   AC 53 xx xx         Programming Enable, 0x69 back with the fourth byte
//   AC 80 xx xx         Chip Erase
//   20 hh ll xx         Read Program Memory (byte mode)
//   40 hh ll dd         Write Program Memory (byte mode)
//   AC E0|B1B2 xx xx    Write Lock Bits: mode 2, 3, 4 with B1B2 01, 10, 11,
//                       each mode only once the one below it is in force
//   24 xx xx xx         Read Lock Bits: LB3 LB2 LB1 in bits 4..2, 1 = programmed
//   28 aa xx xx         Read Signature Byte
std::uint8_t At89sTarget::byteOut(int index)
{
    if (index < 3)
        return 0xFF;
    // Answered from the bytes themselves, because execute() sets enabled_ only after the fourth
    // byte is complete.
    if (in_[0] == 0xAC && in_[1] == 0x53)
        return 0x69;
    if (!enabled_)
        return 0xFF;
    switch (in_[0]) {
    case 0x28:
        return in_[1] < 3 ? chip_.signature[in_[1]] : 0xFF;
    case 0x24: {
        const int mode = lockMode();
        // One more bit is set for each mode in force: mode 3 gives 0x0C.
        return std::uint8_t((mode >= 2 ? 0x04 : 0) | (mode >= 3 ? 0x08 : 0) | (mode >= 4 ? 0x10 : 0));
    }
    case 0x20: {
        if (busy() || lockMode() >= 3)
            return 0xFF;  // in a write cycle; lock modes 3 and 4: no verification
        return flash[((unsigned(in_[1]) << 8) | in_[2]) % flash.size()];
    }
    default:
        return 0xFF;
    }
}

void At89sTarget::execute()
{
    const std::uint8_t a = in_[0], b = in_[1], c = in_[2], d = in_[3];
    if (a == 0xAC && b == 0x53) {
        enabled_ = true;
        return;
    }
    // Reads end here without a note, since byteOut() has already answered them.
    if (!enabled_ || !(a == 0xAC || a == 0x40))
        return;
    if (busy()) {
        note("busy: AT89S " + Hex4(in_, 4) + " ignored");
        return;
    }
    // At 12 MHz this is 5.3 us plus 400 us, about 405 us; a slower crystal lengthens it.
    const double byteWrite = 64.0 / clockHz_ + kAt89ByteWriteExtra;
    if (a == 0xAC && b == 0x80) {
        for (unsigned i = 0; i < flash.size(); ++i)
            storeMain(i, 0xFF, false);
        config[0] = 1;
        busyFor(kAt89Erase);
    } else if (a == 0xAC && (b & 0xFC) == 0xE0) {
        // 0xE2 asks for mode 3, which is accepted only when mode 2 is in force. A request for the
        // current mode or a lower one changes nothing, so only an erase leads back to mode 1.
        const int mode = (b & 3) + 1;
        if (mode > lockMode() + 1) {
            note("lock mode " + std::to_string(mode) + " asked in mode " + std::to_string(lockMode()) + ": ignored");
        } else if (mode > lockMode()) {
            config[0] = std::uint8_t(mode);
        }
        busyFor(byteWrite);
    } else if (a == 0x40) {
        const unsigned address = ((unsigned(b) << 8) | c) % unsigned(flash.size());
        if (lockMode() >= 2)
            note("locked: AT89S write ignored");
        else if (badAt(address, 1))
            note("the byte at " + std::to_string(address) + " did not program");
        else
            storeMain(address, d, true);
        // The cycle runs even when the byte was refused or failed, so waiting alone does not tell
        // the programmer that the write worked.
        busyFor(byteWrite);
    }
}

// ---------------------------------------------------------------- AT89S53/8252

At89s8252Target::At89s8252Target(const TargetChip& chip, SimClock now, double crystalHz)
    : IspTarget(chip, chip.size, 0, std::move(now), crystalHz)
{
}

//   AC 53 xx            Programming Enable (no answer)
//   AC xxxxx100 xx      Chip Erase
//   AC L1 L2 L3 xx111 xx  Write Lock Bits (a bit sent as 0 is programmed)
//   hhhhh c 01  low  xx   Read Code Memory (the byte comes with the third)
//   hhhhh c 10  low  dd   Write Code Memory
// hhhhh are A12..A8; bit c is A13 on the AT89S53 (12 KB) and chooses the
// data EEPROM on the AT89S8252.
unsigned At89s8252Target::address() const
{
    // First byte 0x2D and second 0x10 give 0x0510. On a chip above 8 KB bit 2 of the first byte is
    // set as well and makes it 0x2510.
    unsigned address = unsigned(in_[0] >> 3) << 8 | in_[1];
    if (chip_.size > 8192)
        address |= unsigned((in_[0] >> 2) & 1) << 13;
    return address % unsigned(flash.size());
}

// The same bit 2 is an address bit on the larger chip, so the size must be tested before it can
// mean the data memory.
bool At89s8252Target::dataMemory() const
{
    return chip_.size <= 8192 && (in_[0] & 4);
}

std::uint8_t At89s8252Target::byteOut(int index)
{
    if (index < 2 || !enabled_ || (in_[0] & 3) != 1 || dataMemory())
        return 0xFF;
    // The address is complete after two bytes, in time for the third to carry the data. While 0x5A
    // is being written, its own address reads 0xDA.
    const unsigned at = address();
    if (busy())
        // DATA polling: the byte being written reads with bit 7 inverted
        // until its write cycle is over; nothing else can be read.
        return at == written_ ? std::uint8_t(writtenValue_ ^ 0x80) : 0xFF;
    // Comes after the busy test, so DATA polling still answers in lock modes 3 and 4.
    if (lockMode() >= 3)
        return 0xFF;
    return flash[at];
}

void At89s8252Target::execute()
{
    const std::uint8_t a = in_[0], b = in_[1], c = in_[2];
    if (a == 0xAC && b == 0x53) {
        enabled_ = true;
        return;
    }
    if (!enabled_)
        return;
    // 0xAC has its two low bits clear, so it cannot be confused with a code write, which has 10
    // there.
    const bool write = a == 0xAC || (a & 3) == 2;
    if (!write)
        return;
    if (busy()) {
        note("busy: AT89S53/8252 " + Hex4(in_, 3) + " ignored");
        return;
    }
    if (a == 0xAC && (b & 7) == 4) {
        for (unsigned i = 0; i < flash.size(); ++i)
            storeMain(i, 0xFF, false);
        config[0] = 1;
        busyFor(kAt89s8252Erase);
    } else if (a == 0xAC && (b & 7) == 7) {
        // LB1 programmed: mode 2, LB2 too: mode 3, LB3 too: mode 4.
        int mode = 1;
        if (!(b & 0x80))
            mode = 2;
        if (!(b & 0x80) && !(b & 0x40))
            mode = 3;
        if (!(b & 0x80) && !(b & 0x40) && !(b & 0x20))
            mode = 4;
        // The mode can only rise until the next erase. A second byte of 0x3F has the two top bits
        // at 0 and asks for mode 3; if the top bit is 1, the other two are not considered.
        config[0] = std::uint8_t(std::max(lockMode(), mode));
        busyFor(kAt89s8252ByteWrite);
    } else if (a != 0xAC) {
        if (dataMemory()) {
            note("AT89S8252 data EEPROM write: not modelled");
            return;
        }
        // Set before the lock and fault tests, so polling behaves the same for a refused write,
        // and the stored value appears only once the cycle ends.
        written_ = address();
        writtenValue_ = c;
        if (lockMode() >= 2)
            note("locked: AT89S53/8252 write ignored");
        else if (!badAt(written_, 1))
            storeMain(written_, c, false);
        busyFor(kAt89s8252ByteWrite);
    }
}

// ---------------------------------------------------------------- 24Cxx

namespace {
// simavr's TWI message bits
constexpr std::uint8_t kStart = 1 << 0, kStop = 1 << 1, kAck = 1 << 3, kWrite = 1 << 4, kRead = 1 << 5;
} // namespace

I2cTarget::I2cTarget(const TargetChip& chip, SimClock now) : Target(chip, chip.size, 0, std::move(now)) {}

// Chips with one address byte take the address bits above it from the device address. This counts
// them: 0 for 256 bytes, 3 for 2048.
int I2cTarget::blockBits() const
{
    if (chip_.twoAddressBytes)
        return 0;
    int bits = 0;
    while ((256 << bits) < chip_.size)
        ++bits;
    return bits;
}

// At most nine clocks, the eight bits of a byte and its acknowledge. A request for 0 still holds
// SDA for one clock.
void I2cTarget::holdSda(int clocks)
{
    holdClocks_ = std::clamp(clocks, 1, 9);
}

// Counts down the clocks a bus master sends to free the line; the transfer that was open is
// forgotten when the count reaches 0.
void I2cTarget::sclRising()
{
    if (holdClocks_ > 0 && --holdClocks_ == 0) {
        // The byte it was sending is out: SDA released, ready for a START.
        selected_ = false;
        latch_.clear();
    }
}

// Handles one bus event. An acknowledge exists only as a call to reply, so each plain return is
// what the master sees as no answer.
void I2cTarget::message(std::uint8_t msg, std::uint8_t addr, std::uint8_t data,
                        const std::function<void(std::uint8_t, std::uint8_t, std::uint8_t)>& reply)
{
    if (holdClocks_ > 0) {
        // SDA held low: no START is seen, nothing is acknowledged.
        if (msg & kStart)
            note("START while the chip holds SDA low");
        return;
    }
    const unsigned size = unsigned(chip_.size);
    if (msg & kStart) {
        // Only a STOP starts the write cycle; a START that arrives first discards the collected
        // bytes.
        if (!latch_.empty())
            note("START inside a write: the page is dropped");
        latch_.clear();
        selected_ = false;
        const unsigned device = addr >> 1;
        // Device address bits not used as memory address bits are chip select pins, taken as wired
        // to 0. A 2048-byte chip uses all three for the address and therefore answers to eight
        // device addresses.
        const unsigned pins = device & 7u & ~((1u << blockBits()) - 1);
        if ((device & 0x78) != 0x50 || pins != 0)
            return;  // another device: no acknowledge
        if (busy())
            return;  // in its write cycle the chip ignores its address
        selected_ = true;
        reading_ = addr & 1;
        addressBytes_ = 0;
        // Device 0x53 on a 2048-byte chip selects block 3, so the pointer starts at 0x300. A START
        // for reading leaves the pointer alone, which lets a master send an address, restart and
        // read from there.
        if (!reading_)
            pointer_ = (device & ((1u << blockBits()) - 1)) << 8;
        reply(kAck, addr, 1);
        return;
    }
    if (msg & kStop) {
        // With nothing collected, as after a read or a master testing for an acknowledge, STOP
        // starts no write cycle.
        if (!latch_.empty()) {
            for (const auto& [at, value] : latch_)
                if (!badAt(at, unsigned(chip_.i2cPage)))
                    storeMain(at % size, value, false);
            latch_.clear();
            busyFor(kI2cWriteCycle);
        }
        selected_ = false;
        return;
    }
    if (!selected_)
        return;
    if ((msg & kWrite) && !reading_) {
        const int needed = chip_.twoAddressBytes ? 2 : 1;
        if (addressBytes_ < needed) {
            // With two address bytes the high one comes first and replaces the pointer. Otherwise
            // the low byte is filled in and the block bits from the START stay.
            if (chip_.twoAddressBytes && addressBytes_ == 0)
                pointer_ = unsigned(data) << 8;
            else
                pointer_ = (pointer_ & ~0xFFu) | data;
            pointer_ %= size;
            ++addressBytes_;
        } else {
            latch_[pointer_] = data;
            // Within the page the address wraps round.
            const unsigned page = unsigned(chip_.i2cPage);
            // Needs a page size that is a power of two. With 16-byte pages 0x1F is followed by
            // 0x10, so a longer write overwrites its own first bytes in the latch.
            pointer_ = (pointer_ & ~(page - 1)) | ((pointer_ + 1) & (page - 1));
        }
        reply(kAck, addr, 1);
        return;
    }
    if ((msg & kRead) && reading_) {
        reply(kRead, addr, flash[pointer_ % size]);
        // Reading wraps at the end of the memory, not of the page, so the whole chip can be read
        // in one transfer.
        pointer_ = (pointer_ + 1) % size;
    }
}

// ---------------------------------------------------------------- 93Cxx

MicrowireTarget::MicrowireTarget(const TargetChip& chip, SimClock now, bool sixteenBit,
                                 std::function<void(bool)> setDo, std::function<void(double)> wakeAt)
    : Target(chip, chip.size, 0, std::move(now)), sixteen_(sixteenBit), setDo_(std::move(setDo)),
      wakeAt_(std::move(wakeAt))
{
}

unsigned MicrowireTarget::addressBits() const
{
    // A 16-bit word needs one address bit less.
    return unsigned(chip_.microwireBits) - (sixteen_ ? 1 : 0);
}

// In 16-bit organisation word w is bytes 2w (its high byte) and 2w + 1.
unsigned MicrowireTarget::wordAt(unsigned word) const
{
    const unsigned size = unsigned(flash.size());
    if (!sixteen_)
        return flash[word % size];
    // Bytes 0x12 at 4 and 0x34 at 5 make word 2 read 0x1234.
    return unsigned(flash[(2 * word) % size]) << 8 | flash[(2 * word + 1) % size];
}

void MicrowireTarget::storeWord(unsigned word, unsigned value)
{
    if (!sixteen_) {
        if (!badAt(word, 1))
            storeMain(word, std::uint8_t(value), false);
        return;
    }
    // Both bytes of a word succeed or fail together.
    if (!badAt(2 * word, 2)) {
        storeMain(2 * word, std::uint8_t(value >> 8), false);
        storeMain(2 * word + 1, std::uint8_t(value), false);
    }
}

void MicrowireTarget::cs(bool high)
{
    if (high == cs_)
        return;
    cs_ = high;
    if (!high) {
        // Must come before the state is reset: commit() carries out a write only if the state
        // shows that the instruction was complete.
        commit();
        state_ = State::Start;
        setDo_(true);  // not driven: the pull-up
        return;
    }
    state_ = State::Start;
    bits_ = shift_ = dataBits_ = data_ = 0;
    // With CS high between instructions DO tells ready (1) or busy (0).
    setDo_(!busy());
}

// Raises DO at the end of a write cycle, but only while CS is high and no start bit has come;
// after that DO belongs to the instruction.
void MicrowireTarget::ready()
{
    if (cs_ && state_ == State::Start)
        setDo_(true);
}

void MicrowireTarget::skRising()
{
    if (!cs_)
        return;
    const unsigned n = addressBits();
    switch (state_) {
    case State::Start:
        // Zeros before the start bit are skipped, so extra clocks after CS rises do no harm.
        if (di_) {
            if (busy()) {
                note("busy: Microwire instruction ignored");
                // The rest of the ignored instruction is swallowed here until CS falls; otherwise
                // its bits could be taken for a new start bit.
                state_ = State::Done;
                return;
            }
            state_ = State::Opcode;
        }
        return;
    case State::Opcode:
        shift_ = (shift_ << 1) | (di_ ? 1u : 0u);
        // Two opcode bits plus the address: with 7 address bits the instruction is complete after
        // 9 clocks following the start bit.
        if (++bits_ == 2 + n)
            instructionComplete();
        return;
    case State::Data:
        data_ = (data_ << 1) | (di_ ? 1u : 0u);
        if (++dataBits_ == wordBits()) {
            value_ = data_;
            state_ = State::Done;
        }
        return;
    case State::ReadOut: {
        const unsigned w = wordBits();
        const unsigned bit = dataBits_ % w;
        const unsigned words = unsigned(flash.size()) / (w / 8);
        // The highest bit goes out first, and dataBits_ keeps counting past the word, so further
        // clocks read on into the next one. With 8-bit words, count 10 is the third bit of the
        // word at address_ + 1. After the last word reading continues at 0.
        setDo_((wordAt((address_ + dataBits_ / w) % words) >> (w - 1 - bit)) & 1);
        ++dataBits_;
        return;
    }
    case State::Done:
        return;
    }
}

// Splits the shifted bits into opcode and address: with 7 address bits, 10 0000101 is opcode 2 at
// address 5. Anything that changes the memory is only noted in pending_ and waits for CS to fall.
void MicrowireTarget::instructionComplete()
{
    const unsigned n = addressBits();
    const unsigned opcode = shift_ >> n;
    const unsigned words = unsigned(flash.size()) / (wordBits() / 8);
    address_ = (shift_ & ((1u << n) - 1)) % words;
    pending_ = 0;
    switch (opcode) {
    case 2:  // READ: a dummy 0, then the data
        state_ = State::ReadOut;
        dataBits_ = 0;
        setDo_(false);
        return;
    case 1:  // WRITE
        pending_ = 1;
        state_ = State::Data;
        dataBits_ = 0;
        return;
    case 3:  // ERASE
        pending_ = 2;
        state_ = State::Done;
        return;
    default: {
        // Opcode 0 uses the two top address bits as a further code: 11 enables writing, 00
        // disables it, 10 erases the whole chip and 01 fills it with one value. Enable and disable
        // act at once and last beyond this CS period, so one enable serves many writes.
        const unsigned top = (shift_ >> (n - 2)) & 3;
        state_ = State::Done;
        if (top == 3)
            writeEnabled_ = true;
        else if (top == 0)
            writeEnabled_ = false;
        else if (top == 2)
            pending_ = 3;
        else {
            pending_ = 4;
            state_ = State::Data;
            dataBits_ = 0;
        }
        return;
    }
    }
}

void MicrowireTarget::commit()
{
    // If CS fell before the last data bit, the write is dropped and memory stays as it was.
    if (!pending_ || state_ != State::Done) {
        pending_ = 0;
        return;
    }
    if (!writeEnabled_) {
        note("write while not enabled: ignored");
        pending_ = 0;
        return;
    }
    const unsigned words = unsigned(flash.size()) / (wordBits() / 8);
    const unsigned ones = sixteen_ ? 0xFFFF : 0xFF;
    switch (pending_) {
    case 1: storeWord(address_, value_); break;
    case 2: storeWord(address_, ones); break;
    case 3: for (unsigned w = 0; w < words; ++w) storeWord(w, ones); break;
    case 4: for (unsigned w = 0; w < words; ++w) storeWord(w, value_); break;
    }
    pending_ = 0;
    // The busy period is started first, because wakeAt_ is then given the time at which it ends.
    busyFor(kMicrowireWriteCycle);
    wakeAt_(busyUntil_);
}
