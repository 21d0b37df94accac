#pragma once
// The chip in the socket, as the programmer's pins see it. Each model
// answers what its part description or datasheet says, including while it is
// busy writing, and forgives nothing a real chip would not: a clock too fast
// for it, a command too soon after RESET or while it writes.
#include "part_descriptions.h"
#include "target_chips.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Seconds of simulated time.
using SimClock = std::function<double()>;

// What the rig's options make go wrong in the chip.
struct TargetFaults {
    // A byte address in the main memory whose page (or byte) never programs.
    std::optional<unsigned> badPageAt;
    // A bit of the main memory that reads `value` whatever was written.
    struct StuckBit {
        unsigned address;
        int bit;
        bool value;
    };
    std::vector<StuckBit> stuckBits;
};

class Target {
public:
    Target(const TargetChip& chip, int memorySize, int eepromSize, SimClock now);
    virtual ~Target() = default;

    const TargetChip& chip() const { return chip_; }
    std::vector<std::uint8_t> flash;   // main memory (the whole memory of a serial EEPROM)
    std::vector<std::uint8_t> eeprom;  // AVR data EEPROM
    std::uint8_t config[4];            // lock, fuse low, high, extended (AT89S: lock mode in [0])
    TargetFaults faults;

    // Things a real chip would not forgive (a command while it is busy),
    // one line each, for the log.
    std::vector<std::string> notes;
    void note(const std::string& what);

    // Writes `value` to byte `address` of the main memory as its cells take
    // it: `mask` 0xFF replaces the byte, flash programming only clears bits
    // (value ANDed in). The stuck bits stay as they are.
    void storeMain(unsigned address, std::uint8_t value, bool andIn);
    // Whether the page (or byte) holding `address` refuses to program.
    bool badAt(unsigned address, unsigned pageBytes) const;

protected:
    double now() const { return now_(); }
    bool busy() const { return now_() < busyUntil_; }
    void busyFor(double seconds)
    {
        busyFrom_ = now_();
        busyUntil_ = busyFrom_ + seconds;
    }

    const TargetChip& chip_;
    SimClock now_;
    double busyFrom_ = -1;
    double busyUntil_ = -1;
};

// AVR and AT89S serial programming: RESET, and SCK, MOSI and MISO bit by
// bit. Bytes from the SPI unit arrive as their eight clocks; the programmer
// may also clock single bits by hand.
class IspTarget : public Target {
public:
    IspTarget(const TargetChip& chip, int memorySize, int eepromSize, SimClock now, double clockHz);

    // RESET at its programming level (low for an AVR, high for an AT89S).
    void resetHeld(bool held);
    // One clock: MOSI's level at the rising edge of SCK, and how long SCK was
    // low before it and high the time before. Returns the level the chip
    // drove on MISO for this clock.
    bool clock(bool mosi, double lowSeconds, double highSeconds);
    // Eight clocks of `halfPeriod` seconds each: one byte of the SPI unit.
    std::uint8_t transferByte(std::uint8_t mosi, double halfPeriod);
    // The level the chip drives on MISO until the next clock.
    bool miso() const { return held_ && (shiftOut_ & 0x80); }

    // The chip's clock, as its fuses and the board's crystal give it.
    double clockHz() const { return clockHz_; }
    // Bits the chip counts as already clocked in at every RESET: a chip that
    // came out of RESET out of step with the programmer's bytes.
    int outOfStepBits = 0;

protected:
    virtual int length() const { return 4; }
    // Clocks sooner than this after RESET reached its level are not seen.
    virtual double settleSeconds() const = 0;
    // The shortest time SCK may stay high or low.
    virtual double minPhaseSeconds() const = 0;
    // The byte shifted out while byte `index` of an instruction comes in
    // (bytes 0 .. index - 1 are in in_).
    virtual std::uint8_t byteOut(int index) = 0;
    // The whole instruction is in.
    virtual void execute() = 0;
    virtual void clockChanged() {}

    std::uint8_t in_[4] = {};
    bool enabled_ = false;
    double clockHz_;

private:
    void startByte();
    bool held_ = false;
    double heldSince_ = 0;
    int bits_ = 0;
    int index_ = 0;
    std::uint8_t shiftIn_ = 0;
    std::uint8_t shiftOut_ = 0xFF;
    std::uint32_t noise_ = 0x2545F491u;
};

// An AVR as avrdude's part description has it.
class AvrTarget : public IspTarget {
public:
    AvrTarget(const TargetChip& chip, const PartDescription& part, SimClock now, double outsideHz);
    const PartDescription& part() const { return part_; }
    // The fuses were set from outside: the clock they choose.
    void configChanged() { updateClock(); }

protected:
    double settleSeconds() const override { return 0.020; }
    double minPhaseSeconds() const override;
    std::uint8_t byteOut(int index) override;
    void execute() override;

private:
    struct Match {
        const MemoryDescription* memory = nullptr;  // nullptr: a part-wide instruction
        std::string which;                          // "read_lo", "write", "chip_erase", ...
        const SpiInstruction* instruction = nullptr;
    };
    std::optional<Match> decode() const;
    bool echoes() const;
    std::uint8_t readOf(const Match& m) const;
    std::uint8_t readOrEcho();
    // Which of config[] a lock or fuse memory is; -1 for none.
    static int configIndex(const std::string& memory);
    int lockBit(int n) const;  // the place of lock bit n (1, 2) in the lock byte
    bool programmingLocked() const;
    bool verifyLocked() const;
    std::uint8_t duringWrite(const MemoryDescription& m, unsigned address, std::uint8_t value) const;
    void erase();
    void startWrite(const MemoryDescription& m, unsigned first, unsigned count, double seconds);
    void updateClock();

    const PartDescription& part_;
    double outsideHz_;
    std::map<unsigned, std::uint8_t> flashPage_;   // loaded bytes of the flash page buffer
    std::map<unsigned, std::uint8_t> eepromPage_;
    // The location or page in its write cycle.
    const MemoryDescription* writing_ = nullptr;
    unsigned writingFirst_ = 0;
    unsigned writingCount_ = 0;
};

// AT89S51/52: four-byte instructions, Programming Enable answered 0x69.
class At89sTarget : public IspTarget {
public:
    At89sTarget(const TargetChip& chip, SimClock now, double crystalHz);
    // 1 no lock, 2 no further programming, 3 no verification, 4 all
    int lockMode() const { return config[0] == 0xFF ? 1 : config[0]; }

protected:
    double settleSeconds() const override { return 64.0 / clockHz_; }
    double minPhaseSeconds() const override { return 8.0 / clockHz_; }  // SCK below fosc/16
    std::uint8_t byteOut(int index) override;
    void execute() override;
};

// AT89S53 and AT89S8252: three-byte instructions; the first byte carries
// the operation in its low bits and the address's high bits above them.
class At89s8252Target : public IspTarget {
public:
    At89s8252Target(const TargetChip& chip, SimClock now, double crystalHz);
    int lockMode() const { return config[0] == 0xFF ? 1 : config[0]; }

protected:
    int length() const override { return 3; }
    double settleSeconds() const override { return 64.0 / clockHz_; }
    double minPhaseSeconds() const override { return 20.0 / clockHz_; }  // SCK below fosc/40
    std::uint8_t byteOut(int index) override;
    void execute() override;

private:
    unsigned address() const;
    bool dataMemory() const;
    unsigned written_ = 0;
    std::uint8_t writtenValue_ = 0xFF;
};

// 24Cxx on the TWI bus, driven by simavr's TWI messages; its SDA pin too.
class I2cTarget : public Target {
public:
    I2cTarget(const TargetChip& chip, SimClock now);
    // One message from the bus master; the answer (an acknowledge or a
    // data byte) goes back through `reply(msg, addr, data)`.
    void message(std::uint8_t msg, std::uint8_t addr, std::uint8_t data,
                 const std::function<void(std::uint8_t, std::uint8_t, std::uint8_t)>& reply);

    // A chip interrupted in the middle of a read: it holds SDA low until it
    // has seen `clocks` more SCL clocks (at most nine).
    void holdSda(int clocks);
    bool holdingSda() const { return holdClocks_ > 0; }
    // A rising edge of SCL driven by hand (the TWI unit off).
    void sclRising();

private:
    int blockBits() const;
    bool selected_ = false;
    bool reading_ = false;
    int addressBytes_ = 0;
    unsigned pointer_ = 0;
    std::map<unsigned, std::uint8_t> latch_;
    int holdClocks_ = 0;
};

// 93Cxx over Microwire: CS, SK and DI in, DO out; ORG picks 8-bit or 16-bit
// words.
class MicrowireTarget : public Target {
public:
    MicrowireTarget(const TargetChip& chip, SimClock now, bool sixteenBit, std::function<void(bool)> setDo,
                    std::function<void(double)> wakeAt);
    void cs(bool high);
    void di(bool high) { di_ = high; }
    void skRising();
    // Called when the write cycle is over (the rig's timer).
    void ready();

private:
    enum class State { Start, Opcode, Data, ReadOut, Done };
    unsigned addressBits() const;
    unsigned wordBits() const { return sixteen_ ? 16 : 8; }
    void instructionComplete();
    void commit();
    void storeWord(unsigned word, unsigned value);
    unsigned wordAt(unsigned word) const;

    bool sixteen_;
    std::function<void(bool)> setDo_;
    std::function<void(double)> wakeAt_;
    bool cs_ = false;
    bool di_ = false;
    bool writeEnabled_ = false;
    State state_ = State::Start;
    unsigned bits_ = 0;  // bits of opcode and address so far
    unsigned shift_ = 0;
    unsigned dataBits_ = 0;
    unsigned data_ = 0;
    unsigned address_ = 0;
    int pending_ = 0;  // 1 write, 2 erase, 3 erase all, 4 write all
    unsigned value_ = 0xFFFF;
};
