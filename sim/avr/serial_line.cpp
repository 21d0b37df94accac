#include "serial_line.h"

#include <algorithm>
#include <cmath>

namespace {

// The bridges, from their makers' descriptions as far as known:
// - Arduino Uno: an ATmega16U2 at 16 MHz. Its USB-serial firmware sets
//   57600 at single speed with UBRR 16 (58824 baud, for the bootloader's
//   sake) and every other rate at double speed, UBRR = 2 MHz / rate - 1
//   (500000 and 1000000 exact). It sends what it received to USB when its
//   buffer holds more than 96 characters or on a timer of about 4 ms
//   (Timer0 at clk/256 overflowing).
// - CH340: its own clock gives the rates asked; it passes received
//   characters on within a USB frame or two, 32 to a packet.
// - FT232R: 3 MHz divided by n + k/8 (52.125 for 57600, 57554 baud; 6 and 3
//   for 500000 and 1000000, exact); its latency timer, 16 ms unless the
//   driver lowers it, is 1 ms in the low-latency mode the host asks for; 62
//   characters fill a packet.
// Both clones reset the programmer through a capacitor from DTR, as the Uno
// does. "direct" is a plain serial port wired to the programmer's UART:
// exactly the rate asked, characters passed on as they end, no reset.
const Bridge kBridges[] = {
    {"direct", Bridge::Clock::Exact, 16, 0.020, 0, 0, 0, false, 0},
    {"uno", Bridge::Clock::Uno16U2, 8, 0.015, 256.0 * 256.0 / 16e6, 97, 1e-3, true, 1.0},
    {"ch340", Bridge::Clock::Exact, 16, 0.020, 2e-3, 32, 1e-3, true, 1.0},
    {"ftdi", Bridge::Clock::Ftdi, 16, 0.020, 1e-3, 62, 1e-3, true, 1.0},
};

} // namespace

std::optional<Bridge> FindBridge(const std::string& name)
{
    for (const Bridge& b : kBridges)
        if (b.name == name)
            return b;
    return std::nullopt;
}

double BridgeBaud(const Bridge& bridge, double hostBaud)
{
    const double asked = std::min(hostBaud, bridge.maxBaud);
    switch (bridge.clock) {
    case Bridge::Clock::Uno16U2:
        if (asked == 57600)
            return 16e6 / 16 / 17;
        return 2e6 / std::max(1.0, std::floor(2e6 / asked + 0.5));
    case Bridge::Clock::Ftdi:
        return 3e6 / std::max(1.0, std::round(3e6 / asked * 8) / 8);
    case Bridge::Clock::Exact:
        break;
    }
    return asked;
}

const char* BridgeNames()
{
    return "direct uno ch340 ftdi";
}

double UsartBaud(double cpuHz, unsigned ubrr, bool doubleSpeed)
{
    return cpuHz / ((doubleSpeed ? 8.0 : 16.0) * (ubrr + 1));
}

int UsartSamplesPerBit(bool doubleSpeed)
{
    return doubleSpeed ? 8 : 16;
}

double UsartTolerance(bool doubleSpeed)
{
    return doubleSpeed ? 0.015 : 0.020;
}

bool ReceivedIntact(double txBaud, double rxBaud, double tolerance)
{
    return std::fabs(txBaud / rxBaud - 1.0) <= tolerance;
}

std::uint8_t Received(std::uint8_t value, double txBaud, double rxBaud, int samplesPerBit, double tolerance)
{
    const double tt = 1.0 / txBaud, tr = 1.0 / rxBaud;
    const int s = samplesPerBit;
    // The line's level at time t (0: the start bit's falling edge).
    const auto level = [&](double t) {
        const int bit = int(std::floor(t / tt));
        if (bit <= 0)
            return false;  // the start bit
        if (bit >= 9)
            return true;  // the stop bit, then idle
        return bool((value >> (bit - 1)) & 1);
    };
    // The falling edge is seen at the next sample tick: half a tick late on
    // the average.
    const double detected = 0.5 * tr / s;
    std::uint8_t out = 0;
    for (int k = 1; k <= 8; ++k) {
        int ones = 0;
        for (int j = -1; j <= 1; ++j) {
            const double at = detected + (double(k * s) + s / 2.0 + j - 1) * tr / s;
            ones += level(at) ? 1 : 0;
        }
        if (ones >= 2)
            out |= std::uint8_t(1u << (k - 1));
    }
    if (out == value && !ReceivedIntact(txBaud, rxBaud, tolerance))
        out ^= 0x80;  // the last data bit, sampled nearest to its edge
    return out;
}

namespace {

double NextTick(double t, double period)
{
    return period > 0 ? std::ceil(t / period) * period : t;
}

} // namespace

double ToHostAt(const Bridge& bridge, double done)
{
    return NextTick(done, bridge.toHostInterval);
}

double ToBoardAt(const Bridge& bridge, double written, double wireFree)
{
    return std::max(NextTick(written, bridge.usbFrame), wireFree);
}
