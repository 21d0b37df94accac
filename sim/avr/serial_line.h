#pragma once
// The serial line between the host and the programmer's UART as a board
// has it: a USB-to-serial bridge with its own baud rate, receiver, USB
// packet timing and way of resetting the programmer; and what a UART
// receiver makes of characters sent at a rate other than its own.
#include <cstdint>
#include <optional>
#include <string>

struct Bridge {
    std::string name;
    // How it makes the rate the host asks for (bridgeBaud below).
    enum class Clock { Exact, Uno16U2, Ftdi } clock;
    // Its receiver: samples per bit and the rate error it takes (the two
    // ends' clocks apart by at most this much).
    int samplesPerBit;
    double tolerance;
    // Received characters go to the host in USB packets, on a timer of
    // this period (the first tick `toHostInterval` after power-up); 0: as
    // each one ends. A packet also goes at once when `packetBytes` are held
    // (0: only on the timer).
    double toHostInterval;
    int packetBytes;
    // The host's writes reach the bridge at the next USB frame (0: at once).
    double usbFrame;
    // DTR going on resets the programmer through the board's capacitor.
    bool resetsOnDtr;
    // What the programmer's bootloader waits after such a reset before it
    // starts the firmware, taking every character meanwhile.
    double bootSeconds;
    // The fastest rate it runs; a host asking more gets this one.
    double maxBaud = 3e6;
};

// The rate `bridge` runs when the host asks `hostBaud`.
double BridgeBaud(const Bridge& bridge, double hostBaud);

// "uno" (the ATmega16U2 of an Arduino Uno), "ch340", "ftdi" (FT232R), as on
// a Nano and its clones; "direct", a plain serial port.
std::optional<Bridge> FindBridge(const std::string& name);
const char* BridgeNames();

// The rate of an AVR USART at `cpuHz` with UBRR `ubrr`, double speed or not.
double UsartBaud(double cpuHz, unsigned ubrr, bool doubleSpeed);
// Its receiver: 8 samples a bit at double speed, 16 otherwise; and the rate
// error its datasheet recommends at most for 8 data bits (1.5 % at double
// speed, 2.0 % otherwise).
int UsartSamplesPerBit(bool doubleSpeed);
double UsartTolerance(bool doubleSpeed);

// What a receiver running at `rxBaud` (`samplesPerBit` samples a bit, the
// middle three voting) reads of the 8N1 character `value` sent at `txBaud`.
// Beyond `tolerance` the sample nearest an edge is taken to fall on the
// wrong side of it (an edge's rise time, the other end's own error): the
// character comes out garbled even where ideal edges would still carry it.
std::uint8_t Received(std::uint8_t value, double txBaud, double rxBaud, int samplesPerBit, double tolerance);
// Whether such a character comes through intact.
bool ReceivedIntact(double txBaud, double rxBaud, double tolerance);

// When a character the programmer finished sending at `done` reaches the
// host, and when one the host wrote at `written` can start on the wire (the
// wire free from `wireFree` on).
double ToHostAt(const Bridge& bridge, double done);
double ToBoardAt(const Bridge& bridge, double written, double wireFree);
