#pragma once
// The chip in the socket, as the programmer's pins see it. Each model
// answers what its datasheet says, including while it is busy writing.
#include "target_chips.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Seconds of simulated time.
using SimClock = std::function<double()>;

class Target {
public:
    Target(const TargetChip& chip, SimClock now);
    virtual ~Target() = default;

    const TargetChip& chip() const { return chip_; }
    std::vector<std::uint8_t> flash;   // main memory (the whole memory of a serial EEPROM)
    std::vector<std::uint8_t> eeprom;  // AVR data EEPROM
    std::uint8_t config[4];            // lock, fuse low, high, extended (AT89S: lock mode in [0])

    // Things a real chip would not forgive (a command while it is busy),
    // one line each, for the log.
    std::vector<std::string> notes;

protected:
    bool busy() const { return now_() < busyUntil_; }
    void busyFor(double seconds) { busyUntil_ = now_() + seconds; }
    void note(const std::string& what);

    const TargetChip& chip_;
    SimClock now_;
    double busyUntil_ = -1;
};

// AVR and AT89S serial programming: RESET and the SPI bytes.
class IspTarget : public Target {
public:
    using Target::Target;
    // RESET at its programming level (low for an AVR, high for an AT89S).
    void resetHeld(bool held);
    // One byte in on MOSI; returns the byte the chip shifted out on MISO.
    std::uint8_t transfer(std::uint8_t in);

private:
    std::uint8_t resultOf() const;
    std::uint8_t resultOf8252() const;
    void execute();
    void executeAt89();
    void execute8252();
    int lockMode() const;  // AVR: 3 none, 2 no further programming, 0 no verification either
    int at89LockMode() const;  // AT89S: 1 none, 2 no further programming, 3 no verification, 4 all
    unsigned address8252() const;
    bool dataMemory8252() const;
    void erase();

    bool held_ = false;
    bool enabled_ = false;
    int index_ = 0;
    std::uint8_t cmd_[4] = {};
    std::map<int, std::uint8_t> page_;  // loaded bytes of the page buffer
    unsigned written_ = 0;  // AT89S53/8252: the byte in its write cycle (DATA polling)
    std::uint8_t writtenValue_ = 0xFF;
};

// 24Cxx on the TWI bus, driven by simavr's TWI messages.
class I2cTarget : public Target {
public:
    using Target::Target;
    // One message from the bus master; the answer (an acknowledge or a
    // data byte) goes back through `reply(msg, addr, data)`.
    void message(std::uint8_t msg, std::uint8_t addr, std::uint8_t data,
                 const std::function<void(std::uint8_t, std::uint8_t, std::uint8_t)>& reply);

private:
    int blockBits() const;
    bool selected_ = false;
    bool reading_ = false;
    int addressBytes_ = 0;
    unsigned pointer_ = 0;
    std::map<unsigned, std::uint8_t> latch_;
};

// 93Cxx over Microwire: CS, SK and DI in, DO out.
class MicrowireTarget : public Target {
public:
    MicrowireTarget(const TargetChip& chip, SimClock now, std::function<void(bool)> setDo,
                    std::function<void(double)> wakeAt);
    void cs(bool high);
    void di(bool high) { di_ = high; }
    void skRising();
    // Called when the write cycle is over (the rig's timer).
    void ready();

private:
    enum class State { Start, Opcode, Data, ReadOut, Done };
    void instructionComplete();
    void commit();

    std::function<void(bool)> setDo_;
    std::function<void(double)> wakeAt_;
    bool cs_ = false;
    bool di_ = false;
    bool writeEnabled_ = false;
    State state_ = State::Start;
    unsigned bits_ = 0;   // bits of opcode and address so far
    unsigned shift_ = 0;
    unsigned dataBits_ = 0;
    unsigned data_ = 0;
    unsigned address_ = 0;
    int pending_ = 0;  // 1 write, 2 erase, 3 erase all, 4 write all
    std::uint8_t value_ = 0xFF;
};
