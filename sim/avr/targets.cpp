#include "targets.h"

#include <algorithm>
#include <cstdio>

namespace {
// Write times from the datasheets (the longest of the parts in the list).
constexpr double kAvrPageWrite = 4.5e-3;
constexpr double kAvrByteWrite = 4.0e-3;  // AT90S, ATTiny15 flash
constexpr double kAvrEepromWrite = 8.5e-3;
constexpr double kAvrErase = 9.0e-3;
constexpr double kAvrClassicErase = 16.0e-3;
constexpr double kAvrFuseWrite = 4.5e-3;
constexpr double kAt89ByteWrite = 0.5e-3;
constexpr double kAt89Erase = 0.5;
constexpr double kAt89s8252ByteWrite = 2.5e-3;
constexpr double kAt89s8252Erase = 16.0e-3;
constexpr double kI2cWriteCycle = 5.0e-3;
constexpr double kMicrowireWriteCycle = 2.0e-3;
} // namespace

Target::Target(const TargetChip& chip, SimClock now)
    : flash(std::size_t(chip.flashSize), 0xFF), eeprom(std::size_t(chip.eepromSize), 0xFF), chip_(chip),
      now_(std::move(now))
{
    for (int i = 0; i < 4; ++i)
        config[i] = chip.config[std::size_t(i)];
}

void Target::note(const std::string& what)
{
    char at[32];
    std::snprintf(at, sizeof at, "%.6f ", now_());
    if (notes.size() < 1000)
        notes.push_back(at + what);
}

// ---------------------------------------------------------------- ISP

void IspTarget::resetHeld(bool held)
{
    if (held && !held_) {
        // A fresh RESET: the chip waits for Programming Enable, in step
        // with the next byte.
        enabled_ = false;
        index_ = 0;
        page_.clear();
    }
    held_ = held;
}

int IspTarget::lockMode() const
{
    const std::uint8_t lock = config[0];
    return chip_.classicLock ? (lock >> 1) & 3 : lock & 3;
}

int IspTarget::at89LockMode() const
{
    return config[0] == 0xFF ? 1 : config[0];
}

std::uint8_t IspTarget::transfer(std::uint8_t in)
{
    if (!held_)
        return 0xFF;  // running: MISO is not driven (pulled up)
    cmd_[index_] = in;
    std::uint8_t out = 0;
    const bool shortSet = chip_.kind == TargetKind::At89s8252;
    const int length = shortSet ? 3 : 4;
    if (index_ == length - 1) {
        out = shortSet ? resultOf8252() : resultOf();
    } else if (index_ > 0 && chip_.kind == TargetKind::Avr) {
        // An AVR echoes the previous byte; before Programming Enable only
        // its 0x53.
        out = (enabled_ || (cmd_[0] == 0xAC && cmd_[1] == 0x53)) ? cmd_[index_ - 1] : 0x00;
    }
    if (++index_ == length) {
        index_ = 0;
        switch (chip_.kind) {
        case TargetKind::At89s: executeAt89(); break;
        case TargetKind::At89s8252: execute8252(); break;
        default: execute(); break;
        }
    }
    return out;
}

std::uint8_t IspTarget::resultOf() const
{
    const std::uint8_t a = cmd_[0], b = cmd_[1], c = cmd_[2];
    if (chip_.kind == TargetKind::At89s) {
        if (a == 0xAC && b == 0x53)
            return 0x69;
        if (!enabled_)
            return 0xFF;
        if (a == 0x28)
            return b < 3 ? chip_.signature[b] : 0xFF;
        if (a == 0x20) {
            const unsigned address = (unsigned(b) << 8 | c) % flash.size();
            if (busy() || at89LockMode() >= 3)
                return 0xFF;  // lock modes 3 and 4: no verification
            return flash[address];
        }
        return 0xFF;
    }
    if (!enabled_)
        return 0x00;
    switch (a) {
    case 0xF0:
        return busy() ? 1 : 0;
    case 0x30:
        return chip_.signature[std::size_t(c & 3) % 3];
    case 0x58:
        return b == 0x08 ? config[2] : config[0];
    case 0x50:
        return b == 0x08 ? config[3] : config[1];
    case 0x20:
    case 0x28: {
        const std::size_t address = ((std::size_t(b) << 8 | c) * 2 + (a == 0x28)) % flash.size();
        if (busy() || lockMode() == 0)
            return 0xFF;
        return flash[address];
    }
    case 0xA0: {
        if (eeprom.empty())
            return 0xFF;
        const std::size_t address = (std::size_t(b) << 8 | c) % eeprom.size();
        if (busy() || lockMode() == 0)
            return 0xFF;
        return eeprom[address];
    }
    default:
        return 0xFF;
    }
}

void IspTarget::erase()
{
    std::fill(flash.begin(), flash.end(), 0xFF);
    std::fill(eeprom.begin(), eeprom.end(), 0xFF);
    config[0] = 0xFF;
    page_.clear();
}

void IspTarget::execute()
{
    const std::uint8_t a = cmd_[0], b = cmd_[1], c = cmd_[2], d = cmd_[3];
    if (a == 0xAC && b == 0x53) {
        enabled_ = true;
        return;
    }
    if (!enabled_)
        return;
    const bool write = a == 0xAC || a == 0x40 || a == 0x48 || a == 0x4C || a == 0xC0;
    if (!write)
        return;
    if (busy() && !(chip_.pageWords && (a == 0x40 || a == 0x48))) {
        char text[64];
        std::snprintf(text, sizeof text, "busy: %02X %02X %02X %02X ignored", a, b, c, d);
        note(text);
        return;
    }
    const bool locked = lockMode() != 3;  // no further programming
    if (a == 0xAC && (b & 0xE0) == 0x80) {
        erase();
        busyFor(chip_.classicLock ? kAvrClassicErase : kAvrErase);
        return;
    }
    if (a == 0xAC) {
        int which = -1;
        switch (b) {
        case 0xE0: which = 0; break;
        case 0xA0: which = 1; break;
        case 0xA8: which = 2; break;
        case 0xA4: which = 3; break;
        default: return;
        }
        const std::uint8_t mask = chip_.configMask[std::size_t(which)];
        if (mask == 0)
            return;
        if (which == 0) {
            // Lock bits can only be programmed (to 0); an erase clears them.
            config[0] = std::uint8_t(config[0] & (d | ~mask));
        } else {
            if (locked)
                return;  // the lock bits lock the fuses too
            config[which] = std::uint8_t((d & mask) | ~mask);
        }
        busyFor(kAvrFuseWrite);
        return;
    }
    if (a == 0x40 || a == 0x48) {
        const int high = a == 0x48;
        if (chip_.pageWords) {
            page_[(c & (chip_.pageWords - 1)) * 2 + high] = d;
        } else {
            const std::size_t address = ((std::size_t(b) << 8 | c) * 2 + std::size_t(high)) % flash.size();
            if (!locked)
                flash[address] &= d;  // flash cells only go from 1 to 0
            busyFor(kAvrByteWrite);
        }
        return;
    }
    if (a == 0x4C && chip_.pageWords) {
        const std::size_t base = ((std::size_t(b) << 8 | c) & ~std::size_t(chip_.pageWords - 1)) * 2;
        if (!locked)
            for (const auto& [offset, value] : page_)
                flash[(base + std::size_t(offset)) % flash.size()] &= value;
        page_.clear();
        busyFor(kAvrPageWrite);
        return;
    }
    if (a == 0xC0 && !eeprom.empty()) {
        if (!locked)
            eeprom[(std::size_t(b) << 8 | c) % eeprom.size()] = d;
        busyFor(kAvrEepromWrite);
    }
}

void IspTarget::executeAt89()
{
    const std::uint8_t a = cmd_[0], b = cmd_[1], c = cmd_[2], d = cmd_[3];
    if (a == 0xAC && b == 0x53) {
        enabled_ = true;
        return;
    }
    if (!enabled_ || !(a == 0xAC || a == 0x40))
        return;
    if (busy()) {
        note("busy: AT89S write ignored");
        return;
    }
    if (a == 0xAC && b == 0x80) {
        std::fill(flash.begin(), flash.end(), 0xFF);
        config[0] = 1;
        busyFor(kAt89Erase);
    } else if (a == 0xAC && (b & 0xFC) == 0xE0) {
        // Lock bits B1 B2: mode 1 (none) to 4 (all).
        config[0] = std::max<std::uint8_t>(config[0] == 0xFF ? 1 : config[0], std::uint8_t((b & 3) + 1));
        busyFor(kAt89ByteWrite);
    } else if (a == 0x40) {
        if (at89LockMode() < 2)
            flash[(unsigned(b) << 8 | c) % flash.size()] = d;
        busyFor(kAt89ByteWrite);
    }
}

// AT89S53 and AT89S8252: three-byte instructions; the first byte carries
// the operation in its low bits and the address's high bits above them.
//   AC 53 xx            Programming Enable (no answer)
//   AC xxxxx100 xx      Chip Erase
//   AC L1 L2 L3 xx111 xx  Write Lock Bits (a bit sent as 0 is programmed)
//   hhhhh c 01  low  xx   Read Code Memory (the byte comes with the third)
//   hhhhh c 10  low  dd   Write Code Memory
// hhhhh are A12..A8; bit c is A13 on the AT89S53 (12 KB) and chooses the
// data EEPROM on the AT89S8252.
unsigned IspTarget::address8252() const
{
    unsigned address = unsigned(cmd_[0] >> 3) << 8 | cmd_[1];
    if (chip_.flashSize > 8192)
        address |= unsigned((cmd_[0] >> 2) & 1) << 13;
    return address % unsigned(flash.size());
}

bool IspTarget::dataMemory8252() const
{
    return chip_.flashSize <= 8192 && (cmd_[0] & 4);
}

std::uint8_t IspTarget::resultOf8252() const
{
    if (!enabled_ || (cmd_[0] & 3) != 1 || dataMemory8252())
        return 0xFF;
    const unsigned address = address8252();
    if (busy())
        // DATA polling: the byte being written reads with bit 7 inverted
        // until its write cycle is over; nothing else can be read.
        return address == written_ ? std::uint8_t(writtenValue_ ^ 0x80) : 0xFF;
    if (at89LockMode() >= 3)
        return 0xFF;
    return flash[address];
}

void IspTarget::execute8252()
{
    const std::uint8_t a = cmd_[0], b = cmd_[1], c = cmd_[2];
    if (a == 0xAC && b == 0x53) {
        enabled_ = true;
        return;
    }
    if (!enabled_)
        return;
    const bool write = a == 0xAC || (a & 3) == 2;
    if (!write)
        return;
    if (busy()) {
        note("busy: AT89S53/8252 write ignored");
        return;
    }
    if (a == 0xAC && (b & 7) == 4) {
        std::fill(flash.begin(), flash.end(), 0xFF);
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
        config[0] = std::uint8_t(std::max(at89LockMode(), mode));
        busyFor(kAt89s8252ByteWrite);
    } else if (a != 0xAC) {
        if (dataMemory8252()) {
            note("AT89S8252 data EEPROM write: not modelled");
            return;
        }
        written_ = address8252();
        writtenValue_ = c;
        if (at89LockMode() < 2)
            flash[written_] = c;
        busyFor(kAt89s8252ByteWrite);
    }
}

// ---------------------------------------------------------------- 24Cxx

namespace {
// simavr's TWI message bits
constexpr std::uint8_t kStart = 1 << 0, kStop = 1 << 1, kAck = 1 << 3, kWrite = 1 << 4, kRead = 1 << 5;
} // namespace

int I2cTarget::blockBits() const
{
    if (chip_.twoAddressBytes)
        return 0;
    int bits = 0;
    while ((256 << bits) < chip_.flashSize)
        ++bits;
    return bits;
}

void I2cTarget::message(std::uint8_t msg, std::uint8_t addr, std::uint8_t data,
                        const std::function<void(std::uint8_t, std::uint8_t, std::uint8_t)>& reply)
{
    const unsigned size = unsigned(chip_.flashSize);
    if (msg & kStart) {
        if (!latch_.empty())
            note("START inside a write: the page is dropped");
        latch_.clear();
        selected_ = false;
        const unsigned device = addr >> 1;
        const unsigned pins = device & 7u & ~((1u << blockBits()) - 1);
        if ((device & 0x78) != 0x50 || pins != 0)
            return;  // another device: no acknowledge
        if (busy())
            return;  // in its write cycle the chip ignores its address
        selected_ = true;
        reading_ = addr & 1;
        addressBytes_ = 0;
        if (!reading_)
            pointer_ = (device & ((1u << blockBits()) - 1)) << 8;
        reply(kAck, addr, 1);
        return;
    }
    if (msg & kStop) {
        if (!latch_.empty()) {
            for (const auto& [at, value] : latch_)
                flash[at % size] = value;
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
            pointer_ = (pointer_ & ~(page - 1)) | ((pointer_ + 1) & (page - 1));
        }
        reply(kAck, addr, 1);
        return;
    }
    if ((msg & kRead) && reading_) {
        reply(kRead, addr, flash[pointer_ % size]);
        pointer_ = (pointer_ + 1) % size;
    }
}

// ---------------------------------------------------------------- 93Cxx

MicrowireTarget::MicrowireTarget(const TargetChip& chip, SimClock now, std::function<void(bool)> setDo,
                                 std::function<void(double)> wakeAt)
    : Target(chip, std::move(now)), setDo_(std::move(setDo)), wakeAt_(std::move(wakeAt))
{
}

void MicrowireTarget::cs(bool high)
{
    if (high == cs_)
        return;
    cs_ = high;
    if (!high) {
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

void MicrowireTarget::ready()
{
    if (cs_ && state_ == State::Start)
        setDo_(true);
}

void MicrowireTarget::skRising()
{
    if (!cs_)
        return;
    const unsigned n = unsigned(chip_.microwireBits);
    switch (state_) {
    case State::Start:
        if (di_) {
            if (busy()) {
                note("busy: Microwire instruction ignored");
                state_ = State::Done;
                return;
            }
            state_ = State::Opcode;
        }
        return;
    case State::Opcode:
        shift_ = (shift_ << 1) | (di_ ? 1u : 0u);
        if (++bits_ == 2 + n)
            instructionComplete();
        return;
    case State::Data:
        data_ = (data_ << 1) | (di_ ? 1u : 0u);
        if (++dataBits_ == 8) {
            value_ = std::uint8_t(data_);
            state_ = State::Done;
        }
        return;
    case State::ReadOut: {
        const unsigned size = unsigned(chip_.flashSize);
        const unsigned bit = dataBits_ % 8;
        const unsigned at = (address_ + dataBits_ / 8) % size;
        setDo_((flash[at] >> (7 - bit)) & 1);
        ++dataBits_;
        return;
    }
    case State::Done:
        return;
    }
}

void MicrowireTarget::instructionComplete()
{
    const unsigned n = unsigned(chip_.microwireBits);
    const unsigned opcode = shift_ >> n;
    address_ = (shift_ & ((1u << n) - 1)) % unsigned(chip_.flashSize);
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
        return;
    case 3:  // ERASE
        pending_ = 2;
        state_ = State::Done;
        return;
    default: {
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
        }
        return;
    }
    }
}

void MicrowireTarget::commit()
{
    if (!pending_ || state_ != State::Done) {
        pending_ = 0;
        return;
    }
    if (!writeEnabled_) {
        note("write while not enabled: ignored");
        pending_ = 0;
        return;
    }
    switch (pending_) {
    case 1: flash[address_] = value_; break;
    case 2: flash[address_] = 0xFF; break;
    case 3: std::fill(flash.begin(), flash.end(), 0xFF); break;
    case 4: std::fill(flash.begin(), flash.end(), value_); break;
    }
    pending_ = 0;
    busyFor(kMicrowireWriteCycle);
    wakeAt_(busyUntil_);
}
